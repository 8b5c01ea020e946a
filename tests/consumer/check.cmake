# Installs the build into a fresh prefix, builds tests/consumer against it
# with find_package(delvex) and with pkg-config, runs both and checks their
# output.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... [-DLINK_FLAGS=...] -P check.cmake
set(expected "word=out.prj rest= rest\nbase=hello\nipos=8\nF1=f1 Up=88\n")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_output program)
  run("running ${program}" ${program})
  if(NOT run_output STREQUAL expected)
    message(FATAL_ERROR "${program} printed\n${run_output}\ninstead of\n${expected}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

run("configuring the consumer" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
run("building the consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
expect_output(${WORK_DIR}/build/consumer)

find_program(PKG_CONFIG pkg-config REQUIRED)
file(GLOB_RECURSE pc_files ${prefix}/*/delvex.pc)
list(LENGTH pc_files n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one installed delvex.pc, found: ${pc_files}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run("pkg-config" ${PKG_CONFIG} --cflags --libs delvex)
separate_arguments(pc_flags UNIX_COMMAND "${run_output}")
separate_arguments(link_flags UNIX_COMMAND "${LINK_FLAGS}")
run("building the consumer with pkg-config" ${CXX} -std=c++17 ${SOURCE_DIR}/main.cpp
    -o ${WORK_DIR}/consumer-pc ${pc_flags} ${link_flags})
expect_output(${WORK_DIR}/consumer-pc)
