; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer: per user, without administrator rights, in Russian.
; makensis -V2 -INPUTCHARSET UTF8 -DVERSION=1.0 -DSTAGE=DIR -DEMPTY_TABLE=FILE
;          -DICON=FILE.ico -DOUTFILE=setup.exe packaging/win32/marks.nsi
; STAGE holds the files of the zip; EMPTY_TABLE becomes Data.fmy on a first
; install only. A silent run that cannot go on exits with a code of its own:
;   3  the program of this install is open
;   4  the user may not write into the folder
;   5  the uninstaller could not remove every file it names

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
!include "LogicLib.nsh"

!define EXIT_PROGRAM_OPEN 3
!define EXIT_NOT_WRITABLE 4
!define EXIT_NOT_REMOVED 5
; What the program holds while it runs (src/gui/platform/InstallMutex.h).
!define MUTEX_PREFIX "Local\org.schoolmarks.marks "

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; Russian's own text names the program without quotes. Cancel is there only
; before the files are written.
!define MUI_ABORTWARNING_TEXT "Отменить установку программы «${APP_NAME}»? Ничего не будет изменено."
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_WELCOMEPAGE_TITLE "Установка программы «${APP_NAME}» ${VERSION}"
!define MUI_WELCOMEPAGE_TITLE_3LINES
!define MUI_WELCOMEPAGE_TEXT "Программа будет установлена только для вас, права администратора не нужны.$\r$\n$\r$\nТаблица оценок Data.fmy хранится рядом с программой. При обновлении поверх прежней установки таблица остаётся как есть.$\r$\n$\r$\nНажмите «Далее», чтобы продолжить."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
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

; ProgramOpen: $R0 is 1 while a program of the install in $INSTDIR runs,
; else 0. The program names its mutex after its folder; an earlier version
; held none, but Windows keeps a running program's file from being opened
; for writing, which is what the install would do.
!macro PROGRAM_OPEN UN
Function ${UN}ProgramOpen
    Push $0
    Push $1
    Push $2
    Push $3
    StrCpy $0 "$INSTDIR"
    System::Call 'kernel32::GetLongPathNameW(w r0, w .r1, i ${NSIS_MAX_STRLEN}) i .r2'
    ${If} $2 > 0
    ${AndIf} $2 < ${NSIS_MAX_STRLEN}
        StrCpy $0 $1
    ${EndIf}
    System::Call 'user32::CharLowerW(w r0 r0)'
    StrCpy $1 ""
    StrCpy $2 0
    ${Do}
        StrCpy $3 $0 1 $2
        ${If} $3 == ""
            ${Break}
        ${ElseIf} $3 == "\"
            StrCpy $3 "/"
        ${EndIf}
        StrCpy $1 "$1$3"
        IntOp $2 $2 + 1
    ${Loop}
    ${Do}
        StrCpy $3 $1 1 -1
        ${If} $3 != "/"
            ${Break}
        ${EndIf}
        StrCpy $1 $1 -1
    ${Loop}
    StrLen $2 $1
    ${If} $2 > 200
        StrCpy $1 $1 "" -200
    ${EndIf}
    StrCpy $1 "${MUTEX_PREFIX}$1"
    ; SYNCHRONIZE: enough to open it.
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w r1) p .r2'
    StrCpy $R0 0
    ${If} $2 != 0
        System::Call 'kernel32::CloseHandle(p r2)'
        StrCpy $R0 1
    ${ElseIf} ${FileExists} "$INSTDIR\marks.exe"
        ClearErrors
        FileOpen $2 "$INSTDIR\marks.exe" a
        ${If} ${Errors}
            StrCpy $R0 1
        ${Else}
            FileClose $2
        ${EndIf}
    ${EndIf}
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro PROGRAM_OPEN ""
!insertmacro PROGRAM_OPEN "un."

; Returns once the program of $INSTDIR is closed; asks until it is, or ends
; the run when the user gives up. A silent run cannot ask: it ends at once.
Function EnsureProgramClosed
    ${Do}
        Call ProgramOpen
        ${If} $R0 == 0
            Return
        ${EndIf}
        ${If} ${Silent}
            SetErrorLevel ${EXIT_PROGRAM_OPEN}
            Quit
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Пока программа «${APP_NAME}» открыта, её нельзя обновить.$\r$\n$\r$\nОна открыта из папки «$INSTDIR». Сохраните таблицу, если нужно, закройте программу и повторите попытку. Отмена прервёт установку, ничего не изменив." IDRETRY retry
        SetErrorLevel ${EXIT_PROGRAM_OPEN}
        Quit
    retry:
    ${Loop}
FunctionEnd

Function un.EnsureProgramClosed
    ${Do}
        Call un.ProgramOpen
        ${If} $R0 == 0
            Return
        ${EndIf}
        ${If} ${Silent}
            SetErrorLevel ${EXIT_PROGRAM_OPEN}
            Quit
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Пока программа «${APP_NAME}» открыта, её нельзя удалить.$\r$\n$\r$\nОна открыта из папки «$INSTDIR». Сохраните таблицу, если нужно, закройте программу и повторите попытку. Отмена прервёт удаление, ничего не удалив." IDRETRY retry
        SetErrorLevel ${EXIT_PROGRAM_OPEN}
        Quit
    retry:
    ${Loop}
FunctionEnd

