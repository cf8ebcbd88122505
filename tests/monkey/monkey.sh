#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: monkey.sh PROGRAM [SEED [ACTIONS [SECONDS]]]
# Runs PROGRAM (best a sanitized build) beside a copy of the sample database
# under its own Xvfb display with openbox, and lets monkey.py drive it at
# random. SEED defaults to the time; the run prints it, and the same seed
# replays the same actions. Logs go to $MONKEY_LOGS (default: a temporary
# directory, kept on failure).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/lib/harness.sh
source "$root/scripts/lib/harness.sh"
program=$1
seed=${2:-$(date +%s)}
actions=${3:-3000}
seconds=${4:-170}

work_folder
logs=${MONKEY_LOGS:-$work/logs}
mkdir -p "$logs"
mkdir -p "$work/program"
copy_program "$program" "$work/program"
cp "$root/examples/Data.fmy" "$work/program/Data.fmy"

session_logs=$logs session --wm 1024x768

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=suppressions=$here/lsan.supp
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if locale -a 2>/dev/null | grep -qi "^ru_RU\.utf-\?8$"; then
    export LC_ALL=ru_RU.UTF-8  # the comma as separator, as the program's users have it
else
    export LC_ALL=C.UTF-8
fi
echo "monkey: seed $seed, $actions actions, at most $seconds s"
if ! /usr/bin/python3 "$here/monkey.py" "$work/program/marks" "$seed" "$actions" "$seconds" "$logs"; then
    if [ -z "${MONKEY_LOGS:-}" ]; then
        keep_work=1
        keep_note="monkey: logs kept in $logs"
    fi
    tail -n 40 "$logs/program.log" || true
    echo "monkey: replay with: $0 $program $seed $actions $seconds"
    exit 1
fi
