; The installer of torvak for Windows, built by makensis from the files of
; the zip (cmake/windows-package.cmake passes VERSION, VERSION_QUAD, PACKAGE,
; ICON, COPYRIGHT and OUTFILE). It installs for the current user, without
; administrator rights, into %LOCALAPPDATA%\Programs\torvak, with a
; Start-menu shortcut, an App Paths entry (Win+R finds torvak) and an
; uninstaller that Apps & features lists with its size. /S installs and
; uninstalls silently. The uninstaller takes out everything the installer
; put in: the folders that it made on the way to the game's too, and its own
; copy in %TEMP%.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The files' dates are not stored, so that every build gives the same bytes.
SetDateSave off

!include FileFunc.nsh

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\torvak"
!define APP_PATHS "Software\Microsoft\Windows\CurrentVersion\App Paths\torvak.exe"

Name "Citadel Torvak ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\torvak"
ShowInstDetails show
ShowUninstDetails show
LicenseData "${PACKAGE}\LICENSE.txt"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "Citadel Torvak"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Citadel Torvak ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "the torvak authors"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; The highest of the folders on the way to $INSTDIR that are not there yet,
; in $0 (empty when $INSTDIR is there): the uninstaller takes out the
; folders up to it, each once it is empty.
Function folderToMake
  StrCpy $0 ""
  StrCpy $1 $INSTDIR
  loop:
    IfFileExists "$1\*.*" done
    StrCpy $0 $1
    ${GetParent} $1 $1
    StrCmp $1 "" done loop
  done:
FunctionEnd

; The uninstaller runs from a copy of itself in $TEMP\~nsuX.tmp, which
; Windows would take away only at the next restart: a hidden command
; interpreter takes it away once this copy has ended, looking once a second
; for a minute. Only a folder of that name in $TEMP is ever taken away.
Function un.onUninstSuccess
  ${GetParent} $EXEDIR $0
  StrCmp $0 $TEMP 0 done
  ${GetFileName} $EXEDIR $0
  StrCpy $1 $0 4
  StrCmp $1 "~nsu" 0 done
  StrCpy $1 $0 "" -4
  StrCmp $1 ".tmp" 0 done
  ExecShell "open" "$SYSDIR\cmd.exe" '/c for /L %i in (1,1,60) do (rd /s /q "$EXEDIR" & if exist "$EXEDIR" ping -n 2 127.0.0.1 )' SW_HIDE
  done:
FunctionEnd

Section "torvak"
  Call folderToMake
  StrCmp $0 "" +2
  WriteRegStr HKCU "${KEY}" "MadeFolder" "$0"
  SetOutPath "$INSTDIR"
  File "${PACKAGE}\torvak.exe"
  File "${PACKAGE}\zelkdata.txt"
  File "${PACKAGE}\README.txt"
  File "${PACKAGE}\LICENSE.txt"
  File "${PACKAGE}\LICENSE-MinGW-w64.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; torvak.exe is a console program: the shortcut opens it in a console
  ; window of its own, started in the folder of the game.
  CreateShortCut "$SMPROGRAMS\Citadel Torvak.lnk" "$INSTDIR\torvak.exe" "" "$INSTDIR\torvak.exe" 0 SW_SHOWNORMAL "" \
    "A text adventure in a haunted castle"

  WriteRegStr HKCU "${KEY}" "DisplayName" "Citadel Torvak"
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY}" "Publisher" "the torvak authors"
  WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\torvak.exe"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
  ; The size that Apps & features shows, in KiB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${KEY}" "EstimatedSize" "$0"

  ; Win+R and the Start menu's search find torvak by its name.
  WriteRegStr HKCU "${APP_PATHS}" "" "$INSTDIR\torvak.exe"
  WriteRegStr HKCU "${APP_PATHS}" "Path" "$INSTDIR"
SectionEnd

; Only what the installer put there goes; the folder too, once it is empty.
; The working folder is $TEMP, so that no folder to take out is the
; uninstaller's own.
Section "Uninstall"
  SetOutPath "$TEMP"
  Delete "$SMPROGRAMS\Citadel Torvak.lnk"
  Delete "$INSTDIR\torvak.exe"
  Delete "$INSTDIR\zelkdata.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\LICENSE-MinGW-w64.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The folders on the way to $INSTDIR that the installer made, up to the
  ; highest, each only once it is empty.
  ReadRegStr $0 HKCU "${KEY}" "MadeFolder"
  StrCmp $0 "" parentsDone
  StrCpy $1 $INSTDIR
  parents:
    StrCmp $1 $0 parentsDone
    ${GetParent} $1 $1
    StrCmp $1 "" parentsDone
    RMDir $1
    Goto parents
  parentsDone:
  DeleteRegKey HKCU "${APP_PATHS}"
  DeleteRegKey HKCU "${KEY}"
SectionEnd
