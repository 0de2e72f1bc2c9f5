; The Windows installer: kestro.exe in Program Files, Start-menu entries, kestro.exe on the user's
; PATH on request, and an uninstaller that removes what this installed and nothing else.
; scripts/package stages the files and runs
;   makensis -DVERSION=1.0.5 -DSTAGE=FOLDER -DOUTFILE=FILE KestroSetup.nsi
; FOLDER holds KestroSetup-VERSION\ (kestro.exe, kestro-console.cmd, KestroSetup.ico, README.txt,
; licences\) and two lists made with
; them: files.nsh (a File line each) and unfiles.nsh (a Delete line each).
; -DSERVE when kestro.exe has the server (kestro serve).
; Silent: KestroSetup-VERSION-setup.exe /S [/PATH] [/D=FOLDER]; /PATH adds kestro to the PATH.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define PRODUCT "KestroSetup"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define USER_ENV "Environment"
; The longest PATH value this can change whole (NSIS strings hold 1023 characters).
!define MAX_PATH_VALUE 1022
!ifdef SERVE
  ; The entry "KestroSetup" opens the page: kestro serve in a console of its own (closing it ends
  ; the server), the page in the default browser.
  !define ENTRY_TARGET "$INSTDIR\kestro.exe"
  !define ENTRY_ARGS "serve --open"
!else
  ; A kestro.exe without the server: the entry opens a console with kestro's help.
  !define ENTRY_TARGET "$SYSDIR\cmd.exe"
  !define ENTRY_ARGS '/k ""$INSTDIR\kestro.exe" --help"'
!endif

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "${PRODUCT} ${VERSION} installer"
VIAddVersionKey LegalCopyright "Copyright 2026 the KestroSetup developers"

Var MenuFolder

!define MUI_ABORTWARNING
!define MUI_ICON "${STAGE}/KestroSetup-${VERSION}/KestroSetup.ico"
!define MUI_UNICON "${STAGE}/KestroSetup-${VERSION}/KestroSetup.ico"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "kestro" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  !include "${STAGE}/files.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; For every user of the computer, as the program is.
  SetShellVarContext all
  StrCpy $MenuFolder "$SMPROGRAMS\${PRODUCT}"
  CreateDirectory "$MenuFolder"
  CreateShortcut "$MenuFolder\KestroSetup.lnk" "${ENTRY_TARGET}" '${ENTRY_ARGS}' \
    "$INSTDIR\KestroSetup.ico" 0 SW_SHOWNORMAL "" "Set up a radar speed display sign"
  CreateShortcut "$MenuFolder\kestro console.lnk" "$SYSDIR\cmd.exe" \
    '/k ""$INSTDIR\kestro-console.cmd""' "$INSTDIR\KestroSetup.ico" 0 SW_SHOWNORMAL "" \
    "A console with kestro on its PATH"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "the KestroSetup developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kestro.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Add kestro to my PATH" SecPath
  ReadRegStr $0 HKCU "${USER_ENV}" "Path"
  ; NSIS strings hold 1023 characters: a longer PATH would come back cut short, so it is left
  ; alone rather than written back damaged.
  StrLen $1 "$0"
  StrLen $2 "$INSTDIR"
  IntOp $1 $1 + $2
  ${If} $1 >= ${MAX_PATH_VALUE}
    DetailPrint "Your PATH is too long to change here; add $INSTDIR to it yourself."
    MessageBox MB_OK|MB_ICONEXCLAMATION "Your PATH is too long to change here; add $INSTDIR to it yourself." /SD IDOK
    Return
  ${EndIf}
  ${If} $0 == ""
    StrCpy $0 "$INSTDIR"
  ${Else}
    StrCpy $0 "$0;$INSTDIR"
  ${EndIf}
  WriteRegExpandStr HKCU "${USER_ENV}" "Path" "$0"
  ; The uninstaller takes out only an entry that this installer put in.
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "PathEntry" 1
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:${USER_ENV}" /TIMEOUT=5000
SectionEnd

LangString DESC_SecMain ${LANG_ENGLISH} "kestro.exe, its README and licences, and the Start-menu entries."
LangString DESC_SecPath ${LANG_ENGLISH} "Lets any console run kestro by its name."
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecMain} $(DESC_SecMain)
  !insertmacro MUI_DESCRIPTION_TEXT ${SecPath} $(DESC_SecPath)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PATH" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecPath} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

; $0: a PATH, $1: the entry to take out; $2: the PATH without it, every other entry as it was.
Var PathFirst
Function un.KeepPathElement
  ${If} $6 != $1
    ${If} $PathFirst = 1
      StrCpy $2 "$6"
    ${Else}
      StrCpy $2 "$2;$6"
    ${EndIf}
    StrCpy $PathFirst 0
  ${EndIf}
FunctionEnd
Function un.DropPathEntry
  StrCpy $2 ""
  StrCpy $PathFirst 1
  StrCpy $3 "$0"
  next:
    StrCpy $4 0
  scan:
    StrCpy $5 "$3" 1 $4
    StrCmp $5 "" last
    StrCmp $5 ";" cut
    IntOp $4 $4 + 1
    Goto scan
  cut:
    StrCpy $6 "$3" $4
    IntOp $4 $4 + 1
    StrCpy $3 "$3" "" $4
    Call un.KeepPathElement
    Goto next
  last:
    StrCpy $6 "$3"
    Call un.KeepPathElement
FunctionEnd

Section "Uninstall"
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "PathEntry"
  ${If} $0 = 1
    ReadRegStr $0 HKCU "${USER_ENV}" "Path"
    StrLen $1 "$0"
    ${If} $1 > ${MAX_PATH_VALUE}
      DetailPrint "Your PATH is too long to change here; take $INSTDIR out of it yourself."
    ${Else}
      StrCpy $1 "$INSTDIR"
      Call un.DropPathEntry
      ${If} $2 == ""
        DeleteRegValue HKCU "${USER_ENV}" "Path"
      ${ElseIf} $2 != $0
        WriteRegExpandStr HKCU "${USER_ENV}" "Path" "$2"
      ${EndIf}
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:${USER_ENV}" /TIMEOUT=5000
    ${EndIf}
  ${EndIf}

  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}\KestroSetup.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\kestro console.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"

  ; Each file by name, and folders only when empty: what a user put there stays.
  !include "${STAGE}/unfiles.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
