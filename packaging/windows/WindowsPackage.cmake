# The programmer for Windows as a technician gets it: kw3608-programmer.exe in
# one folder with the DLLs it loads, packed by CPack as an installer (NSIS) and
# a zip that runs unpacked anywhere.
#
# The DLLs are found from what the files import (their PE import tables, read
# with MinGW-w64's objdump; InstallImportedDlls.cmake): Qt's libraries and the
# MinGW runtime, wherever they lie. Only the plugins are named, because Qt
# loads them by name at start-up instead of importing them: the Windows
# platform and its native style.

set(platform_plugin Qt6::QWindowsIntegrationPlugin)
set(style_plugin Qt6::QWindowsVistaStylePlugin)
foreach(plugin ${platform_plugin} ${style_plugin})
  if(NOT TARGET ${plugin})
    message(FATAL_ERROR "The Qt for Windows found has no ${plugin}")
  endif()
endforeach()

# Folders to look in: Qt's DLLs (beside its bin tools) and the compiler's
# runtime (libstdc++, libgcc, winpthread).
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_bin_dir "${qt_core_dll}" DIRECTORY)
set(runtime_dirs ${qt_bin_dir})
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${runtime_path}")
    get_filename_component(runtime_dir "${runtime_path}" DIRECTORY)
    list(APPEND runtime_dirs "${runtime_dir}")
  endif()
endforeach()
list(REMOVE_DUPLICATES runtime_dirs)
set(KW3608_WINDOWS_RUNTIME_DIRS ${runtime_dirs} CACHE INTERNAL "Where the Windows build's DLLs lie")
find_program(KW3608_PE_OBJDUMP NAMES ${CMAKE_CXX_COMPILER_TARGET}-objdump x86_64-w64-mingw32-objdump objdump
  REQUIRED)

install(TARGETS kw3608-programmer RUNTIME DESTINATION .)
install(FILES $<TARGET_FILE:${platform_plugin}> DESTINATION platforms)
install(FILES $<TARGET_FILE:${style_plugin}> DESTINATION styles)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/notices.txt DESTINATION .)
install(CODE "
  set(KW3608_EXECUTABLE \"$<TARGET_FILE:kw3608-programmer>\")
  set(KW3608_PLUGINS \"$<TARGET_FILE:${platform_plugin}>\" \"$<TARGET_FILE:${style_plugin}>\")
  set(KW3608_DLL_DIRS \"${runtime_dirs}\")
  set(KW3608_OBJDUMP \"${KW3608_PE_OBJDUMP}\")
  set(KW3608_STRIP \"${CMAKE_STRIP}\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallImportedDlls.cmake)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME kw3608-programmer)
set(CPACK_PACKAGE_VENDOR "KW3608 Programmer maintainers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Read, monitor and program KW3608 wireless temperature transmitters")
set(CPACK_PACKAGE_FILE_NAME kw3608-programmer-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "KW3608 Programmer")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "KW3608 Programmer")
# The Start-menu entry.
set(CPACK_PACKAGE_EXECUTABLES kw3608-programmer "KW3608 Programmer")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_LIST_DIR}/notices.txt)
set(CPACK_STRIP_FILES ON)

# The installer: for all users under Program Files (64-bit), or for the
# current user alone under $LOCALAPPDATA\Programs without administrator rights
# (/AllUsers, /CurrentUser; InstallMode.nsh), uninstaller registered with
# Windows (Apps and Features) for those users, silent with /S. Its script is
# CMake's NSIS template with the changes for that (NSIS.template.in, found
# here first).
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# A 64-bit installer for a 64-bit program: it runs where the program runs,
# also on a Windows (or Wine) without 32-bit support.
# CPack writes this text into the script as it stands: quotes other than
# single ones would end its string.
set(CPACK_NSIS_DEFINES "Target amd64-unicode\n  !include '${CMAKE_CURRENT_LIST_DIR}/InstallGuard.nsh'\n  !include '${CMAKE_CURRENT_LIST_DIR}/RecordFolder.nsh'\n  !include '${CMAKE_CURRENT_LIST_DIR}/InstallMode.nsh'")
# Never a reported success that did not install: with the program running, or
# any installed file not writable, it offers Retry or Cancel (under /S it
# cancels, exit status 2) before it writes anything (InstallGuard.nsh).
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "Call InstallFolderGuard")
set(CPACK_NSIS_PACKAGE_NAME "KW3608 Programmer")
set(CPACK_NSIS_DISPLAY_NAME "KW3608 Programmer")
set(CPACK_NSIS_MUI_ICON ${KW3608_ICO_FILE})
set(CPACK_NSIS_MUI_UNIICON ${KW3608_ICO_FILE})
set(CPACK_NSIS_INSTALLED_ICON_NAME kw3608-programmer.exe)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN kw3608-programmer.exe)
# A second Start-menu entry opens the folder of the programming record in the
# user's documents: Explorer resolves "shell:Personal" to each user's own
# Documents folder (wherever it was moved), so one entry for all users opens
# the folder of whoever clicks it. The installing user's folder is made at
# once, so the entry opens before the first run has written a row; the
# uninstaller removes the entry and leaves the folder and its record alone.
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "  CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\KW3608 Programming Record.lnk' '$WINDIR\\\\explorer.exe' 'shell:Personal\\\\KW3608 Programmer'
  Call MakeRecordFolder")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "  Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\KW3608 Programming Record.lnk'")

# Signed (Authenticode) when packed with a certificate named in the
# environment (scripts/sign-windows.sh): the program in the staging folder
# before it is packed, the installer and its uninstaller as NSIS writes them.
set(CPACK_KW3608_SIGN_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/sign-windows.sh)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/SignStaged.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackSigning.cmake)

include(CPack)
