# Read by cpack when it makes the package: the version as it stands now
# (version.cmake), not as it stood when the build was configured.
set(EXAMSUITE_SOURCE_DIR "${CPACK_EXAMSUITE_SOURCE_DIR}")
include("${CPACK_EXAMSUITE_SOURCE_DIR}/packaging/version.cmake")
set(CPACK_PACKAGE_VERSION "${EXAMSUITE_VERSION}")
set(CPACK_DEBIAN_PACKAGE_VERSION "${EXAMSUITE_VERSION}")

# The package's shared-library dependencies are found from what `file` says
# of each installed file; unless told to print names raw, it escapes the
# editor's Chinese file name, which dpkg-shlibdeps then cannot open.
find_program(FILE_EXECUTABLE file)
if(FILE_EXECUTABLE)
  set(FILE_EXECUTABLE ${FILE_EXECUTABLE} --raw)
endif()
