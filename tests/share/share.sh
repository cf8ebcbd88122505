#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage (as root): share.sh PROGRAM SAMPLE OUTDIR
# The program's folder on a school's file server, as a staff room keeps it: a
# Samba server of its own, bound to 127.0.0.1 alone, shares a folder with the
# program and its Data.fmy, writable ("marks") and read-only ("marks-ro");
# the share is mounted through smbnetfs and through gvfs's FUSE mount (in the
# session bus it needs), and through the kernel's CIFS client where the
# kernel has one; share_run.py starts copies of the program from each mount,
# as from different PCs, and from the server's own disk, and uses them end to
# end. Everything is stopped at the end. What the boxes said is written to
# OUTDIR/share-messages.txt.
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
outdir=$(realpath "$3")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/lib/harness.sh
source "$here/../../scripts/lib/harness.sh"
fail_label=share

[ "$(id -u)" = 0 ] || fail_now "run as root: FUSE and CIFS mounts, and a read-only bind mount"
# A network of its own: port 445 on a loopback that neither the machine's
# own Samba nor another run of this driver listens on.
if [ -z "${MARKS_SHARE_OWN_NETWORK:-}" ]; then
    MARKS_SHARE_OWN_NETWORK=1 exec unshare --net -- "$0" "$@"
fi
ip link set lo up
for tool in smbd smbclient smbnetfs gio fusermount unshare ip; do
    command -v "$tool" >/dev/null || fail_now "$tool is missing (scripts/packages.txt)"
done
gvfsd=/usr/libexec/gvfsd
gvfsd_fuse=/usr/libexec/gvfsd-fuse
[ -x "$gvfsd" ] && [ -x "$gvfsd_fuse" ] || fail_now "gvfs's daemons are missing"

work_folder marks-share
session --bus
mkdir -p "$outdir"

# --- the server ------------------------------------------------------------------
server=$work/server
folder=$server/marks
mkdir -p "$folder" "$server"/{private,lock,state,cache,pid,log}
copy_program "$program" "$folder"
chmod 0777 "$folder"
smb_conf=$server/smb.conf
cat >"$smb_conf" <<EOF
[global]
  interfaces = 127.0.0.1
  bind interfaces only = yes
  smb ports = 445
  disable netbios = yes
  server role = standalone server
  map to guest = Bad User
  private dir = $server/private
  lock directory = $server/lock
  state directory = $server/state
  cache directory = $server/cache
  pid directory = $server/pid
  ncalrpc dir = $server/state/ncalrpc
  log file = $server/log/smbd.log
  load printers = no
  printing = bsd
  printcap name = /dev/null
  # The program's own x bit reaches the clients as the archive attribute, so
  # that it can be started from the share (see the guide).
  store dos attributes = no
  map archive = yes
[marks]
  path = $folder
  read only = no
  guest ok = yes
  force user = root
[marks-ro]
  path = $folder
  read only = yes
  guest ok = yes
  force user = root
EOF
smbd_pid=$server/smbd.pid-of-driver
# share_run.py stops and starts the server itself, through these two.
cat >"$server/start" <<EOF
#!/bin/sh
smbd --foreground --no-process-group --debug-stdout --configfile=$smb_conf >>$server/log/foreground.log 2>&1 &
echo \$! >$smbd_pid
for i in \$(seq 100); do
    smbclient -N -s $smb_conf //127.0.0.1/marks -c ls >/dev/null 2>&1 && exit 0
    sleep 0.1
done
echo "smbd did not answer within 10 s" >&2
exit 1
EOF
cat >"$server/stop" <<EOF
#!/bin/sh
# The whole server, each client's process too, as when the machine goes down.
pkill -KILL -f "configfile=$smb_conf" || true
for i in \$(seq 50); do
    pgrep -f "configfile=$smb_conf" >/dev/null || exit 0
    sleep 0.1
done
exit 1
EOF
chmod +x "$server/start" "$server/stop"
on_exit "$server/stop"
"$server/start" || { cat "$server/log/foreground.log"; fail_now "smbd did not start"; }
pass "smbd on 127.0.0.1:445, shares marks and marks-ro"

mounts=(--mount "local=$folder")
read_only=()

