#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test, in every configuration the program is made for:
#   gcc      GCC, the whole program and all its tests, and the check that the
#            committed bitmap fonts are what their generator writes
#   clang    clang, the whole program, its tests and benchmarks, under
#            AddressSanitizer and UndefinedBehaviorSanitizer
#   soft     GCC with the software extended format forced: the core's tests
#   aarch64  the core's tests cross-built for 64-bit ARM, run through qemu-user
#   fuzz     each libFuzzer target (clang) for a bounded time
#   monkey   random input on the sanitized program under Xvfb and openbox
#   package  the Debian packages and the portable folder (scripts/package.sh),
#            each layout installed and checked, the folder run; the Windows
#            zip and installer it writes beside them, read as files
#   debian   the Debian package of each release in packaging/debian-releases
#            (built by scripts/package.sh in a chroot of its release), under
#            that release's lintian, then installed with apt in a clean chroot
#            of it, started under Xvfb and used end to end, after the bundled
#            folder started there without Qt; as root (or through sudo)
#   portable the portable build (clang against Debian 11's libraries, Qt
#            linked in): its tests here and on a fresh Debian 11; the folder
#            and the package held to the floor (glibc 2.28, nothing of the
#            system but packaging/linux-system-libraries); the package under
#            lintian; both on fresh Debian 11, 12 and 13 systems, used end to
#            end and held against the ordinary build; as root (or through sudo)
#   spreadsheet  LibreOffice Calc and the program sharing one clipboard
#   share    the program's folder on a Samba server of the run's own (bound
#            to 127.0.0.1), mounted through smbnetfs, gvfs and, where the
#            kernel has it, CIFS: copies started from each mount as from
#            different PCs load, save, ask, are refused and recover; as root
#            (or through sudo)
#   windows  the whole program and its tests cross-built for 64-bit Windows
#            (with Qt built for Windows once per machine), the tests run under
#            Wine, the window tests a second time as on Windows 7; then the
#            zip and the installer, their import tables held to Windows 7 SP1,
#            and the installer, the program and the uninstaller run end to
#            end in a fresh prefix, then in one that says it is Windows 7
# With arguments, only the configurations named. Warnings fail the builds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    # Paths under the checkout are hashed relative to it, so that a fresh
    # clone elsewhere (CI's) finds what the last one compiled.
    export CCACHE_BASEDIR=$root
fi

# side_by_side FUNCTION ARGUMENT... -- ITEM...: FUNCTION ARGUMENT... ITEM for
# every item at once, each in a lane of its own, its output kept apart and
# told in the items' order once all have ended; fails when any did. For the
# end-to-end runs of each release, each in a chroot of its own and mostly
# waiting on the program.
side_by_side() {
    local function=$1 fixed=() item index status=0 logs pids=()
    shift
    while [ "$1" != -- ]; do
        fixed+=("$1")
        shift
    done
    shift
    logs=$(mktemp -d)
    for item in "$@"; do
        "$function" "${fixed[@]}" "$item" >"$logs/${#pids[@]}.log" 2>&1 &
        pids+=($!)
    done
    for index in "${!pids[@]}"; do
        wait "${pids[$index]}" || status=1
        cat "$logs/$index.log"
    done
    rm -rf "$logs"
    return "$status"
}

# as_root COMMAND...: COMMAND as root, through sudo when the run is not.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

run_ctest() {
    ctest --test-dir "$1" --output-on-failure --parallel "$jobs" "${@:2}"
}

config_gcc() {
    check_fonts
    build_gcc
    run_ctest "$root/build-tests"
}

# The GCC build, which the other configurations that need a Linux program share.
build_gcc() {
    "$root/scripts/build.sh" gcc "${launcher[@]}"
}

# The bitmap fonts in resources/fonts are built ahead of time from the Wine
# font (fonts-wine, python3-fonttools): regenerating them gives the same bytes.
check_fonts() {
    local fresh
    fresh=$(mktemp -d)
    /usr/bin/python3 "$root/tools/make-fonts.py" /usr/share/wine/fonts/ms_sans_serif.ttf \
        "$fresh" >/dev/null
    if ! diff -r "$fresh" "$root/resources/fonts"; then
        rm -rf "$fresh"
        echo "resources/fonts differs from what tools/make-fonts.py writes"
        return 1
    fi
    rm -rf "$fresh"
    echo "resources/fonts: as tools/make-fonts.py writes them"
}

# The sanitizers run with clang: one build checks both.
config_clang() {
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    "$root/scripts/build.sh" clang "${launcher[@]}"
    run_ctest "$root/build-clang"
}

# Only the core computes numbers, so only the core's tests need another path.
config_soft() {
    "$root/scripts/build.sh" soft "${launcher[@]}"
    run_ctest "$root/build-soft"
}

