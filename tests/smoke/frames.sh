#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: frames.sh PROGRAM DATABASE OUTDIR [SCALE]
# Runs the program under Xvfb with a window manager that draws frames
# (openbox), opens the district and map windows with the mouse as a user
# would, and checks each window's outer geometry as the window manager
# reports it: the client window's place and size with _NET_FRAME_EXTENTS
# round it. At SCALE 2 every figure doubles; as the frame is then not a
# whole number of logical pixels, each may be off by one logical pixel.
set -euo pipefail
program=$1
database=$2
outdir=$3
scale=${4:-1}

# shellcheck source=../../scripts/lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/harness.sh"
work_folder
copy_program "$program" "$work"
cp "$database" "$work/Data.fmy"

screen_width=$((1280 * scale))
screen_height=$((1024 * scale))
# On a desktop's session bus, as the program normally runs.
session --wm --bus "${screen_width}x${screen_height}"

cd "$work"
QT_SCALE_FACTOR=$scale ./marks >"$work/marks.log" 2>&1 &
marks_pid=$!
on_exit stop_process "$marks_pid"

# The client window of a top-level window by its title, once it is mapped.
visible() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 | grep .
}
window() {
    poll 30 visible "$1" >/dev/null || { cat "$work/marks.log" >&2; fail_now "no window $1"; }
    visible "$1"
}
gone() {
    ! visible "$1" >/dev/null
}

# Outer left, top, width and height of a window, frame included, in pixels.
outer() {
    local id=$1 extents left right top bottom x y width height
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
    IFS=', ' read -r left right top bottom <<<"${extents:-0, 0, 0, 0}"
    eval "$(xwininfo -id "$id" | awk '
        /Absolute upper-left X/ {print "x=" $4}
        /Absolute upper-left Y/ {print "y=" $4}
        /^ *Width:/ {print "width=" $2}
        /^ *Height:/ {print "height=" $2}')"
    echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

# The window manager and the program settle a window in a few steps; wait
# until two readings a little apart agree.
settled() {
    local id=$1 before="" now
    for _ in $(seq 1 50); do
        now=$(outer "$id")
        [ "$now" = "$before" ] && break
        before=$now
        sleep 0.2
    done
    echo "$now"
}

# Each figure scale times the logical one (see above for scales over 1).
tolerance=$((scale == 1 ? 0 : scale))
expect() {
    local name=$1 actual=$2 expected=$3
    read -r -a got <<<"$actual"
    read -r -a want <<<"$expected"
    for i in 0 1 2 3; do
        local difference=$((got[i] - want[i] * scale))
        if [ "${difference#-}" -gt "$tolerance" ]; then
            fail_later "$name outer geometry is ${actual}, wanted ${expected} at scale $scale"
            return
        fi
    done
    echo "PASS: $name outer geometry $actual"
}

# A click at a point of a window's client area given in the layout's pixels.
click() {
    xdotool mousemove --window "$1" $(($2 * scale + scale / 2)) $(($3 * scale + scale / 2))
    xdotool click 1
}

frame_of() {
    xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' '
}

form1=$(window Form1)
expect Form1 "$(settled "$form1")" "0 0 800 600"
IFS=',' read -r fl fr ft fb <<<"$(frame_of "$form1")"
[ $((fl + fr + ft + fb)) -gt 0 ] || fail_later "openbox drew no frame round Form1"

# Student averages, then the district window.
click "$form1" 135 482
sleep 0.5
click "$form1" 373 482
form2=$(window Form2)
expect Form2 "$(settled "$form2")" \
    "$(((1280 - 542) / 2)) $(((1024 - 396) / 2)) 542 396"

# The map: the picture's size with the frame round it, centred by that.
click "$form2" 445 329
form3=$(window Form3)
geometry3=$(settled "$form3")
IFS=',' read -r l r t b <<<"$(frame_of "$form3")"
width3=$((768 + (l + r) / scale))
height3=$((472 + (t + b) / scale))
expect Form3 "$geometry3" \
    "$(((1280 - width3) / 2)) $(((1024 - height3) / 2)) $width3 $height3"
import -window root "$outdir/frames-scale$scale.png"

wmctrl -c Form3
poll 5 gone Form3 || true
wmctrl -c Form2
poll 5 gone Form2 || true
expect "Form1 afterwards" "$(settled "$form1")" "0 0 800 600"

# "Выход" ends the program.
click "$form1" 743 482
ended() {
    ! kill -0 "$marks_pid" 2>/dev/null
}
if ! poll 10 ended; then
    fail_later "the program did not end after Выход"
else
    wait "$marks_pid" || fail_later "the program ended with code $?"
fi

checks_passed || { cat "$work/marks.log"; exit 1; }
echo "PASS: every window's outer geometry under openbox at scale $scale"
