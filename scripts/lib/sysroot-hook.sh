#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# sysroot-hook.sh ROOT: makes a Debian root fit to build the portable program
# against (scripts/debian-chroot.sh sysroot):
# - every absolute symbolic link under ROOT made relative, so that a compiler
#   or linker given ROOT as its sysroot follows a library's link into ROOT,
#   not into the machine it runs on;
# - GCC's C++ library told that the C library has no pthread_cond_clockwait,
#   pthread_mutex_clocklock and pthread_rwlock_clock*, which glibc 2.30
#   brought: its headers then wait as they do on glibc 2.28 (a steady-clock
#   wait through the real-time clock), and the program runs there.
set -eu
root=$(realpath "$1")
find "$root" -xdev -type l -lname '/*' | while read -r link; do
    target=$(readlink "$link")
    dir=$(dirname "$link")
    ln -sfn "$(realpath -m --relative-to="$dir" "$root$target")" "$link"
done
for config in "$root"/usr/include/x86_64-linux-gnu/c++/*/bits/c++config.h; do
    sed -i -E 's@^#define (_GLIBCXX_USE_PTHREAD_(COND_CLOCKWAIT|MUTEX_CLOCKLOCK|RWLOCK_CLOCKLOCK)) 1$@/* \1: not in glibc 2.28 */@' "$config"
    ! grep -qE '^#define _GLIBCXX_USE_PTHREAD_(COND_CLOCKWAIT|MUTEX_CLOCKLOCK|RWLOCK_CLOCKLOCK) ' "$config"
done