# The server's own folder, read-only, for the same steps without a share.
mkdir -p "$work/mnt/local-ro"
mount --bind "$folder" "$work/mnt/local-ro"
on_exit umount -l "$work/mnt/local-ro"
mount -o remount,bind,ro "$work/mnt/local-ro"
read_only+=(--read-only "local=$work/mnt/local-ro")

# --- smbnetfs ----------------------------------------------------------------------
smbnetfs_home=$work/smbnetfs-home
mkdir -p "$smbnetfs_home/.smb" "$work/mnt/smbnetfs"
cp /etc/smbnetfs.conf "$smbnetfs_home/.smb/smbnetfs.conf"
: >"$smbnetfs_home/.smb/smbnetfs.auth"
: >"$smbnetfs_home/.smb/smbnetfs.host"
printf '[global]\n' >"$smbnetfs_home/.smb/smb.conf"
HOME=$smbnetfs_home smbnetfs "$work/mnt/smbnetfs" >"$work/smbnetfs.log" 2>&1
on_exit umount -l "$work/mnt/smbnetfs"
await 15 "the smbnetfs mount" test -e "$work/mnt/smbnetfs/127.0.0.1/marks/marks"
mounts+=(--mount "smbnetfs=$work/mnt/smbnetfs/127.0.0.1/marks")
read_only+=(--read-only "smbnetfs=$work/mnt/smbnetfs/127.0.0.1/marks-ro")
pass "smbnetfs mounts the share"

# --- gvfs --------------------------------------------------------------------------
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR/gvfs"
chmod 0700 "$XDG_RUNTIME_DIR"
"$gvfsd" --no-fuse >"$work/gvfsd.log" 2>&1 &
on_exit stop_process "$!"
"$gvfsd_fuse" "$XDG_RUNTIME_DIR/gvfs" -f >"$work/gvfsd-fuse.log" 2>&1 &
gvfs_fuse_pid=$!
on_exit stop_process "$gvfs_fuse_pid"
on_exit umount -l "$XDG_RUNTIME_DIR/gvfs"
await 15 "gvfs's FUSE mount" mountpoint -q "$XDG_RUNTIME_DIR/gvfs"
for share in marks marks-ro; do
    gio mount -a "smb://127.0.0.1/$share" >>"$work/gio.log" 2>&1 ||
        { cat "$work/gio.log"; fail_now "gio did not mount smb://127.0.0.1/$share"; }
done
gvfs_share() {
    echo "$XDG_RUNTIME_DIR/gvfs/smb-share:server=127.0.0.1,share=$1"
}
await 15 "the gvfs mount" test -e "$(gvfs_share marks)/marks"
mounts+=(--mount "gvfs=$(gvfs_share marks)")
read_only+=(--read-only "gvfs=$(gvfs_share marks-ro)")
pass "gvfs mounts the share (gvfsd-fuse)"

# --- the kernel's CIFS client --------------------------------------------------------
if grep -qw cifs /proc/filesystems || modprobe -q cifs 2>/dev/null; then
    mkdir -p "$work/mnt/cifs" "$work/mnt/cifs-ro"
    mount -t cifs //127.0.0.1/marks "$work/mnt/cifs" -o guest,vers=3.0,cache=strict
    on_exit umount -l "$work/mnt/cifs"
    mount -t cifs //127.0.0.1/marks-ro "$work/mnt/cifs-ro" -o guest,vers=3.0,cache=strict
    on_exit umount -l "$work/mnt/cifs-ro"
    mounts+=(--mount "cifs=$work/mnt/cifs")
    read_only+=(--read-only "cifs=$work/mnt/cifs-ro")
    pass "the kernel's CIFS client mounts the share"
else
    echo "NOTE: this kernel has no CIFS client (no cifs in /proc/filesystems, no module):" \
        "the kernel's mount is not tried here; smbnetfs and gvfs are"
fi

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
cd "$work"
/usr/bin/python3 -u "$here/share_run.py" --server "$folder" --sample "$sample" \
    --start-server "$server/start" --stop-server "$server/stop" \
    --messages "$outdir/share-messages.txt" "${mounts[@]}" "${read_only[@]}" 2>&1 |
    without_bus_noise
status=${PIPESTATUS[0]}
if [ "$status" != 0 ]; then
    tail -n 30 "$server/log/smbd.log" || true
    keep_work=1
    keep_note="the share's logs are in $work"
fi
exit "$status"
