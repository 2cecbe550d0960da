# Included by CPack for each package it makes (CPACK_PROJECT_CONFIG_FILE), at
# packing time: when the environment names a certificate (KW3608_SIGN_PKCS12,
# KW3608_SIGN_PASSWORD_FILE; scripts/sign-windows.sh), NSIS signs the
# installer once written (!finalize) and the uninstaller before the installer
# takes it in (!uninstfinalize), so the uninstaller an install writes is the
# signed one. The program itself is signed in the staging folder
# (SignStaged.cmake). The command holds the script's path only: the
# certificate and its password stay in the environment and the files.
if(CPACK_GENERATOR STREQUAL "NSIS" AND (DEFINED ENV{KW3608_SIGN_PKCS12} OR DEFINED ENV{KW3608_SIGN_PASSWORD_FILE}))
  string(APPEND CPACK_NSIS_DEFINES
    "\n  !finalize 'bash \"${CPACK_KW3608_SIGN_SCRIPT}\" \"%1\"' = 0"
    "\n  !uninstfinalize 'bash \"${CPACK_KW3608_SIGN_SCRIPT}\" \"%1\"' = 0")
endif()