# qemu-user 7.2 does not run a forked child here (even a bare fork and _exit
# hangs), so the tests that fork a second process are left out.
config_aarch64() {
    "$root/scripts/build.sh" aarch64 "${launcher[@]}"
    run_ctest "$root/build-aarch64" --timeout 600 \
        -E '^(FileLock\.(ASaveStandsInItsLockFileFromItsFirstLineToTheRename|AnotherProcessKilledInItsSaveHindersNoLaterSave)|(Holders/)?LockFile\..*|Permissions\..*|(Kinds/)?SpecialFile\..*|(Files/)?SharedByAGroup\..*|(Edges/)?LoadMemoryBound\..*)$'
}

# Each libFuzzer target for about a minute; longer: scripts/fuzz.sh SECONDS.
config_fuzz() {
    "$root/scripts/fuzz.sh" 60
}

# Random clicks, keys and texts on the sanitized program under a window
# manager, for about three minutes. The seed is printed; MONKEY_SEED replays it.
config_monkey() {
    [ -x "$root/build-clang/marks" ] || config_clang
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$root/tests/monkey/monkey.sh" "$root/build-clang/marks" "${MONKEY_SEED:-$(date +%s)}" 3000 170
}

# The release build as scripts/package.sh makes it, then every check of the
# installed layouts, the package and the folder (tests/package/check.sh).
packaged=""
config_package() {
    "$root/scripts/package.sh" "$root/build-package" -DMARKS_WERROR=ON
    packaged=1
    bash "$root/tests/package/check.sh" "$root/build-package"
    "$root/tests/win32/release-check.sh" "$root/build-package"
}

# Each release's package where it goes: tests/package/debian-lintian.sh and
# debian-e2e.sh, in the chroots of scripts/debian-chroot.sh (made once a day).
# The packages are those package made in this run, or else built afresh; the
# bundled folder is the one package made, made now when there is none.
config_debian() {
    local dir=$root/build-package
    if [ -z "$packaged" ]; then
        if compgen -G "$dir/marks-*-portable.tar.gz" >/dev/null; then
            MARKS_CMAKE_ARGUMENTS=-DMARKS_WERROR=ON "$root/scripts/debian-packages.sh" "$dir"
        else
            config_package
        fi
    fi
    source "$root/scripts/debian-chroot.sh"
    # shellcheck disable=SC2046 # one release a word
    side_by_side debian_release "$dir" -- $(debian_releases)
}

# debian_release DIR RELEASE: the release's package from DIR under its
# lintian, then end to end on a fresh system of it.
debian_release() {
    local release=$2 deb began linted
    deb=$(debian_package "$1" "$release")
    began=$(date +%s)
    as_root "$root/tests/package/debian-lintian.sh" "$release" "$deb"
    linted=$(date +%s)
    as_root "$root/tests/package/debian-e2e.sh" "$release" "$deb"
    echo "$release: lintian $((linted - began)) s, end to end $(($(date +%s) - linted)) s"
}

# The portable build (scripts/portable-env.sh): the program and its tests on
# its own Qt, here and in a Debian 11 chroot; the folder and package that
# package made in this run (or made now), each ELF file in them held to the
# floor, the package under each release's lintian, and both tried on fresh
# Debian 11, 12 and 13 systems (tests/package/portable-run.sh, debian-e2e.sh).
config_portable() {
    local dir=$root/build-package build=$root/build-portable sudo=() release deb tarball began
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    source "$root/scripts/portable-env.sh"
    source "$root/scripts/debian-chroot.sh"
    began=$(date +%s)
    portable_configure portable "$build"
    cmake --build "$build" --parallel "$jobs"
    run_ctest "$build"
    "${sudo[@]}" "$root/tests/package/portable-tests.sh" "$portable_release" "$build"
    echo "portable: the tests here and on $portable_release in $(($(date +%s) - began)) s"
    [ -n "$packaged" ] || "$root/scripts/portable-build.sh" "$dir" -DMARKS_WERROR=ON
    deb=$(compgen -G "$dir/marks_*~portable1_*.deb")
    tarball=$(compgen -G "$dir/marks-*-portable.tar.gz")
    /usr/bin/python3 "$root/scripts/elf_floor.py" "$deb" "$tarball"
    [ -x "$root/build-tests/marks" ] || build_gcc
    "$root/tests/package/results.sh" "$root/build-tests/marks" "$root/build-portable/reference-results.json"
    for release in $(debian_releases); do
        "${sudo[@]}" "$root/tests/package/debian-lintian.sh" "$release" "$deb"
    done
    # shellcheck disable=SC2046 # one release a word
    side_by_side portable_on "$tarball" "$deb" -- "$portable_release" $(debian_releases)
}

# portable_on TARBALL DEB RELEASE: the portable folder and package on a
# fresh system of RELEASE.
portable_on() {
    local release=$3 began
    began=$(date +%s)
    as_root "$root/tests/package/portable-run.sh" "$release" "$1" "$2" "$root/build-tests/marks"
    as_root "$root/tests/package/debian-e2e.sh" "$release" "$2" \
        "$root/build-portable/reference-results.json"
    echo "portable on $release: $(($(date +%s) - began)) s"
}

