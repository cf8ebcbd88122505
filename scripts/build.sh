#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: scripts/build.sh PRESET [CMAKE-ARGUMENTS...]
# Configures one of the configurations CMakePresets.json names, in its own
# folder, and builds it; more arguments go to cmake.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${1:?usage: build.sh PRESET [CMAKE-ARGUMENTS...]}
shift
cd "$root"
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" --parallel "$(nproc)"
