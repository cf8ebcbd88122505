#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: scripts/debian-packages.sh OUTDIR [RELEASE...]
# Builds the Debian package (debian/, dpkg-buildpackage) for each release in
# packaging/debian-releases, or for those named, each in a throw-away overlay
# of a clean chroot of that release (scripts/debian-chroot.sh), so that each
# depends on its own release's libraries. Named as Debian names a package
# rebuilt for a stable release, marks_1.0-1~deb12u1_amd64.deb for Debian 12,
# marks_1.0-1~deb13u1_amd64.deb for Debian 13, they go to OUTDIR, each with
# the pictures its guide was made of beside it (marks_..._amd64.shots).
# Runs as root (through sudo when not). MARKS_CMAKE_ARGUMENTS passes more
# to CMake, for instance -DMARKS_WERROR=ON.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:?usage: debian-packages.sh OUTDIR [RELEASE...]}")
shift
if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=MARKS_CMAKE_ARGUMENTS,MARKS_CHROOTS "$0" "$out" "$@"
fi
# shellcheck source=lib/harness.sh
source "$root/scripts/lib/harness.sh"
source "$root/scripts/debian-chroot.sh"
releases=("$@")
[ ${#releases[@]} -gt 0 ] || mapfile -t releases < <(debian_releases)

changelog=$root/debian/changelog
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
upstream=${version%-*}
maintainer=$(dpkg-parsechangelog -l "$changelog" -S Maintainer)
# The release's entry is dated by the commit it is built from, which is later
# than the entry it follows, and the same at every build of that commit.
date=$(git -C "$root" log -1 --format=%cD 2>/dev/null || date -R)
arch=$(dpkg --print-architecture)

# The sources as git knows them, with what is changed and not yet committed,
# and nothing ignored (no build folders).
source_tar=$(mktemp /var/tmp/marks-source.XXXXXX)
on_exit chroot_close
on_exit rm -f "$source_tar"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf "$source_tar")

mkdir -p "$out"
for release in "${releases[@]}"; do
    began=$(date +%s)
    chroot_open build "$release"
    made=$(date +%s)
    number=$(. "$chroot_dir/etc/os-release" && echo "${VERSION_ID:-}")
    [ -n "$number" ] || {
        echo "debian-packages.sh: $release has no version number yet: not a stable release" >&2
        exit 1
    }
    release_version=$version~deb${number}u1
    tree=$chroot_dir/build/marks-$upstream
    mkdir -p "$tree"
    tar -xf "$source_tar" -C "$tree"
    # The release's own entry on top, as a rebuild for it carries.
    {
        printf 'marks (%s) %s; urgency=medium\n\n' "$release_version" "$release"
        printf '  * Built for Debian %s (%s).\n\n' "$number" "$release"
        printf ' -- %s  %s\n\n' "$maintainer" "$date"
        cat "$changelog"
    } >"$tree/debian/changelog"
    # A compiler cache of the release's own, kept between runs.
    mkdir -p "$marks_chroots/ccache-$release" "$chroot_dir/var/cache/ccache"
    mount --bind "$marks_chroots/ccache-$release" "$chroot_dir/var/cache/ccache"
    chroot_mounts+=("$chroot_dir/var/cache/ccache")
    log=$out/marks_${release_version}_$arch.build.log
    if ! chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        HOME=/root DEB_BUILD_OPTIONS="parallel=$(nproc) noddebs" \
        MARKS_CMAKE_ARGUMENTS="${MARKS_CMAKE_ARGUMENTS:-}" \
        CCACHE_DIR=/var/cache/ccache CCACHE_BASEDIR=/build CCACHE_MAXSIZE=2G \
        CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache \
        sh -c "cd /build/marks-$upstream && dpkg-buildpackage -b -uc -us" >"$log" 2>&1; then
        tail -40 "$log"
        echo "debian-packages.sh: the build for $release failed; the whole log is $log" >&2
        exit 1
    fi
    deb=marks_${release_version}_$arch.deb
    # Only this version's package for the release.
    rm -f "$out"/marks_*~deb"${number}"u1_"$arch".deb
    cp "$chroot_dir/build/$deb" "$out/$deb"
    # The pictures the build took for its guide, to hold the package's against.
    shots=$tree/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/docs/guide/shots
    rm -rf "$out/marks_${release_version}_$arch.shots"
    [ ! -d "$shots" ] || cp -r "$shots" "$out/marks_${release_version}_$arch.shots"
    chroot_close
    echo "$deb: chroot $((made - began)) s, build $(($(date +%s) - made)) s"
done
