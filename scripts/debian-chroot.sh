#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian chroots the packages are built and tried in, made by mmdebstrap
# from this machine's own archive and kept in /var/cache/marks-chroots (or
# $MARKS_CHROOTS), one per release, kind and day:
#   build  build-essential, debhelper, the build dependencies debian/control
#          names, lintian and ccache
#   test   a minimal system with Xvfb, D-Bus and the accessibility bus that
#          the end-to-end run drives the program through; no Qt
#   sysroot  the C library, GCC's C++ library and the -dev packages of the
#          libraries the portable build may take from the system
#          (packaging/linux-system-libraries) and links in (GMP, MPFR), for
#          this machine's clang to build against; its absolute links made
#          relative, so that nothing in it points out of it
# One of another day, or made with other options or packages (for build,
# another debian/control), is made anew and the old one removed: the archive
# moves on, and yesterday's package lists name files it may have dropped.
#
# Usage (as root): debian-chroot.sh KIND RELEASE   prints the chroot's folder
# Sourced, it gives:
#   debian_releases          the codenames in packaging/debian-releases
#   chroot_open KIND RELEASE sets chroot_dir to a throw-away overlay of that
#                            chroot, with /proc, /sys, /dev and a package
#                            cache of the release mounted in it
#   chroot_close             takes all that away again
#   in_chroot COMMAND...     runs COMMAND in it as root, in a clean
#                            environment, apt asking nothing
#   chroot_install_needs PATH...
#                            installs there the packages of the system
#                            libraries the portable build's ELF files under
#                            PATH need (scripts/elf_floor.py --depends),
#                            failing with the check
set -euo pipefail

marks_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
marks_chroots=${MARKS_CHROOTS:-/var/cache/marks-chroots}

# The sysroot's packages: the C and C++ libraries', those the program links in,
# and the -dev package of each library on the list of those taken from the
# system (its third column).
sysroot_packages() {
    {
        # AT-SPI's headers alone: Qt's accessibility bridge speaks D-Bus itself.
        echo libc6-dev libstdc++-10-dev libgmp-dev libmpfr-dev libgtest-dev libgmock-dev libatspi2.0-dev
        grep -v -e '^#' -e '^[[:space:]]*$' "$marks_root/packaging/linux-system-libraries" |
            awk '$3 != "-" {print $3}'
    } | tr ' ' '\n' | sed '/^$/d' | sort -u | paste -sd,
}

debian_releases() {
    grep -v -e '^#' -e '^[[:space:]]*$' "$marks_root/packaging/debian-releases"
}

chroot_base() {
    local kind=$1 release=$2 key day base lock mirror started
    local options=(--variant=minbase --components=main --skip=cleanup/apt/lists --dpkgopt=force-unsafe-io)
    local recipe=()
    case "$kind" in
        build)
            # apt reads the build dependencies from the source's own control file.
            options+=(--include=build-essential,lintian,ccache
                --customize-hook='mkdir -p "$1/tmp/source/debian"'
                --customize-hook="copy-in $marks_root/debian/control $marks_root/debian/changelog /tmp/source/debian"
                --customize-hook='chroot "$1" apt-get build-dep -y -q --no-install-recommends /tmp/source'
                --customize-hook='rm -rf "$1/tmp/source"')
            recipe=("$marks_root/debian/control")
            ;;
        test)
            options+=(--include=xvfb,xauth,dbus,at-spi2-core,python3-pyatspi)
            ;;
        sysroot)
            options+=(--include="$(sysroot_packages)"
                --customize-hook="$marks_root/scripts/lib/sysroot-hook.sh \"\$1\"")
            recipe=("$marks_root/packaging/linux-system-libraries" "$marks_root/scripts/lib/sysroot-hook.sh")
            ;;
        *)
            echo "debian-chroot.sh: the kind is build, test or sysroot, not '$kind'" >&2
            return 2
            ;;
    esac
    # Keyed by what goes into it, wherever the sources are.
    key=$({
        printf '%s\n' "${options[@]//"$marks_root"/}"
        cat "${recipe[@]}" /dev/null
    } | sha256sum | cut -c1-12)
    day=$(date -u +%Y%m%d)
    base=$marks_chroots/$release-$kind-$day-$key
    if [ ! -f "$base/.complete" ]; then
        mkdir -p "$marks_chroots"
        # Two runs at once make it once.
        exec {lock}>"$marks_chroots/$release-$kind.lock"
        flock "$lock"
        if [ ! -f "$base/.complete" ]; then
            rm -rf --one-file-system "$marks_chroots/$release-$kind-"*
            mirror=$("$marks_root/scripts/apt-sources.sh" mirror)
            [ -n "$mirror" ] || {
                echo "debian-chroot.sh: no Debian archive in this machine's apt sources" >&2
                return 1
            }
            started=$(date +%s)
            if ! mmdebstrap --quiet "${options[@]}" "$release" "$base.new" \
                "deb $mirror $release main" "deb $mirror $release-updates main" \
                >"$base.log" 2>&1; then
                cat "$base.log" >&2
                rm -rf --one-file-system "$base.new"
                return 1
            fi
            touch "$base.new/.complete"
            mv "$base.new" "$base"
            rm -f "$base.log"
            echo "made the $kind chroot of $release in $(($(date +%s) - started)) s" >&2
        fi
        exec {lock}>&-
    fi
    echo "$base"
}

