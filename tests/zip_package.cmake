# Builds the Windows ZIP with cpack and checks that it holds the programs,
# the headers, the libraries and the README.
#   cmake -DCPACK=<cpack> -DBUILD_DIR=<build> -DWORK_DIR=<dir> -P zip_package.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CPACK} -G ZIP -B ${WORK_DIR} --config ${BUILD_DIR}/CPackConfig.cmake
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${out}")
endif()
file(GLOB zips ${WORK_DIR}/*.zip)
list(LENGTH zips count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one ZIP in ${WORK_DIR}, found: ${zips}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zips} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot list ${zips}")
endif()
foreach(entry bin/delvex.exe bin/keycodes.exe include/delvex/strlib.h include/delvex/keys.h include/delvex/version.h
        lib/libdelvex_strlib.a lib/libdelvex_keys.a lib/libdelvex_platform.a
        lib/cmake/delvex/delvexConfig.cmake README.md)
  if(NOT listing MATCHES "/${entry}\n")
    message(FATAL_ERROR "${zips} lacks ${entry}:\n${listing}")
  endif()
endforeach()
