; Included by the installer (CPACK_NSIS_DEFINES); InstallFolderGuard runs at the
; start of its core section, before any file is written.
;
; Windows cannot replace the files of a running program (its .exe and the DLLs
; it loaded are mapped), and NSIS by default lets a file it cannot write be
; skipped, silently so under /S: the install then reports success with the old
; files left beside the new. So the installer first makes sure every file
; already in the install folder can be opened for writing; if one cannot, it
; says so and offers Retry (once the program is closed) or Cancel, and under
; /S it cancels. Cancel ends the installer with exit status 2, having changed
; nothing. A file that still fails while being written stops the install too
; (no Ignore), with the same status.

AllowSkipFiles off

; Pops a folder; pushes the first file in it or below it that cannot be opened
; for writing, or "" when every one can. Opening with "a" changes no content.
Function FirstUnwritableFile
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  StrCpy $3 ""
  ClearErrors
  FindFirst $1 $2 "$0\*.*"
  entry:
    StrCmp $2 "" done
    StrCmp $2 "." next
    StrCmp $2 ".." next
    IfFileExists "$0\$2\*.*" 0 file
      Push "$0\$2"
      Call FirstUnwritableFile
      Pop $3
      StrCmp $3 "" next done
    file:
      ClearErrors
      FileOpen $4 "$0\$2" a
      IfErrors 0 +3
        StrCpy $3 "$0\$2"
        Goto done
      FileClose $4
    next:
      FindNext $1 $2
      Goto entry
  done:
  FindClose $1
  StrCpy $0 $3
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

Function InstallFolderGuard
  Push $0
  Push $1
  check:
    ; The program itself first: when it is running, that is the reason to give.
    IfFileExists "$INSTDIR\kw3608-programmer.exe" 0 others
    ClearErrors
    FileOpen $0 "$INSTDIR\kw3608-programmer.exe" a
    IfErrors 0 program_free
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "KW3608 Programmer is running.$\n$\nClose it, then choose Retry to install; Cancel leaves the installed version as it is." \
        /SD IDCANCEL IDRETRY check
      DetailPrint "KW3608 Programmer is running: nothing was installed."
      Goto refuse
    program_free:
    FileClose $0
    others:
    Push "$INSTDIR"
    Call FirstUnwritableFile
    Pop $1
    StrCmp $1 "" writable
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "Setup cannot write $1.$\n$\nClose any program that uses it, then choose Retry to install; Cancel leaves the installed version as it is." \
        /SD IDCANCEL IDRETRY check
      DetailPrint "$1 cannot be written: nothing was installed."
      Goto refuse
  writable:
  Pop $1
  Pop $0
  Return
  refuse:
  Pop $1
  Pop $0
  SetErrorLevel 2
  Abort "Nothing was installed."
FunctionEnd
