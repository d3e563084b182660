; The installer of torvak for Windows, built by makensis from the files of
; the zip (cmake/windows-package.cmake passes VERSION, VERSION_QUAD, PACKAGE,
; ICON, COPYRIGHT and OUTFILE). It installs for the current user, without
; administrator rights, into %LOCALAPPDATA%\Programs\torvak, with a
; Start-menu shortcut and an uninstaller that Apps & features lists. /S
; installs and uninstalls silently.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The files' dates are not stored, so that every build gives the same bytes.
SetDateSave off

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\torvak"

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

Section "torvak"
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
SectionEnd

; Only what the installer put there goes; the folder too, once it is empty.
Section "Uninstall"
  Delete "$SMPROGRAMS\Citadel Torvak.lnk"
  Delete "$INSTDIR\torvak.exe"
  Delete "$INSTDIR\zelkdata.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\LICENSE-MinGW-w64.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${KEY}"
SectionEnd
