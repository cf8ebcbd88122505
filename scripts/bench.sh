#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in Release and runs each; every one reports its
# operation as a ratio to a baseline measured in the same run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" bench
for bench in "$root"/build-bench/bench/*_bench; do
    echo "== $(basename "$bench")"
    "$bench" "$@"
done
