#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test, in every configuration the program is made for:
#   gcc      GCC, the whole program and all its tests
#   clang    clang, the whole program, its tests and benchmarks, under
#            AddressSanitizer and UndefinedBehaviorSanitizer
#   soft     GCC with the software extended format forced: the core's tests
#   aarch64  the core's tests cross-built for 64-bit ARM, run through qemu-user
#   fuzz     each libFuzzer target (clang) for a bounded time
#   monkey   random input on the sanitized program under Xvfb and openbox
#   windows  the core's tests cross-built for 64-bit Windows, run under Wine
# With arguments, only the configurations named. Warnings fail the builds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

run_ctest() {
    ctest --test-dir "$1" --output-on-failure --parallel "$jobs" "${@:2}"
}

config_gcc() {
    CC=gcc CXX=g++ "$root/scripts/build.sh" "$root/build-tests" "${launcher[@]}" -DMARKS_WERROR=ON
    run_ctest "$root/build-tests"
}

# The sanitizers run with clang: one build checks both.
config_clang() {
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    CC=clang CXX=clang++ "$root/scripts/build.sh" "$root/build-clang" "${launcher[@]}" \
        -DMARKS_WERROR=ON -DMARKS_SANITIZE=ON -DMARKS_BUILD_BENCHMARKS=ON
    run_ctest "$root/build-clang"
}

# Only the core computes numbers, so only the core's tests need another path.
config_soft() {
    CC=gcc CXX=g++ "$root/scripts/build.sh" "$root/build-soft" "${launcher[@]}" -DMARKS_WERROR=ON \
        -DMARKS_SOFT_EXTENDED=ON -DMARKS_BUILD_GUI=OFF -DMARKS_BUILD_BENCHMARKS=OFF
    run_ctest "$root/build-soft"
}

# qemu-user 7.2 does not run a forked child here (even a bare fork and _exit
# hangs), so the tests that fork a second process are left out.
config_aarch64() {
    "$root/scripts/build.sh" "$root/build-aarch64" "${launcher[@]}" -DMARKS_WERROR=ON \
        --toolchain "$root/cmake/aarch64-linux-gnu.cmake" \
        -DMARKS_BUILD_GUI=OFF -DMARKS_BUILD_BENCHMARKS=OFF
    run_ctest "$root/build-aarch64" --timeout 600 \
        -E '^(FileLock\.ALockHeldByAnotherProcessStopsASaveWithCode32|Permissions\..*|(Kinds/)?SpecialFile\..*)$'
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

# MinGW-w64 and Wine; GMP, MPFR and libjpeg are built for Windows the first time.
config_windows() {
    "$root/scripts/windows.sh" "$root/build-windows"
}

configs=("$@")
[ ${#configs[@]} -gt 0 ] || configs=(gcc clang soft aarch64 windows fuzz monkey)
for config in "${configs[@]}"; do
    echo "=== $config"
    "config_$config"
done
