; The Windows installer: the VST3 bundle into the standard VST3 folder, the VST2 DLL into
; a folder the user chooses, and an uninstaller that "Apps & features" lists.
; scripts/make-windows-installer.sh compiles it, defining VERSION, VST2_DLL, VST3_BUNDLE,
; LICENSE_FILE and OUTFILE.
;
; Silent use: Setup.exe /S [/D=VST2_FOLDER], and "Uninstall Quillon.exe" /S.

Unicode true
Target amd64-unicode
; The DLL and the VST3 module share most of their bytes: one stream and a dictionary that
; spans both store them nearly once.
SetCompressor /SOLID lzma
SetCompressorDictSize 64

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PUBLISHER "Quillon Audio"
!define SETTINGS_KEY "Software\Quillon"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon"
!define VST3_FOLDER "$COMMONFILES64\VST3"
!define PROGRAM_FOLDER "$PROGRAMFILES64\Quillon"
!define UNINSTALLER "Uninstall Quillon.exe"
; The shared VST2 folder that Steinberg's hosts record for other hosts and installers.
!define SHARED_VST2_KEY "Software\VST"

Name "Quillon ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
; The VST2 folder: the remembered or shared one when there is one (.onInit), else this.
InstallDir "$COMMONFILES64\VST2"
BrandingText "Quillon ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "Quillon"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey FileDescription "Quillon ${VERSION} Setup"
VIAddVersionKey LegalCopyright "GNU General Public License, version 3 or later"

!define MUI_ICON "${__FILEDIR__}/quillon.ico"
!define MUI_UNICON "${__FILEDIR__}/quillon.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${__FILEDIR__}/side.bmp"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
; The details of what went where stay on screen until Next.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_UNFINISHPAGE_NOAUTOCLOSE

!define MUI_WELCOMEPAGE_TEXT "This installs Quillon ${VERSION}, a speaker-cabinet simulator, as a VST3 and a VST2 plug-in for 64-bit hosts.$\r$\n$\r$\nAn earlier version is replaced in place; your presets and settings are kept.$\r$\n$\r$\nClose your audio programs before you go on."
!insertmacro MUI_PAGE_WELCOME

!define MUI_LICENSEPAGE_TEXT_BOTTOM "Quillon is free software: you may use it without accepting anything. The licence sets the terms for passing it on and changing it."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"

!insertmacro MUI_PAGE_COMPONENTS

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderWithoutVst2
!define MUI_PAGE_HEADER_TEXT "VST2 Plug-in Folder"
!define MUI_PAGE_HEADER_SUBTEXT "Choose where your host looks for VST2 plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup puts the VST2 plug-in (Quillon.dll) into the folder below. Choose the folder your host scans for VST2 plug-ins (its plug-in settings show it); setup remembers it for later updates.$\r$\n$\r$\nThe VST3 plug-in always goes into ${VST3_FOLDER}, where every VST3 host looks."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "VST2 plug-in folder"
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TEXT "Quillon ${VERSION} is installed. Rescan your plug-ins in your host to find it.$\r$\n$\r$\nTo remove it, use $\"Apps && features$\" (or $\"Programs and Features$\") in Windows' settings."
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "This removes the Quillon plug-ins that setup installed (Quillon.vst3 and Quillon.dll), its entries in the registry and this uninstaller. Other plug-ins in the same folders, your presets and your settings stay."
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "Uninstaller in:"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Section "VST3 plug-in" Vst3Section
    ; A bundle is replaced whole, so no file of an older version stays inside.
    RMDir /r "${VST3_FOLDER}\Quillon.vst3"
    SetOutPath "${VST3_FOLDER}"
    File /r "${VST3_BUNDLE}"
    WriteRegDWORD HKLM "${SETTINGS_KEY}" "VST3" 1
SectionEnd

Section "VST2 plug-in" Vst2Section
    ; An update into another folder moves the plug-in rather than leaving a second copy
    ; for hosts to find. Done before copying, so a folder that is the same one under
    ; another spelling keeps the new file.
    ReadRegStr $0 HKLM "${SETTINGS_KEY}" "VST2Folder"
    ${If} $0 != ""
    ${AndIf} $0 != $INSTDIR
        Delete "$0\Quillon.dll"
    ${EndIf}
    SetOutPath "$INSTDIR"
    File "${VST2_DLL}"
    WriteRegStr HKLM "${SETTINGS_KEY}" "VST2Folder" "$INSTDIR"
SectionEnd

Section "-Uninstaller"
    SetOutPath "${PROGRAM_FOLDER}"
    WriteUninstaller "${PROGRAM_FOLDER}\${UNINSTALLER}"

    ; What this and earlier installations left in place, in kilobytes.
    StrCpy $1 0
    ReadRegStr $0 HKLM "${SETTINGS_KEY}" "VST2Folder"
    ${If} ${FileExists} "$0\Quillon.dll"
        ${GetSize} "$0" "/M=Quillon.dll /S=0K /G=0" $2 $3 $4
        IntOp $1 $1 + $2
    ${EndIf}
    ${If} ${FileExists} "${VST3_FOLDER}\Quillon.vst3\*.*"
        ${GetSize} "${VST3_FOLDER}\Quillon.vst3" "/S=0K" $2 $3 $4
        IntOp $1 $1 + $2
    ${EndIf}

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quillon"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://quillon.audio"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${PROGRAM_FOLDER}\${UNINSTALLER},0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "${PROGRAM_FOLDER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"${PROGRAM_FOLDER}\${UNINSTALLER}$\""
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"${PROGRAM_FOLDER}\${UNINSTALLER}$\" /S"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${Vst3Section} "Quillon.vst3, for hosts that load VST3 plug-ins (most current ones)."
    !insertmacro MUI_DESCRIPTION_TEXT ${Vst2Section} "Quillon.dll, for hosts that load VST2 plug-ins. You choose its folder next."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
    ; /D= on the command line wins; else the folder chosen last time; else the shared one.
    ${If} $INSTDIR == "$COMMONFILES64\VST2"
        ReadRegStr $0 HKLM "${SETTINGS_KEY}" "VST2Folder"
        ${If} $0 == ""
            ReadRegStr $0 HKLM "${SHARED_VST2_KEY}" "VSTPluginsPath"
        ${EndIf}
        ${If} $0 != ""
            StrCpy $INSTDIR $0
        ${EndIf}
    ${EndIf}
FunctionEnd

Function SkipFolderWithoutVst2
    ${IfNot} ${SectionIsSelected} ${Vst2Section}
        Abort
    ${EndIf}
FunctionEnd

; Removes what the installations put there, and nothing else: presets, settings and the
; FFT cache in the user's folders stay, as does anything else in the plug-in folders.
Section "Uninstall"
    ReadRegStr $0 HKLM "${SETTINGS_KEY}" "VST2Folder"
    ${If} $0 != ""
        Delete "$0\Quillon.dll"
    ${EndIf}
    ReadRegDWORD $0 HKLM "${SETTINGS_KEY}" "VST3"
    ${If} $0 == 1
        RMDir /r "${VST3_FOLDER}\Quillon.vst3"
    ${EndIf}
    DeleteRegKey HKLM "${SETTINGS_KEY}"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
