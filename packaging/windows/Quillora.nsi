; The Windows installer: a 64-bit NSIS installer that asks for the folder the
; user's host scans for VST 2 plug-ins (C:\Program Files\VSTPlugins at first,
; then the folder of the last install), puts Quillora.dll, its licence notes
; and its uninstaller there, and lists itself in Add/Remove Programs. /S runs
; it silently, /D=FOLDER chooses the folder. The uninstaller removes those
; three files by name and the folder only when nothing else is left in it, so
; presets and banks saved beside the plug-in stay. An install into another
; folder than the last one moves the plug-in: those three files leave the old
; folder, so that hosts find one Quillora and the uninstaller reaches it.
; scripts/package-windows.sh runs it:
;   makensis -DVERSION=1.2.0 -DMODULE=Quillora.dll -DNOTES=copyright -DOUTFILE=setup.exe Quillora.nsi

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define PRODUCT "Quillora"
!define VENDOR "Harrowmere"
!define SETTINGS_KEY "Software\${VENDOR}\${PRODUCT}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define UNINSTALLER "Quillora-uninstall.exe"
!define MOVE_MARKER "Quillora-install.tmp"

Name "${PRODUCT} ${VERSION}"
BrandingText "${VENDOR} ${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\VSTPlugins"
InstallDirRegKey HKLM "${SETTINGS_KEY}" "VSTFolder"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${VENDOR}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup (VST 2.4 plug-in, 64-bit)"
VIAddVersionKey "LegalCopyright" "${VENDOR}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "This installs the ${PRODUCT} ${VERSION} electric piano, a 64-bit VST 2.4 plug-in, into the folder your host scans for VST plug-ins.$\r$\n$\r$\nClose your host first, and rescan its plug-ins afterwards."
!insertmacro MUI_PAGE_WELCOME
!define MUI_DIRECTORYPAGE_TEXT_TOP "Choose the folder your host scans for VST 2 plug-ins (its plug-in settings name it). Quillora.dll, its licence notes and its uninstaller go there; one installed before in another folder moves here."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "VST plug-in folder"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Quillora.dll, its licence notes and this uninstaller are removed from this folder. The presets, banks and other plug-ins in it stay."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Quillora"
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    SetOutPath "$INSTDIR"
    File "/oname=Quillora.dll" "${MODULE}"
    File "/oname=Quillora-licences.txt" "${NOTES}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    WriteRegStr HKLM "${SETTINGS_KEY}" "VSTFolder" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION} (VST 2 plug-in)"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${VENDOR}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    SectionGetSize 0 $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

    ; Only once the new folder holds everything, only where our uninstaller
    ; shows that the last install went, and never when the last folder is this
    ; one by another name (short name, other case, a junction): a file made
    ; here would show through there.
    ${If} $1 != ""
    ${AndIf} ${FileExists} "$1\${UNINSTALLER}"
        FileOpen $2 "$INSTDIR\${MOVE_MARKER}" w
        FileClose $2
        ${IfNot} ${FileExists} "$1\${MOVE_MARKER}"
            Delete "$1\Quillora.dll"
            Delete "$1\Quillora-licences.txt"
            Delete "$1\${UNINSTALLER}"
            RMDir "$1"
        ${EndIf}
        Delete "$INSTDIR\${MOVE_MARKER}"
    ${EndIf}
SectionEnd

Section "Uninstall"
    Delete "$INSTDIR\Quillora.dll"
    Delete "$INSTDIR\Quillora-licences.txt"
    Delete "$INSTDIR\${UNINSTALLER}"
    ; Only if empty: what the user keeps there stays, and so does the folder.
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKLM "Software\${VENDOR}"
SectionEnd
