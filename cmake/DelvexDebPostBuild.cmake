# Run by cpack after the Debian packages are built (CPACK_POST_BUILD_SCRIPTS).
# CPack gives a package with a shared library in /usr/lib maintainer scripts
# that call ldconfig; Debian wants the ldconfig trigger instead (the triggers
# file, which the library packages carry), so the scripts are taken out again.
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${DPKG_DEB} -R ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  set(changed FALSE)
  foreach(script postinst postrm)
    if(EXISTS ${tree}/DEBIAN/${script})
      file(READ ${tree}/DEBIAN/${script} text)
      # Only CPack's own script, which does nothing but run ldconfig.
      string(REGEX REPLACE "#![^\n]*\n|set -e\n|if \\[[^\n]*\n|[ \t]*ldconfig\n|fi\n|[ \t\n]" "" rest "${text}")
      if(rest STREQUAL "")
        file(REMOVE ${tree}/DEBIAN/${script})
        set(changed TRUE)
      endif()
    endif()
  endforeach()
  if(changed)
    execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zgzip -b ${tree} ${deb}
      OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    message(STATUS "ldconfig scripts replaced by the trigger in ${deb}")
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()
