# Debian packages with cpack -G DEB (cmake/package.sh makes them the way
# Debian builds: flags from dpkg-buildflags, prefix /usr, shared libraries on):
#   delvex               the programs and their man pages
#   libdelvex-dev        headers, static libraries, CMake package, delvex.pc,
#                        the libraries' manual (section 3)
#   libdelvex-strlib1    libdelvex_strlib.so.1   (only with BUILD_SHARED_LIBS)
#   libdelvex-keys1      libdelvex_keys.so.1     (only with BUILD_SHARED_LIBS)
# A shared library's package is named after its SONAME, as Debian's policy
# asks; each package gets /usr/share/doc/<package>/copyright and changelog.gz.
set(DELVEX_DEB_NAME_programs delvex)
set(DELVEX_DEB_NAME_dev libdelvex-dev)
set(DELVEX_DEB_NAME_libstrlib libdelvex-strlib${PROJECT_VERSION_MAJOR})
set(DELVEX_DEB_NAME_libkeys libdelvex-keys${PROJECT_VERSION_MAJOR})
set(DELVEX_DEB_COMPONENTS programs dev)
if(BUILD_SHARED_LIBS)
  list(APPEND DELVEX_DEB_COMPONENTS libstrlib libkeys)
endif()

# The Debian changelog, gzipped once for all packages. The doc files are
# left out of a plain cmake --install (EXCLUDE_FROM_ALL); cpack installs each
# component by name and so gets them.
set(DELVEX_DEB_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/deb/changelog)
# The packages take their version from the project; the changelog's newest
# entry must name the same one.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DELVEX_DEB_CHANGELOG})
file(STRINGS ${DELVEX_DEB_CHANGELOG} changelog_top LIMIT_COUNT 1)
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
if(NOT changelog_top MATCHES "^delvex \\(${version_pattern}(-[^)]*)?\\) ")
  message(FATAL_ERROR "packaging/deb/changelog begins \"${changelog_top}\", not version ${PROJECT_VERSION}")
endif()
if(DELVEX_GZIP)
  set(changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
  add_custom_command(OUTPUT ${changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND ${DELVEX_GZIP} -9nc ${DELVEX_DEB_CHANGELOG} > ${changelog_gz}
    DEPENDS ${DELVEX_DEB_CHANGELOG} VERBATIM)
  add_custom_target(delvex_deb_changelog ALL DEPENDS ${changelog_gz})
  foreach(comp IN LISTS DELVEX_DEB_COMPONENTS)
    set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${DELVEX_DEB_NAME_${comp}})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/deb/copyright ${changelog_gz}
      DESTINATION ${docdir} COMPONENT ${comp} EXCLUDE_FROM_ALL)
  endforeach()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME delvex)
set(CPACK_PACKAGE_VENDOR "DELVEX developers")
set(CPACK_PACKAGE_CONTACT "DELVEX developers <delvex@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_COMPONENTS_ALL ${DELVEX_DEB_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE delvex)
find_program(DELVEX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DELVEX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${DELVEX_DEB_NAME_programs})
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "extract a project file from a C source file
DELVEX copies the project-file block kept in a comment of a C source
file into a file of its own. keycodes shows the key code the console key
library gives for each key pressed on the terminal.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${DELVEX_DEB_NAME_dev})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The static libraries need libtinfo, which comes with ncurses' development files.
if(DELVEX_TINFO_LIBRARY)
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libncurses-dev")
endif()
set(CPACK_COMPONENT_DEV_DESCRIPTION "string and console-key libraries of DELVEX (development files)
The string library works on NUL-terminated byte strings in caller-owned
buffers; the key library reads one keystroke as a PC key code and asks
yes/no questions on the console. Both are usable from C and C++.
.
This package holds the headers, the static libraries, the CMake package
(find_package(delvex)), the pkg-config file and the manual pages
(man 3 delvex_strlib, man 3 delvex_keys).")

set(CPACK_DEBIAN_LIBSTRLIB_PACKAGE_NAME ${DELVEX_DEB_NAME_libstrlib})
set(CPACK_DEBIAN_LIBSTRLIB_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_LIBSTRLIB_DESCRIPTION "string library of DELVEX
Operations on NUL-terminated byte strings in caller-owned buffers:
trimming, editing and padding, searching with and without case, ranked
comparison, field sorting, sound-alike matching and tab layout.")
set(CPACK_DEBIAN_LIBKEYS_PACKAGE_NAME ${DELVEX_DEB_NAME_libkeys})
set(CPACK_DEBIAN_LIBKEYS_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_LIBKEYS_DESCRIPTION "console key library of DELVEX
Reads one keystroke from the terminal as a one-byte PC key code, decoding
the escape sequences of the common terminals, and asks yes/no questions on
the console.")
if(BUILD_SHARED_LIBS)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  # The development package's link-time names point into the library packages.
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  set(CPACK_COMPONENT_DEV_DEPENDS libstrlib libkeys)
  # ldconfig runs through its trigger, not through maintainer scripts.
  set(CPACK_DEBIAN_LIBSTRLIB_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/deb/triggers)
  set(CPACK_DEBIAN_LIBKEYS_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/deb/triggers)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DelvexDebPostBuild.cmake)
endif()

include(CPack)
