#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: smoke.sh PROGRAM DATABASE OUTDIR
set -euo pipefail
program=$1
database=$2
outdir=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/lib/harness.sh
source "$here/../../scripts/lib/harness.sh"

work_folder
copy_program "$program" "$work"
cp "$database" "$work/Data.fmy"
session --bus

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export MARKS_SMOKE_SCREENSHOT="$outdir/smoke.png"
cd "$work"
/usr/bin/python3 "$here/smoke.py" "$work/marks" "$work/Data.fmy" 2>&1 | without_bus_noise
exit "${PIPESTATUS[0]}"
