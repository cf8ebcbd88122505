#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mapfile -t wanted < <(grep -v '^#' "$here/packages.txt" | sed '/^$/d')
missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# Packages named pkg:arch come from another architecture (the arm64
# libraries of the cross build), which dpkg must know first.
for package in "${missing[@]}"; do
    case "$package" in
        *:*)
            arch=${package##*:}
            if [ "$arch" != "$(dpkg --print-architecture)" ] &&
                ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
                "${sudo[@]}" dpkg --add-architecture "$arch"
            fi
            ;;
    esac
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    # Services that come with a package (Samba's smbd on port 445) are not
    # started: the tests start their own, bound to 127.0.0.1 alone.
    policy=/usr/sbin/policy-rc.d
    made_policy=0
    if [ ! -e "$policy" ]; then
        printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee "$policy" >/dev/null
        "${sudo[@]}" chmod 0755 "$policy"
        made_policy=1
    fi
    status=0
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" || status=$?
    [ "$made_policy" = 0 ] || "${sudo[@]}" rm -f "$policy"
    [ "$status" = 0 ] || exit "$status"
fi
# The Russian locale, whose decimal separator is the comma, for trying the
# program and for the tests that switch separators.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
    "${sudo[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
