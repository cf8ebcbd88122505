; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer: per user, without administrator rights, in Russian.
; makensis -V2 -INPUTCHARSET UTF8 -DVERSION=1.0 -DSTAGE=DIR -DEMPTY_TABLE=FILE
;          -DICON=FILE.ico -DOUTFILE=setup.exe packaging/win32/marks.nsi
; STAGE holds the files of the zip; EMPTY_TABLE becomes Data.fmy on a first
; install only.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION | STAGE | EMPTY_TABLE | ICON | OUTFILE
!error "makensis needs -DVERSION= -DSTAGE= -DEMPTY_TABLE= -DICON= -DOUTFILE="
!endif

!define APP_ID "org.schoolmarks.marks"
!define APP_NAME "Успеваемость по районам"
!define PUBLISHER "The marks developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "${APP_NAME}.lnk"
; Named after the program too: «Руководство» alone would say nothing among
; other programs' entries.
!define GUIDE_SHORTCUT "Руководство (${APP_NAME}).lnk"

; The version resource wants four numbers; 1.0 becomes 1.0.0.0.
!searchparse /noerrors "${VERSION}.0.0" "" V1 "." V2 "." V3 "."

; The second form is the one the pages put into their sentences.
Name "${APP_NAME}" "«${APP_NAME}»"
Caption "Установка: ${APP_NAME} ${VERSION}"
UninstallCaption "Удаление: ${APP_NAME}"
BrandingText "marks ${VERSION}"
OutFile "${OUTFILE}"
; Beside the user's other programs, where the user may write: the table is
; saved beside the program.
InstallDir "$LOCALAPPDATA\Programs\marks"
; A new version goes where the old one is, unless /D= says otherwise.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_WELCOMEPAGE_TITLE "Установка программы «${APP_NAME}» ${VERSION}"
!define MUI_WELCOMEPAGE_TITLE_3LINES
!define MUI_WELCOMEPAGE_TEXT "Программа будет установлена только для вас, права администратора не нужны.$\r$\n$\r$\nТаблица оценок Data.fmy хранится рядом с программой. При обновлении поверх прежней установки таблица остаётся как есть.$\r$\n$\r$\nНажмите «Далее», чтобы продолжить."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_DIRECTORYPAGE_TEXT_TOP "Папка программы. Таблица Data.fmy будет храниться в ней же, поэтому у вас должно быть право записи в эту папку (папка Program Files не подходит)."
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Программа «${APP_NAME}» установлена"
!define MUI_FINISHPAGE_TITLE_3LINES
!define MUI_FINISHPAGE_RUN "$INSTDIR\marks.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\ПРОЧТИТЕ.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Открыть ПРОЧТИТЕ.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${V1}.${V2}.${V3}.0"
VIFileVersion "${V1}.${V2}.${V3}.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка программы «${APP_NAME}»"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "© ${PUBLISHER}; GPL-3.0-or-later"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "OriginalFilename" "marks-${VERSION}-windows-x86_64-setup.exe"

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "Программа" SectionProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    ; A folder the user may not write into (Program Files without rights)
    ; would take the program but refuse every save of the table: say so now.
    ClearErrors
    FileOpen $0 "$INSTDIR\marks-write-check.tmp" w
    IfErrors 0 writable
        MessageBox MB_OK|MB_ICONSTOP "В папку «$INSTDIR» нельзя записывать. Выберите папку, в которую у вас есть право записи: таблица Data.fmy сохраняется рядом с программой." /SD IDOK
        Abort "Нет права записи в папку $INSTDIR"
    writable:
    FileClose $0
    Delete "$INSTDIR\marks-write-check.tmp"

    ; Over an earlier install every file of the program is replaced...
    SetOverwrite on
    File "${STAGE}/marks.exe"
    File "${STAGE}/Data.fmy.sample"
    File "${STAGE}/LICENSE.txt"
    File "${STAGE}/THIRD-PARTY.txt"
    File "${STAGE}/ПРОЧТИТЕ.txt"
    File /r "${STAGE}/guide"
    ; ...but the table, the user's own, is written on a first install only.
    SetOverwrite off
    File "/oname=Data.fmy" "${EMPTY_TABLE}"
    SetOverwrite on

    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    ; The working folder of the shortcut is $OUTDIR, the program's own.
    CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\marks.exe" "" "$INSTDIR\marks.exe" 0 \
        SW_SHOWNORMAL "" "Оценки студентов по районам: средние баллы, рейтинг и карта"
    CreateShortcut "$SMPROGRAMS\${GUIDE_SHORTCUT}" "$INSTDIR\guide\index.html" "" "" 0 \
        SW_SHOWNORMAL "" "Руководство пользователя программы «${APP_NAME}»"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\marks.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; The guide's folder with the rest, as Apps & features shows the size.
    ${GetSize} "$INSTDIR" "/S=0K /G=1" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Off unless chosen: a silent install leaves the desktop alone.
Section /o "Ярлык на рабочем столе" SectionDesktop
    SetOutPath "$INSTDIR"
    CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\marks.exe" "" "$INSTDIR\marks.exe" 0 \
        SW_SHOWNORMAL "" "Оценки студентов по районам: средние баллы, рейтинг и карта"
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${SHORTCUT}"
    Delete "$SMPROGRAMS\${GUIDE_SHORTCUT}"
    Delete "$DESKTOP\${SHORTCUT}"
    Delete "$INSTDIR\marks.exe"
    Delete "$INSTDIR\Data.fmy.sample"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY.txt"
    Delete "$INSTDIR\ПРОЧТИТЕ.txt"
    RMDir /r "$INSTDIR\guide"
    Delete "$INSTDIR\${UNINSTALLER}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; The table is the user's: it stays, and so does its folder. Without a
    ; table the folder goes if nothing else is left in it.
    RMDir "$INSTDIR"
    IfFileExists "$INSTDIR\Data.fmy" 0 done
        MessageBox MB_OK|MB_ICONINFORMATION "Программа удалена. Таблица оценок осталась на месте:$\r$\n$\r$\n$INSTDIR\Data.fmy$\r$\n$\r$\nЕё можно сохранить в другом месте или удалить вместе с папкой вручную; новая установка в эту папку продолжит работу с ней." /SD IDOK
    done:
SectionEnd
