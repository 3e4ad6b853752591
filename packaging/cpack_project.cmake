# Read by cpack when it makes the package: the version as it stands now
# (version.cmake), not as it stood when the build was configured.
set(EXAMSUITE_SOURCE_DIR "${CPACK_EXAMSUITE_SOURCE_DIR}")
include("${CPACK_EXAMSUITE_SOURCE_DIR}/packaging/version.cmake")
set(CPACK_PACKAGE_VERSION "${EXAMSUITE_VERSION}")
set(CPACK_DEBIAN_PACKAGE_VERSION "${EXAMSUITE_VERSION}")
