#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: fuzz.sh [SECONDS]
# Builds the libFuzzer targets (fuzz/) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for SECONDS (default 1800) from
# its seeds in fuzz/corpus/<name>. Inputs found go to build-fuzz/corpus/<name>;
# a failing input is kept in build-fuzz/artifacts/ and ends the run with an
# error. Replay one with: build-fuzz/fuzz_<name> <file>
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-1800}
build=$root/build-fuzz
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/artifacts"
failed=0
for seeds in "$root"/fuzz/corpus/*/; do
    name=$(basename "$seeds")
    target=$build/fuzz_$name
    [ -x "$target" ] || { echo "fuzz: no target for $name"; failed=1; continue; }
    corpus=$build/corpus/$name
    mkdir -p "$corpus"
    log=$build/$name.log
    if "$target" "$corpus" "$seeds" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name-" >"$log" 2>&1; then
        status=passed
    else
        status=FAILED
        failed=1
        tail -n 60 "$log"
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "fuzz: $name $status, ${runs:-?} executions in ${seconds} s, corpus $(ls "$corpus" | wc -l) inputs"
done
exit "$failed"
