# delvex_add_library(<name> SOURCES <files...> [PRIVATE_LIBS <targets...>]
#                    [PRIVATE_DEFINITIONS <defs...>])
#
# Makes the static library delvex_<name> (alias delvex::<name>), which the
# programs, tests and fuzzers link, and with BUILD_SHARED_LIBS also the shared
# library delvex_<name>_shared (alias delvex::<name>_shared) from the same
# sources. Both are called delvex::<name> once installed: the package's config
# file loads the static or the shared export set. The programs always take
# the static one, so a program is one self-contained file and the heap's test
# switches reach the library code the tests run.
#
# Public headers live in <folder>/include/delvex/, so the build tree and an
# install both give #include <delvex/<name>.h>; the generated
# <delvex/version.h> lives in the build tree's include/delvex/.
set(DELVEX_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${DELVEX_GENERATED_INCLUDE_DIR}/delvex/version.h @ONLY)
install(FILES ${DELVEX_GENERATED_INCLUDE_DIR}/delvex/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/delvex COMPONENT dev)

function(delvex_add_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PRIVATE_LIBS;PRIVATE_DEFINITIONS" ${ARGN})
  string(TOUPPER ${name} upper)
  set(include_dir ${CMAKE_CURRENT_SOURCE_DIR}/include)

  set(kinds static)
  if(BUILD_SHARED_LIBS)
    list(APPEND kinds shared)
  endif()
  foreach(kind IN LISTS kinds)
    if(kind STREQUAL "static")
      set(target delvex_${name})
      add_library(${target} STATIC ${L_SOURCES})
      add_library(delvex::${name} ALIAS ${target})
      # Only Windows tells a static from an imported function; a define
      # everywhere keeps the two link modes alike.
      target_compile_definitions(${target} PUBLIC DELVEX_STATIC)
    else()
      set(target delvex_${name}_shared)
      add_library(${target} SHARED ${L_SOURCES})
      add_library(delvex::${name}_shared ALIAS ${target})
      target_compile_definitions(${target} PRIVATE DELVEX_${upper}_BUILD)
      set_target_properties(${target} PROPERTIES
        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
      # The internal archives' symbols stay inside the shared object even
      # where they were compiled without hidden visibility.
      if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE)
        # --as-needed: the string library needs none of libtinfo, which
        # comes with the internal archive.
        target_link_options(${target} PRIVATE LINKER:--exclude-libs,ALL LINKER:--no-undefined LINKER:--as-needed)
      endif()
    endif()
    set_target_properties(${target} PROPERTIES
      OUTPUT_NAME delvex_${name}
      EXPORT_NAME ${name}
      CXX_VISIBILITY_PRESET hidden
      VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${target} PUBLIC
      $<BUILD_INTERFACE:${include_dir}> $<BUILD_INTERFACE:${DELVEX_GENERATED_INCLUDE_DIR}>
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_link_libraries(${target} PRIVATE ${L_PRIVATE_LIBS} $<BUILD_INTERFACE:delvex::warnings>)
    target_compile_definitions(${target} PRIVATE ${L_PRIVATE_DEFINITIONS})
  endforeach()
endfunction()

# delvex_install_library(<name>): the static library and the headers go to
# the development files, the shared library to its own component (a package
# of its own, named after its SONAME), its link-time name to the development
# files.
function(delvex_install_library name)
  install(TARGETS delvex_${name} EXPORT delvexStaticTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
  delvex_strip_archive_on_install(delvex_${name})
  if(TARGET delvex_${name}_shared)
    install(TARGETS delvex_${name}_shared EXPORT delvexSharedTargets
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib${name} NAMELINK_COMPONENT dev
      RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT lib${name}
      ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
  endif()
  install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/delvex
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)
endfunction()

# An install with --strip (as cpack does it) strips only programs and shared
# libraries; Debian wants static libraries stripped as its own tools strip
# them: no debugging information, no compiler notes, deterministic headers.
function(delvex_strip_archive_on_install target)
  if(NOT CMAKE_STRIP)
    return()
  endif()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment --remove-section=.note
        --enable-deterministic-archives
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:${target}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT dev)
endfunction()
