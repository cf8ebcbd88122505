#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: two-copies.sh PROGRAM DATABASE OUTDIR
# Two copies of the real program on one Data.fmy, each saving in turn, under
# Xvfb; the question before replacing the other's table is shot to
# OUTDIR/replace-question.png.
set -euo pipefail
program=$1
database=$2
outdir=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/lib/harness.sh
source "$here/../../scripts/lib/harness.sh"

work_folder
copy_program "$program" "$work"
session --bus

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
cd "$work"
/usr/bin/python3 -u "$here/two_copies.py" "$work/marks" "$database" \
    "$outdir/replace-question.png" 2>&1 | without_bus_noise
exit "${PIPESTATUS[0]}"
