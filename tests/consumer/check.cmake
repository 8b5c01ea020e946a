# Installs a build of delvex into a fresh prefix and builds the consumer
# programs against it: main.c (C99, -pedantic-errors) and main.cpp (C++17),
# each through find_package(delvex) and through pkg-config, each against the
# static libraries and, when the build made them, the shared ones. Every
# program must print the expected lines and be linked the way it asked for.
# With shared libraries, their dynamic symbol tables must list exactly the
# functions and data the installed headers declare.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DCC=... -DCXX=...
#         [-DLINK_FLAGS=...] -P check.cmake
cmake_policy(VERSION 3.16)

# The version comes from the build's own project version: the headers'
# macros and both libraries must give it.
file(STRINGS ${BUILD_DIR}/CMakeCache.txt version_setting REGEX "^CMAKE_PROJECT_VERSION:")
string(REGEX REPLACE "^[^=]*=" "" version "${version_setting}")
if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "no major.minor.patch project version in ${BUILD_DIR}/CMakeCache.txt: '${version}'")
endif()
math(EXPR version_num "(${CMAKE_MATCH_1} << 16) | (${CMAKE_MATCH_2} << 8) | ${CMAKE_MATCH_3}" OUTPUT_FORMAT HEXADECIMAL)
string(REGEX REPLACE "^0x" "" version_num "${version_num}")
string(LENGTH "${version_num}" n)
while(n LESS 6)
  string(PREPEND version_num 0)
  math(EXPR n "${n} + 1")
endwhile()
set(expected "word=out.prj rest= rest\nbase=hello\nipos=8\nnone=1 all=65535\nF1=f1 Up=88\n")
string(APPEND expected "headers=${version} ${version} ${version_num}\nstrlib=${version} keys=${version}\n")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

find_program(READELF readelf REQUIRED)
find_program(NM nm REQUIRED)
find_program(PKG_CONFIG pkg-config REQUIRED)

# The program prints the expected lines, and needs the shared libraries
# exactly when it was meant to use them.
function(check_program what program kind)
  run("running ${what}" ${program})
  if(NOT run_output STREQUAL expected)
    message(FATAL_ERROR "${what} printed\n${run_output}\ninstead of\n${expected}")
  endif()
  run("readelf on ${what}" ${READELF} -d ${program})
  foreach(lib strlib keys)
    string(FIND "${run_output}" "[libdelvex_${lib}.so.1]" at)
    if(kind STREQUAL "shared" AND at EQUAL -1)
      message(FATAL_ERROR "${what} does not use libdelvex_${lib}.so.1:\n${run_output}")
    elseif(kind STREQUAL "static" AND NOT at EQUAL -1)
      message(FATAL_ERROR "${what} uses libdelvex_${lib}.so.1 though linked statically")
    endif()
  endforeach()
  message(STATUS "ok: ${what}")
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

file(STRINGS ${BUILD_DIR}/CMakeCache.txt shared_setting REGEX "^BUILD_SHARED_LIBS:BOOL=")
set(kinds static)
if(shared_setting MATCHES "=(ON|TRUE|1)$")
  list(APPEND kinds shared)
endif()

