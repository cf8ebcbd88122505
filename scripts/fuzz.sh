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
# One target for its time; its line of the summary goes to NAME.result.
fuzz_one() {
    local name=$1 seeds=$2 target corpus log status runs
    target=$build/fuzz_$name
    log=$build/$name.log
    if [ ! -x "$target" ]; then
        echo "fuzz: no target for $name" >"$build/$name.result"
        return 1
    fi
    corpus=$build/corpus/$name
    mkdir -p "$corpus"
    if "$target" "$corpus" "$seeds" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name-" >"$log" 2>&1; then
        status=passed
    else
        status=FAILED
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "fuzz: $name $status, ${runs:-?} executions in ${seconds} s, corpus $(ls "$corpus" | wc -l) inputs" \
        >"$build/$name.result"
    [ "$status" = passed ]
}

# The targets run side by side: each is one process bound by its time, so
# that the whole run takes one target's time on a machine of any size.
names=()
pids=()
for seeds in "$root"/fuzz/corpus/*/; do
    name=$(basename "$seeds")
    names+=("$name")
    fuzz_one "$name" "$seeds" &
    pids+=($!)
done
failed=0
for index in "${!names[@]}"; do
    name=${names[$index]}
    if ! wait "${pids[$index]}"; then
        failed=1
        [ ! -f "$build/$name.log" ] || tail -n 60 "$build/$name.log"
    fi
    cat "$build/$name.result"
done
exit "$failed"
