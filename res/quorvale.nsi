; The per-user Windows installer, for NSIS's makensis (Debian's nsis package
; builds it on Linux). It installs what the zip holds, for the user who runs
; it and without administrator rights: the program in
; %LOCALAPPDATA%\Programs\Quorvale, a Start menu entry, a "Send to" entry and
; an entry in the list of installed programs (HKCU) with its uninstaller.
; /S installs or uninstalls silently; /D=FOLDER (last, unquoted) installs
; elsewhere.
;
; scripts/win-zip.sh defines SOURCE (this project's folder), STAGE (the
; folder the zip holds, unpacked), VERSION and OUTFILE.

!ifndef SOURCE | STAGE | VERSION | OUTFILE
!error "makensis -DSOURCE=... -DSTAGE=... -DVERSION=... -DOUTFILE=... quorvale.nsi"
!endif
; The maker's notice, from the one place that holds it.
!searchparse /file "${SOURCE}/res/version.h" '#define QUORVALE_NOTICE "' NOTICE '"'

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "Quorvale"
!define PUBLISHER "Quorvale"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvale"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quorvale"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${NOTICE}"

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"

!define MUI_ICON "${SOURCE}/res/quorvale.ico"
!define MUI_UNICON "${SOURCE}/res/quorvale.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorvale.exe"

!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the default; the system's language picks the other.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "TradChinese"

; $0: the outermost folder of $INSTDIR that is not there yet, which the
; install makes with the ones inside it; empty when $INSTDIR is there.
Function FirstNewFolder
    StrCpy $0 ""
    StrCpy $1 "$INSTDIR"
    ${DoUntil} $1 == ""
        ${If} ${FileExists} "$1\*.*"
            ${Break}
        ${EndIf}
        StrCpy $0 $1
        ${GetParent} $1 $1
    ${Loop}
FunctionEnd

Section
    SetShellVarContext current
    Call FirstNewFolder
    StrCpy $3 $0
    SetOutPath "$INSTDIR"
    File "${STAGE}/quorvale.exe"
    ; The console program beside it, as in the zip.
    File "${STAGE}/quorvale-cli.exe"
    File "${STAGE}/README.txt"
    File "${STAGE}/LICENSE.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quorvale.exe"
    ; Files sent to it arrive as its arguments.
    CreateShortCut "$SENDTO\${PRODUCT}.lnk" "$INSTDIR\quorvale.exe"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvale.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; The folders the install made, for the uninstaller to take away again.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuorvaleFirstNewFolder" "$3"
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Takes away exactly what the installer put there. Folders go only when they
; are empty then, so nothing of the user's that was put beside the program is
; lost; so does the list of installed programs' key, made for this entry when
; no other program had one.
Section "Uninstall"
    SetShellVarContext current
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "QuorvaleFirstNewFolder"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$SENDTO\${PRODUCT}.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
    Delete "$INSTDIR\quorvale.exe"
    Delete "$INSTDIR\quorvale-cli.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; Then each folder above it that the install made, up to the first one.
    StrCpy $1 "$INSTDIR"
    StrLen $2 $0
    ${DoWhile} $2 > 0
        StrLen $3 $1
        ${If} $1 == $0
        ${OrIf} $3 <= $2
            ${Break}
        ${EndIf}
        ${GetParent} $1 $1
        RMDir $1
    ${Loop}
SectionEnd