file(GLOB_RECURSE pc_files ${prefix}/*/delvex.pc)
list(LENGTH pc_files n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one installed delvex.pc, found: ${pc_files}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)
get_filename_component(libdir ${pc_dir} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
separate_arguments(link_flags UNIX_COMMAND "${LINK_FLAGS}")

# Only what the headers declare leaves a shared object.
if("shared" IN_LIST kinds)
  foreach(lib strlib keys)
    string(TOUPPER ${lib} upper)
    # A declaration is a line at column 0 that ends a parameter or array
    # list; each must carry the export macro.
    file(STRINGS ${prefix}/include/delvex/${lib}.h decls REGEX "^[A-Za-z].*[])];$")
    foreach(d IN LISTS decls)
      if(NOT d MATCHES "^(extern )?DELVEX_${upper}_API ")
        message(FATAL_ERROR "${lib}.h declares without DELVEX_${upper}_API: ${d}")
      endif()
    endforeach()
    set(declared "")
    foreach(d IN LISTS decls)
      string(REGEX REPLACE "^[^(\\[]*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*) *[(\\[].*" "\\1" name "${d}")
      list(APPEND declared ${name})
    endforeach()
    run("nm -D" ${NM} -D --defined-only --format=posix ${libdir}/libdelvex_${lib}.so.1)
    string(REGEX MATCHALL "[^\n]+" lines "${run_output}")
    set(exported "")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE " .*" "" name "${line}")
      list(APPEND exported ${name})
    endforeach()
    list(SORT declared)
    list(SORT exported)
    list(LENGTH declared n_declared)
    if(n_declared LESS 5 OR NOT declared STREQUAL exported)
      message(FATAL_ERROR "libdelvex_${lib}.so.1 exports\n${exported}\nbut ${lib}.h declares\n${declared}")
    endif()
    message(STATUS "ok: libdelvex_${lib}.so.1 exports the ${n_declared} names of ${lib}.h and nothing else")
  endforeach()
endif()

foreach(kind IN LISTS kinds)
  if(kind STREQUAL "shared")
    set(want_shared ON)
  else()
    set(want_shared OFF)
  endif()
  foreach(lang C CXX)
    # find_package
    set(build ${WORK_DIR}/build-${lang}-${kind})
    run("configuring the ${lang} consumer (${kind})" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build}
        -DCONSUMER_LANGUAGE=${lang} -Ddelvex_SHARED_LIBS=${want_shared}
        -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX}
        "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
    if(NOT run_output MATCHES "delvex: ${kind} libraries")
      message(FATAL_ERROR "find_package chose other than the ${kind} libraries:\n${run_output}")
    endif()
    run("building the ${lang} consumer (${kind})" ${CMAKE_COMMAND} --build ${build})
    check_program("${lang} consumer, find_package, ${kind}" ${build}/consumer ${kind})

    # pkg-config: plain for the shared libraries; --static for the static
    # ones, asking the linker for the archives where both are installed.
    if(kind STREQUAL "shared")
      run("pkg-config" ${PKG_CONFIG} --cflags --libs delvex)
      separate_arguments(pc_flags UNIX_COMMAND "${run_output}")
      list(APPEND pc_flags -Wl,-rpath,${libdir})
    else()
      run("pkg-config" ${PKG_CONFIG} --static --cflags delvex)
      separate_arguments(pc_flags UNIX_COMMAND "${run_output}")
      run("pkg-config" ${PKG_CONFIG} --static --libs delvex)
      separate_arguments(pc_libs UNIX_COMMAND "${run_output}")
      list(APPEND pc_flags -Wl,-Bstatic ${pc_libs} -Wl,-Bdynamic)
    endif()
    if(lang STREQUAL "C")
      set(compile ${CC} -std=c99 -pedantic-errors -Wall -Wextra -Wstrict-prototypes -Werror ${SOURCE_DIR}/main.c)
    else()
      set(compile ${CXX} -std=c++17 -pedantic-errors -Wall -Wextra -Wold-style-cast -Werror ${SOURCE_DIR}/main.cpp)
    endif()
    set(program ${WORK_DIR}/consumer-pc-${lang}-${kind})
    run("building the ${lang} consumer with pkg-config (${kind})"
        ${compile} -o ${program} ${pc_flags} ${link_flags})
    check_program("${lang} consumer, pkg-config, ${kind}" ${program} ${kind})
  endforeach()
endforeach()

# The version functions answer from the library, not from the header a
# program saw: compiled against headers that claim another version, the C
# consumer still reads the libraries' own (the shared ones where built).
set(other_include ${WORK_DIR}/other-version)
file(COPY ${prefix}/include/delvex DESTINATION ${other_include})
file(WRITE ${other_include}/delvex/version.h "#ifndef DELVEX_VERSION_H
#define DELVEX_VERSION_H
#define DELVEX_VERSION_MAJOR 99
#define DELVEX_VERSION_MINOR 0
#define DELVEX_VERSION_PATCH 1
#define DELVEX_VERSION_NUM 0x630001
#define DELVEX_VERSION_STRING \"99.0.1\"
#define DELVEX_VERSION_SHORT \"99.0\"
#endif
")
set(program ${WORK_DIR}/consumer-other-version)
run("building the C consumer against headers of another version"
    ${CC} -std=c99 -I${other_include} ${SOURCE_DIR}/main.c -o ${program} ${pc_flags} ${link_flags})
run("running the C consumer built against headers of another version" ${program})
set(want "headers=99.0.1 99.0.1 630001\nstrlib=${version} keys=${version}\n")
string(FIND "${run_output}" "${want}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "built against version 99.0.1, the consumer printed\n${run_output}\nwithout\n${want}")
endif()
message(STATUS "ok: str_version and key_version give the libraries' own version")
