# delvex_install_library_pages(<page.3>...): the libraries' manual, section 3,
# in the development files. Each page is configured with the project's
# version, and every name on its NAME line other than its own gets a link
# page (".so man3/<page>.3"), so that man 3 <name> finds the page that
# documents it; the NAME lines are the one list of what the pages cover.
# A name claimed by two pages stops the configuration. Pages are gzipped as
# Debian wants them where gzip is at hand.
function(delvex_install_library_pages)
  if(WIN32)
    return()
  endif()
  set(out_dir ${PROJECT_BINARY_DIR}/man/man3)
  set(outputs "")
  set(claimed "")
  foreach(page IN LISTS ARGN)
    configure_file(${page} ${out_dir}/${page} @ONLY)
    list(APPEND outputs ${out_dir}/${page})
    get_filename_component(own ${page} NAME_WE)

    file(STRINGS ${page} lines)
    list(FIND lines ".SH NAME" at)
    math(EXPR at "${at} + 1")
    list(LENGTH lines count)
    if(at EQUAL 0 OR at GREATER_EQUAL count)
      message(FATAL_ERROR "man/man3/${page} has no NAME section")
    endif()
    list(GET lines ${at} name_line)
    string(REGEX REPLACE " \\\\- .*" "" names "${name_line}")
    string(REPLACE ", " ";" names "${names}")
    foreach(name IN LISTS names)
      if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "man/man3/${page}: \"${name}\" on its NAME line is no name")
      endif()
      if(name IN_LIST claimed)
        message(FATAL_ERROR "man/man3/${page}: ${name} is documented on another page too")
      endif()
      list(APPEND claimed ${name})
      if(name STREQUAL own)
        continue()
      endif()
      # Rewritten only when it changes, so a new configuration gzips nothing.
      file(WRITE ${out_dir}/${name}.3.new ".so man3/${page}\n")
      configure_file(${out_dir}/${name}.3.new ${out_dir}/${name}.3 COPYONLY)
      file(REMOVE ${out_dir}/${name}.3.new)
      list(APPEND outputs ${out_dir}/${name}.3)
    endforeach()
  endforeach()

  set(installed ${outputs})
  if(DELVEX_GZIP)
    set(installed "")
    foreach(file IN LISTS outputs)
      add_custom_command(OUTPUT ${file}.gz
        COMMAND ${DELVEX_GZIP} -9nc ${file} > ${file}.gz
        DEPENDS ${file} VERBATIM)
      list(APPEND installed ${file}.gz)
    endforeach()
    add_custom_target(delvex_man3 ALL DEPENDS ${installed})
  endif()
  install(FILES ${installed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT dev)
endfunction()
