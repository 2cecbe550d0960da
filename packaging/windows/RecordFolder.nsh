; Included by the installer (CPACK_NSIS_DEFINES); MakeRecordFolder runs where
; the Start-menu entries are made.
;
; The programming record lives in the folder "KW3608 Programmer" of each
; user's own Documents folder. The installer makes that folder for the user
; who installs, so that the Start-menu entry opening it finds it before the
; program has written its first row. Shortcuts go to the Start menu of all
; users when the installer runs as an administrator: the folder is made in the
; current user's context, and the context in force is restored after.

Function MakeRecordFolder
  Push $0
  StrCpy $0 $SMPROGRAMS
  SetShellVarContext current
  CreateDirectory "$DOCUMENTS\KW3608 Programmer"
  ; The Start menu differed: the context in force was that of all users.
  StrCmp $0 $SMPROGRAMS +2
    SetShellVarContext all
  Pop $0
FunctionEnd
