# Run by CPack for each package it makes (CPACK_PRE_BUILD_SCRIPTS), once the
# files are in its staging folder, stripped, and before they are packed: when
# the environment names a certificate (scripts/sign-windows.sh), the program
# there is signed, so the installer and the zip both hold the signed program.
if(NOT DEFINED ENV{KW3608_SIGN_PKCS12} AND NOT DEFINED ENV{KW3608_SIGN_PASSWORD_FILE})
  return()
endif()
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/kw3608-programmer.exe")
list(LENGTH programs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "Expected one kw3608-programmer.exe in ${CPACK_TEMPORARY_DIRECTORY} to sign, found ${count}")
endif()
execute_process(COMMAND bash "${CPACK_KW3608_SIGN_SCRIPT}" ${programs} RESULT_VARIABLE signed)
if(NOT signed EQUAL 0)
  message(FATAL_ERROR "Could not sign ${programs}")
endif()
message(STATUS "Signed ${programs}")
