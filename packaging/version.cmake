# The package's version, 0.1.<number of commits>, so that a build of a later
# commit installs as an upgrade of an earlier one. EXAMSUITE_PACKAGE_VERSION
# in the environment overrides it (the package test builds its upgrade so).
# Needs EXAMSUITE_SOURCE_DIR; sets EXAMSUITE_VERSION.
if(NOT "$ENV{EXAMSUITE_PACKAGE_VERSION}" STREQUAL "")
  set(EXAMSUITE_VERSION "$ENV{EXAMSUITE_PACKAGE_VERSION}")
else()
  execute_process(
    COMMAND git -C "${EXAMSUITE_SOURCE_DIR}" rev-list --count HEAD
    OUTPUT_VARIABLE commits
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed
    ERROR_QUIET)
  if(failed OR commits STREQUAL "")
    set(commits 0)
  endif()
  set(EXAMSUITE_VERSION "0.1.${commits}")
endif()