# A class list copied in LibreOffice Calc and pasted into the program as the
# README says, and the program's copy pasted into Calc, checked cell by cell.
config_spreadsheet() {
    [ -x "$root/build-tests/marks" ] || config_gcc
    "$root/tests/spreadsheet/spreadsheet.sh" "$root/build-tests/marks"
}

config_share() {
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    [ -x "$root/build-tests/marks" ] || build_gcc
    "${sudo[@]}" "$root/tests/share/share.sh" "$root/build-tests/marks" "$root/examples/Data.fmy" \
        "$root/build-tests/share"
}

# MinGW-w64 and Wine; GMP, MPFR and Qt are built for Windows the first time.
# The end-to-end run holds the saved table against the Linux build's.
config_windows() {
    "$root/scripts/win32-tests.sh" "$root/build-windows"
    # The window tests again as on Windows 7: Qt finds none of the newer
    # functions it looks up (tests/support/win32/WithoutNewerWindows.cpp).
    MARKS_TEST_WITHOUT_NEWER_WINDOWS=1 "$root/scripts/win32-tests.sh" "$root/build-windows" -L gui
    # The guide's pictures come from the Linux program: the GCC build's serve.
    [ -f "$root/build-tests/docs/guide/html/index.html" ] || build_gcc
    local guide=$root/build-tests/docs/guide/html
    MARKS_GUIDE_DIR="$guide" "$root/scripts/win32-release.sh" "$root/build-windows-release/out"
    MARKS_GUIDE_DIR="$guide" "$root/tests/win32/release-check.sh" "$root/build-windows-release/out"
    # Windows 7 SP1 has every DLL and function that the files of the zip and
    # of the installer (itself and what it installs) import.
    /usr/bin/python3 "$root/scripts/win7_imports.py" \
        "$root"/build-windows-release/out/marks-*-windows-x86_64.zip \
        "$root"/build-windows-release/out/marks-*-windows-x86_64-setup.exe
    [ -x "$root/build-tests/marks" ] || build_gcc
    # Once in Wine's own version of Windows, once with Wine telling the
    # programs they run on Windows 7 SP1; each in a prefix of its own.
    side_by_side windows_installer_run -- "" win7
}

# windows_installer_run WINDOWS: the installer, the program and the
# uninstaller end to end in a fresh prefix, told it is WINDOWS (Wine's own
# when empty).
windows_installer_run() {
    MARKS_WINE_WINDOWS=$1 MARKS_LINUX_PROGRAM="$root/build-tests/marks" \
        MARKS_SHOTS="$root/build-windows-release/shots${1:+-$1}" \
        "$root/tests/win32/installer.sh" --empty-table "$root/build-windows-release/Data.fmy.empty" \
        "$root"/build-windows-release/out/marks-*-windows-x86_64-setup.exe \
        "$root/tests/win32/program-run.sh"
}

# The chroots that package, debian and portable use, made in the background
# while the first configurations build: making one is mostly waiting for the
# archive and the disk. scripts/debian-chroot.sh makes each under a lock, so
# a configuration that needs one before it is made waits for it, and one
# that failed here is made again there, where its failure is told.
prefetch_chroots() {
    local sudo=() release
    [ "$(id -u)" -eq 0 ] || sudo=(sudo -n --preserve-env=MARKS_CHROOTS)
    "${sudo[@]}" true 2>/dev/null || return 0
    (
        source "$root/scripts/debian-chroot.sh"
        source "$root/scripts/portable-env.sh"
        for release in $(debian_releases); do
            "${sudo[@]}" "$root/scripts/debian-chroot.sh" build "$release" || true
        done
        "${sudo[@]}" "$root/scripts/debian-chroot.sh" sysroot "$portable_release" || true
        for release in $(debian_releases) "$portable_release"; do
            "${sudo[@]}" "$root/scripts/debian-chroot.sh" test "$release" || true
        done
    ) >"$(mktemp "${TMPDIR:-/tmp}/marks-chroots.XXXXXX")" 2>&1 &
    prefetching=$!
}

configs=("$@")
[ ${#configs[@]} -gt 0 ] || configs=(gcc clang soft aarch64 windows fuzz monkey package debian portable spreadsheet share)
prefetching=""
for config in "${configs[@]}"; do
    case "$config" in
        package | debian | portable)
            prefetch_chroots
            break
            ;;
    esac
done
# Never left behind by a run that stops early.
trap '[ -z "$prefetching" ] || kill "$prefetching" 2>/dev/null || true' EXIT
total=$(date +%s)
for config in "${configs[@]}"; do
    echo "=== $config"
    started=$(date +%s)
    "config_$config"
    echo "=== $config: $(($(date +%s) - started)) s"
done
echo "=== all: $(($(date +%s) - total)) s"
