#!/usr/bin/env bash
# Builds and runs every test: once as released, once under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)

"$root/scripts/build.sh" "$root/build-tests"
ctest --test-dir "$root/build-tests" --output-on-failure --parallel "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$root/scripts/build.sh" "$root/build-sanitize" -DMARKS_SANITIZE=ON -DMARKS_BUILD_BENCHMARKS=OFF
ctest --test-dir "$root/build-sanitize" --output-on-failure --parallel "$jobs"

# --- Fuzzing and the monkey, each bounded (about 4 and 3 minutes) ---------
# Longer fuzzing: scripts/fuzz.sh [SECONDS]. The monkey's seed is printed;
# the same seed replays its actions.
"$root/scripts/fuzz.sh" 60
"$root/tests/monkey/monkey.sh" "$root/build-sanitize/marks" "${MONKEY_SEED:-$(date +%s)}" 3000 170