; Writable: $R0 is 1 when the user may create a file in $INSTDIR, or in the
; nearest folder above it that exists (where the install would make it).
; Only a try tells: Windows' rights, a network share's or a USB stick's
; write protection all answer the same way.
Function Writable
    Push $0
    Push $1
    StrCpy $0 "$INSTDIR"
    ${DoUntil} ${FileExists} "$0\*.*"
        ${GetParent} "$0" $0
        ${If} $0 == ""
            StrCpy $R0 0
            Pop $1
            Pop $0
            Return
        ${EndIf}
    ${Loop}
    StrCpy $R0 0
    ClearErrors
    FileOpen $1 "$0\~marks-write-check.tmp" w
    ${IfNot} ${Errors}
        FileClose $1
        Delete "$0\~marks-write-check.tmp"
        StrCpy $R0 1
    ${EndIf}
    Pop $1
    Pop $0
FunctionEnd

!define NOT_WRITABLE_TEXT "В папку «$INSTDIR» у вас нет права записи, а таблица Data.fmy хранится рядом с программой и сохраняется туда же.$\r$\n$\r$\nВыберите папку, в которую вы можете записывать, например «$LOCALAPPDATA\Programs\marks»."

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
    ; Before the first page: nothing is removed while the program is open.
    Call un.EnsureProgramClosed
FunctionEnd

; «Далее» on the folder page: the program installed there must be closed,
; and the folder must be one the user can write into. The program first: the
; try at writing touches the folder.
Function DirectoryLeave
    Call EnsureProgramClosed
    Call Writable
    ${If} $R0 == 0
        MessageBox MB_OK|MB_ICONEXCLAMATION "${NOT_WRITABLE_TEXT}"
        Abort
    ${EndIf}
FunctionEnd

Section "Программа" SectionProgram
    SectionIn RO
    ; The pages have asked already; a silent run, which shows none, is
    ; checked here, and so is a program started since the folder page.
    Call EnsureProgramClosed
    Call Writable
    ${If} $R0 == 0
        MessageBox MB_OK|MB_ICONSTOP "${NOT_WRITABLE_TEXT}" /SD IDOK
        SetErrorLevel ${EXIT_NOT_WRITABLE}
        Abort "Нет права записи в папку $INSTDIR"
    ${EndIf}
    SetOutPath "$INSTDIR"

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

; Remaining PATH: PATH added to the list in $1 when it is still there.
!macro REMAINING PATH
    ${If} ${FileExists} "${PATH}"
        StrCpy $1 "$1$\r$\n${PATH}"
    ${EndIf}
!macroend

Section "Uninstall"
    ; Started in the meantime, from a shortcut left by an earlier install.
    Call un.EnsureProgramClosed
    ; The program's files first: while one of them stays, so do the
    ; uninstaller, its entry in the list of programs and the shortcuts, and
    ; the uninstall can be run again.
    Delete "$INSTDIR\marks.exe"
    Delete "$INSTDIR\Data.fmy.sample"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY.txt"
    Delete "$INSTDIR\ПРОЧТИТЕ.txt"
    RMDir /r "$INSTDIR\guide"
    StrCpy $1 ""
    !insertmacro REMAINING "$INSTDIR\marks.exe"
    !insertmacro REMAINING "$INSTDIR\Data.fmy.sample"
    !insertmacro REMAINING "$INSTDIR\LICENSE.txt"
    !insertmacro REMAINING "$INSTDIR\THIRD-PARTY.txt"
    !insertmacro REMAINING "$INSTDIR\ПРОЧТИТЕ.txt"
    !insertmacro REMAINING "$INSTDIR\guide"
    ${If} $1 != ""
        MessageBox MB_OK|MB_ICONSTOP "Программа удалена не полностью. Не удалось удалить:$\r$\n$1$\r$\n$\r$\nВозможно, эти файлы открыты в другой программе или у вас нет права их удалять. Ярлыки и запись в списке установленных программ оставлены, чтобы удаление можно было повторить." /SD IDOK
        SetErrorLevel ${EXIT_NOT_REMOVED}
        Abort "Программа удалена не полностью"
    ${EndIf}
    Delete "$SMPROGRAMS\${SHORTCUT}"
    Delete "$SMPROGRAMS\${GUIDE_SHORTCUT}"
    Delete "$DESKTOP\${SHORTCUT}"
    Delete "$INSTDIR\${UNINSTALLER}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    !insertmacro REMAINING "$SMPROGRAMS\${SHORTCUT}"
    !insertmacro REMAINING "$SMPROGRAMS\${GUIDE_SHORTCUT}"
    !insertmacro REMAINING "$DESKTOP\${SHORTCUT}"
    ; Run in place (_?=), as to wait for its exit code, it cannot remove its
    ; own file, and whoever ran it so removes it.
    ${If} $EXEPATH != "$INSTDIR\${UNINSTALLER}"
        !insertmacro REMAINING "$INSTDIR\${UNINSTALLER}"
    ${EndIf}
    ${If} $1 != ""
        MessageBox MB_OK|MB_ICONSTOP "Программа удалена, но не удалось удалить:$\r$\n$1$\r$\n$\r$\nИх можно удалить вручную." /SD IDOK
        SetErrorLevel ${EXIT_NOT_REMOVED}
        Abort "Программа удалена не полностью"
    ${EndIf}
    ; The table is the user's: it stays, and so does its folder. Without a
    ; table the folder goes if nothing else is left in it.
    RMDir "$INSTDIR"
    IfFileExists "$INSTDIR\Data.fmy" 0 done
        MessageBox MB_OK|MB_ICONINFORMATION "Программа удалена. Таблица оценок осталась на месте:$\r$\n$\r$\n$INSTDIR\Data.fmy$\r$\n$\r$\nЕё можно сохранить в другом месте или удалить вместе с папкой вручную; новая установка в эту папку продолжит работу с ней." /SD IDOK
    done:
SectionEnd
