; Included by the installer's script (CPACK_NSIS_DEFINES): for whom the program
; is installed. Its .onInit calls InstallModeInit, the uninstaller's
; un.onInit calls un.UninstallModeInit (NSIS.template.in).
;
; Two modes, each named by its command-line switch:
;   /CurrentUser  the user's own programs folder
;                 ($LOCALAPPDATA\Programs\KW3608 Programmer), the user's own
;                 Start menu, Apps and features for that user alone (HKCU);
;                 needs no administrator rights and asks for none.
;   /AllUsers     Program Files, the Start menu of all users, HKLM; needs
;                 administrator rights: the installer starts without them
;                 (RequestExecutionLevel user) and, when it has none, starts
;                 itself again through Windows' elevation prompt and ends
;                 with that copy's exit status.
; Neither given: the mode of the install found (an upgrade stays where the
; older version is: the current user's first, then all users'); with none
; found, all users when the installer already has administrator rights (an
; administrator's command prompt, a deployment tool: as before this choice
; existed), else the current user. Without /S a page offers both, the mode so
; chosen selected; with a switch the page is not shown. /D= still chooses the
; folder; an upgrade otherwise keeps the folder of the install found.
;
; One install for each user's view: installing in one mode while the other
; mode's install is there (all users' for anyone, the installing user's own)
; is refused, saying which version is installed where, and the page stays for
; another choice; under /S the installer ends with status 3. Two copies would
; put two "KW3608 Programmer" entries in the user's Start menu and in Apps and
; features, one of them older, with nothing to tell them apart.
;
; Exit statuses (besides NSIS's 0 installed, 1 cancelled by the user):
;   2  refused by InstallFolderGuard (the program running, a file not
;      writable), or both switches given
;   3  the other mode's install is there
;   4  installing (or uninstalling) for all users without administrator
;      rights: the elevation prompt was refused or could not be shown

!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include WinMessages.nsh

Var InstallMode            ; AllUsers or CurrentUser
Var InstallModeFixed       ; 1: the command line chose it (no page)
Var InstallDirGiven        ; 1: /D= chose the folder
Var IsAdmin                ; 1: this process has administrator rights
Var UserInstallDir         ; the current user's install: its folder, or ""
Var UserInstallVersion
Var MachineInstallDir      ; the install for all users: its folder, or ""
Var MachineInstallVersion
Var SettleStatus           ; "" to go on, else the exit status to end with
Var SettleDone             ; 1: an elevated copy did the work (its status above)
Var ModeCurrentUserRadio
Var ModeAllUsersRadio

!macro KW3608_INSTALL_MODE_SHARED UN
; $IsAdmin: whether this process has administrator rights (an elevated token;
; an administrator's unelevated process has none).
Function ${UN}FindRights
  Push $0
  StrCpy $IsAdmin 0
  ClearErrors
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $IsAdmin 1
  ${EndIf}
  Pop $0
FunctionEnd

; Pops the parameters; starts this program again with them through Windows'
; elevation prompt ("runas") and waits for it. Pushes its exit status, or
; "cancelled" when the prompt was refused, or "error N".
Function ${UN}RunElevated
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  StrCpy $2 $EXEPATH
  ; SHELLEXECUTEINFOW of a 64-bit process, as fourteen 8-byte fields: cbSize
  ; (112) and fMask (SEE_MASK_NOCLOSEPROCESS, 0x40) share the first; nShow
  ; (SW_SHOWNORMAL) and dwHotKey fill theirs; hProcess is the last.
  System::Call '*(l 274877907056, p $HWNDPARENT, w "runas", w r2, w r0, p 0, l 1, p 0, p 0, p 0, p 0, l 0, p 0, p 0) p .r1'
  System::Call 'shell32::ShellExecuteExW(p r1) i .r3 ?e'
  Pop $4
  ${If} $3 = 0
    ${If} $4 = 1223 ; ERROR_CANCELLED
      StrCpy $0 "cancelled"
    ${Else}
      StrCpy $0 "error $4"
    ${EndIf}
  ${Else}
    System::Call '*$1(l, p, p, p, p, p, l, p, p, p, p, l, p, p .r3)'
    System::Call 'kernel32::WaitForSingleObject(p r3, i -1)'
    StrCpy $4 ""
    System::Call 'kernel32::GetExitCodeProcess(p r3, *i .r4)'
    System::Call 'kernel32::CloseHandle(p r3)'
    StrCpy $0 $4
  ${EndIf}
  System::Free $1
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; $1, RunElevated's result, kept when it is an exit status; else $R9 says
; why ("cancelled", "error N") and $1 is "".
Function ${UN}ElevatedStatusOrEmpty
  StrCpy $R9 $1
  ${If} $1 == ""
    StrCpy $R9 "no exit status"
  ${ElseIf} $1 == "cancelled"
    StrCpy $1 ""
  ${Else}
    StrCpy $R8 $1 5
    ${If} $R8 == "error"
      StrCpy $1 ""
    ${EndIf}
  ${EndIf}
FunctionEnd

; Pops a folder; pushes it without a trailing backslash.
Function ${UN}WithoutTrailingSlash
  Exch $0
  Push $1
  StrCpy $1 $0 1 -1
  ${If} $1 == "\"
    StrCpy $0 $0 -1
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro KW3608_INSTALL_MODE_SHARED ""
!insertmacro KW3608_INSTALL_MODE_SHARED "un."

; The installs there are, each with its folder and version ("" when none):
; an install is one registered with Windows (Apps and features).
Function FindInstalls
  Push $0
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "UninstallString"
  ReadRegStr $UserInstallDir HKCU "${INSTALL_DIR_KEY}" ""
  ReadRegStr $UserInstallVersion HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 == ""
    StrCpy $UserInstallDir ""
  ${ElseIf} $UserInstallDir == ""
    ReadRegStr $UserInstallDir HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "UninstallString"
  ReadRegStr $MachineInstallDir HKLM "${INSTALL_DIR_KEY}" ""
  ReadRegStr $MachineInstallVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 == ""
    StrCpy $MachineInstallDir ""
  ${ElseIf} $MachineInstallDir == ""
    ReadRegStr $MachineInstallDir HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ; Found but without a folder recorded: it is there all the same.
  ${If} $0 != ""
  ${AndIf} $MachineInstallDir == ""
    StrCpy $MachineInstallDir "${ALL_USERS_ROOT}\${INSTALL_FOLDER_NAME}"
  ${EndIf}
  Pop $0
FunctionEnd

; The shell folders and registry root of the mode, and the folder: the one
; /D= gave, else the install found in this mode, else the mode's own.
Function InstallModeApply
  ${If} $InstallMode == AllUsers
    SetShellVarContext all
    ${If} $InstallDirGiven != 1
      StrCpy $INSTDIR "${ALL_USERS_ROOT}\${INSTALL_FOLDER_NAME}"
      StrCmp $MachineInstallDir "" +2
        StrCpy $INSTDIR $MachineInstallDir
    ${EndIf}
  ${Else}
    SetShellVarContext current
    ${If} $InstallDirGiven != 1
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${INSTALL_FOLDER_NAME}"
      StrCmp $UserInstallDir "" +2
        StrCpy $INSTDIR $UserInstallDir
    ${EndIf}
  ${EndIf}
FunctionEnd

; The mode chosen ($InstallMode) made final: refused when the other mode's
; install is there; for all users without administrator rights, done by an
; elevated copy of this installer. Sets $SettleStatus ("" to go on) and
; $SettleDone.
Function InstallModeSettle
  Push $0
  Push $1
  StrCpy $SettleStatus ""
  StrCpy $SettleDone 0
  Call FindInstalls
  ${If} $InstallMode == CurrentUser
  ${AndIf} $MachineInstallDir != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "KW3608 Programmer $MachineInstallVersion is installed for all users of this computer, in $MachineInstallDir.$\n$\nInstall this version for all users to upgrade it (administrator rights are needed), or uninstall that one first (Apps and features): a copy for you alone would be a second KW3608 Programmer in your Start menu." /SD IDOK
    StrCpy $SettleStatus 3
  ${ElseIf} $InstallMode == AllUsers
  ${AndIf} $UserInstallDir != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "KW3608 Programmer $UserInstallVersion is installed for you only, in $UserInstallDir.$\n$\nInstall this version for you only to upgrade it, or uninstall that one first (Apps and features): a copy for all users would be a second KW3608 Programmer in your Start menu." /SD IDOK
    StrCpy $SettleStatus 3
  ${ElseIf} $InstallMode == AllUsers
  ${AndIf} $IsAdmin != 1
    ; This installer again, elevated, for all users; /D= stays last.
    ${GetParameters} $0
    HideWindow
    Push "/AllUsers $0"
    Call RunElevated
    Pop $1
    Call ElevatedStatusOrEmpty
    ${If} $1 == ""
      ShowWindow $HWNDPARENT ${SW_SHOW}
      BringToFront
      MessageBox MB_OK|MB_ICONEXCLAMATION "Installing for all users needs administrator rights, which were not given ($R9).$\n$\nInstalling for you only needs none." /SD IDOK
      StrCpy $SettleStatus 4
    ${Else}
      StrCpy $SettleStatus $1
      StrCpy $SettleDone 1
    ${EndIf}
  ${Else}
    Call InstallModeApply
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

Function InstallModeInit
  Push $0
  Push $1
  Call FindRights
  Call FindInstalls
  StrCpy $InstallDirGiven 0
  StrCmp $INSTDIR "" +2
    StrCpy $InstallDirGiven 1
  StrCpy $InstallMode ""
  StrCpy $InstallModeFixed 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AllUsers" $1
  ${IfNot} ${Errors}
    StrCpy $InstallMode AllUsers
    StrCpy $InstallModeFixed 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/CurrentUser" $1
  ${IfNot} ${Errors}
    ${If} $InstallMode == AllUsers
      MessageBox MB_OK|MB_ICONSTOP "Give one of /AllUsers and /CurrentUser, not both." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    StrCpy $InstallMode CurrentUser
    StrCpy $InstallModeFixed 1
  ${EndIf}
  ${If} $InstallMode == ""
    ${If} $UserInstallDir != ""
      StrCpy $InstallMode CurrentUser
    ${ElseIf} $MachineInstallDir != ""
    ${OrIf} $IsAdmin = 1
      StrCpy $InstallMode AllUsers
    ${Else}
      StrCpy $InstallMode CurrentUser
    ${EndIf}
  ${EndIf}
  ${If} $InstallModeFixed = 1
  ${OrIf} ${Silent}
    Call InstallModeSettle
    ${If} $SettleStatus != ""
      SetErrorLevel $SettleStatus
      Quit
    ${EndIf}
  ${Else}
    ; The page settles it; its defaults meanwhile.
    Call InstallModeApply
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

Function InstallModePage
  ${If} $InstallModeFixed = 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Choose Users" "Choose for whom to install KW3608 Programmer."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 24u "Install KW3608 Programmer for:"
  Pop $0
  ${NSD_CreateRadioButton} 10u 30u 95% 12u "&Only for me (no administrator rights needed)"
  Pop $ModeCurrentUserRadio
  ${NSD_CreateRadioButton} 10u 48u 95% 12u "&Anyone who uses this computer (administrator rights needed)"
  Pop $ModeAllUsersRadio
  ${If} $InstallMode == AllUsers
    ${NSD_Check} $ModeAllUsersRadio
  ${Else}
    ${NSD_Check} $ModeCurrentUserRadio
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function InstallModePageLeave
  ${NSD_GetState} $ModeAllUsersRadio $0
  ${If} $0 = ${BST_CHECKED}
    StrCpy $InstallMode AllUsers
  ${Else}
    StrCpy $InstallMode CurrentUser
  ${EndIf}
  Call InstallModeSettle
  ${If} $SettleDone = 1
    SetErrorLevel $SettleStatus
    Quit
  ${ElseIf} $SettleStatus != ""
    Abort
  ${EndIf}
FunctionEnd

; The uninstaller: the mode of its install, from the switch its registered
; UninstallString gives, else from where it is (the current user's install
; folder, else all users'). For all users without administrator rights it
; starts itself again elevated, as the installer does.
Function un.UninstallModeInit
  Push $0
  Push $1
  Call un.FindRights
  StrCpy $InstallMode ""
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AllUsers" $1
  ${IfNot} ${Errors}
    StrCpy $InstallMode AllUsers
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/CurrentUser" $1
  ${IfNot} ${Errors}
    StrCpy $InstallMode CurrentUser
  ${EndIf}
  ${If} $InstallMode == ""
    ReadRegStr $1 HKCU "${INSTALL_DIR_KEY}" ""
    Push $1
    Call un.WithoutTrailingSlash
    Pop $1
    Push $INSTDIR
    Call un.WithoutTrailingSlash
    Pop $R9
    ${If} $1 != ""
    ${AndIf} $1 == $R9
      StrCpy $InstallMode CurrentUser
    ${Else}
      StrCpy $InstallMode AllUsers
    ${EndIf}
  ${EndIf}
  ${If} $InstallMode == CurrentUser
    SetShellVarContext current
  ${Else}
    SetShellVarContext all
    ${If} $IsAdmin != 1
      ; Run from its folder (_?=), not from a copy of its own.
      ClearErrors
      ${GetOptions} $0 "_?=" $1
      ${If} ${Errors}
        StrCpy $0 "$0 _?=$INSTDIR"
      ${EndIf}
      Push "/AllUsers $0"
      Call un.RunElevated
      Pop $1
      Call un.ElevatedStatusOrEmpty
      ${If} $1 == ""
        MessageBox MB_OK|MB_ICONEXCLAMATION "Uninstalling KW3608 Programmer for all users needs administrator rights, which were not given ($R9)." /SD IDOK
        SetErrorLevel 4
      ${Else}
        SetErrorLevel $1
      ${EndIf}
      Quit
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd
