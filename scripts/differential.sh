#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The long comparison of the software extended format with the x87 unit:
# every operation on 10 million random operands (or the count given), bit
# for bit. x86-64 only.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" bench
"$root/build-bench/tools/extended_differential" "$@"