# debian_package DIR RELEASE: the package in DIR built for RELEASE, told by
# the release's entry on top of its changelog.
debian_package() {
    local deb top
    for deb in "$1"/marks_*~deb*u1_*.deb; do
        [ -f "$deb" ] || continue
        top=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/marks/changelog.Debian.gz |
            zcat | sed -n 1p)
        if [[ $top == "marks ($(dpkg-deb -f "$deb" Version)) $2;"* ]]; then
            echo "$deb"
            return 0
        fi
    done
    echo "no package for $2 in $1" >&2
    return 1
}

chroot_mounts=()
chroot_scratch=""
chroot_dir=""

chroot_open() {
    local kind=$1 release=$2 base mount
    base=$(chroot_base "$kind" "$release")
    chroot_scratch=$(mktemp -d "/var/tmp/marks-$release-$kind.XXXXXX")
    chroot_dir=$chroot_scratch/root
    mkdir -p "$chroot_dir" "$chroot_scratch/upper" "$chroot_scratch/work"
    if mount -t overlay overlay -o "lowerdir=$base,upperdir=$chroot_scratch/upper,workdir=$chroot_scratch/work" \
        "$chroot_dir" 2>/dev/null; then
        chroot_mounts+=("$chroot_dir")
    else
        # Where overlays cannot be mounted, a copy does the same, slower.
        cp -a "$base/." "$chroot_dir/"
    fi
    # Every user of the chroot must be able to enter it.
    chmod 755 "$chroot_scratch" "$chroot_dir"
    for mount in proc sys dev dev/pts; do
        mount --bind "/$mount" "$chroot_dir/$mount"
        chroot_mounts+=("$chroot_dir/$mount")
    done
    # Downloaded packages are kept for the next run of the same release.
    mkdir -p "$marks_chroots/apt-$release/partial"
    mount --bind "$marks_chroots/apt-$release" "$chroot_dir/var/cache/apt/archives"
    chroot_mounts+=("$chroot_dir/var/cache/apt/archives")
}

in_chroot() {
    chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}

chroot_install_needs() {
    local depends needed
    depends=$(/usr/bin/python3 "$marks_root/scripts/elf_floor.py" --depends "$@") || return 1
    mapfile -t needed < <(tr ',' '\n' <<<"$depends" | sed -e 's/(.*)//' -e 's/[[:space:]]//g' | sed '/^$/d')
    in_chroot apt-get install -y -qq --no-install-recommends "${needed[@]}" >/dev/null
    echo "installed ${needed[*]}"
}

chroot_close() {
    local i
    for ((i = ${#chroot_mounts[@]} - 1; i >= 0; i--)); do
        umount "${chroot_mounts[i]}" 2>/dev/null || umount -l "${chroot_mounts[i]}" || true
    done
    chroot_mounts=()
    [ -z "$chroot_scratch" ] || rm -rf --one-file-system "$chroot_scratch"
    chroot_scratch=""
    chroot_dir=""
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    [ $# -eq 2 ] || {
        echo "usage: debian-chroot.sh build|test|sysroot RELEASE" >&2
        exit 2
    }
    [ "$(id -u)" -eq 0 ] || {
        echo "debian-chroot.sh: run as root" >&2
        exit 2
    }
    chroot_base "$1" "$2"
fi
