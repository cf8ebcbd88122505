#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and starts it, with the sample database beside it the
# first time.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" run
[ -e "$root/build/Data.fmy" ] || cp "$root/examples/Data.fmy" "$root/build/Data.fmy"
exec "$root/build/marks"
