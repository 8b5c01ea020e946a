# Windows: one ZIP to unpack anywhere, delvex-<version>-win64/ with bin,
# include, lib and the README (cpack in the build directory).
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . COMPONENT programs)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME delvex)
set(CPACK_PACKAGE_VENDOR "DELVEX developers")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES TRUE)
include(CPack)
