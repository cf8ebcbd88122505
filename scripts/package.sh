#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: scripts/package.sh [BUILDDIR [CMAKE-ARGUMENTS...]]
# Builds the program as Debian builds its packages (dpkg-buildflags with every
# hardening flag) and makes, in BUILDDIR (build-package by default):
#   marks_VERSION-1~debNu1_ARCH.deb         the Debian package for Debian N
#                                           (system layout), one for each
#                                           release in packaging/debian-releases,
#                                           each built in a chroot of its
#                                           release (scripts/debian-packages.sh,
#                                           as root or through sudo)
#   marks-VERSION-linux-PROCESSOR.tar.gz    the portable folder (folder layout)
#   marks-VERSION-linux-PROCESSOR-bundled.tar.gz
#                                           the folder with Qt and the libraries
#                                           a desktop may lack copied in
#   marks-VERSION-windows-x86_64.zip        the Windows folder
#   marks-VERSION-windows-x86_64-setup.exe  the Windows installer
#                                           (scripts/win32-release.sh)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-package}")
shift || true
"$root/scripts/deps.sh"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
# CMake reads no CPPFLAGS; the fortified functions need them with the rest.
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# The flags are Debian's alone: no build type adds its own (CMakePresets.json).
configure() {
    (cd "$root" && cmake --preset package -B "$dir" "${launcher[@]}" "$@" >/dev/null)
}

rm -rf "$dir"/marks_*.deb "$dir"/marks_*.build.log "$dir"/marks_*.shots "$dir"/marks-*.tar.gz "$dir"/marks-*-windows-* \
    "$dir/bundle"
MARKS_CMAKE_ARGUMENTS="$*" "$root/scripts/debian-packages.sh" "$dir"
configure -DMARKS_INSTALL_LAYOUT=folder "$@"
cmake --build "$dir" --parallel "$(nproc)"
(cd "$dir" && cpack -G TGZ >/dev/null)

# The bundled folder: Qt, its plugins and every library not found on any
# desktop Linux come along in lib/ and plugins/, found through RUNPATH
# ($ORIGIN) and qt.conf. The C library, the C++ run-time, OpenGL and the X and
# font libraries stay the system's: they must match the system's drivers and
# configuration.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
name=marks-$version-linux-$(uname -m)-bundled
stage=$dir/bundle/$name
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS)
cmake --install "$dir" --prefix "$stage" --strip >/dev/null
mkdir -p "$stage/lib" "$stage/plugins/platforms" "$stage/plugins/imageformats" "$stage/plugins/printsupport"
cp "$qt_plugins/platforms/libqxcb.so" "$stage/plugins/platforms/"
cp "$qt_plugins/imageformats/libqjpeg.so" "$stage/plugins/imageformats/"
# Printing to the system's CUPS queues.
cp "$qt_plugins/printsupport/libcupsprintersupport.so" "$stage/plugins/printsupport/"
system_library='^(linux-vdso|ld-linux.*|libc|libm|libdl|libpthread|librt|libresolv|libstdc\+\+|libgcc_s|libGL.*|libEGL|libOpenGL|libdrm|libX11|libX11-xcb|libxcb|libXau|libXdmcp|libICE|libSM|libfontconfig|libfreetype|libexpat|libz|libdbus-1|libsystemd|libglib-2\.0|libpcre2-8|libgcrypt|libgpg-error|liblzma|libzstd|liblz4|libcap|libuuid|libbsd|libmd)\.so'
# The Debian package a library comes from. With /usr merged, dpkg knows some
# libraries by their /lib path, others by their /usr/lib one.
owner() {
    local real candidate
    real=$(realpath "$1")
    for candidate in "$real" "${real#/usr}" "$1" "${1#/usr}"; do
        if dpkg -S "$candidate" >/dev/null 2>&1; then
            dpkg -S "$candidate" | head -1 | cut -d: -f1
            return
        fi
    done
    echo "package.sh: no package owns $1" >&2
    return 1
}
# Each copied library with its Debian package's copyright file.
mkdir -p "$stage/licences"
ldd "$stage/marks" "$stage/libmarks_workbook.so" "$stage"/plugins/*/*.so | awk '$2 == "=>" && $3 ~ /^\// {print $1, $3}' | sort -u |
    while read -r soname path; do
        [[ $soname =~ $system_library ]] && continue
        cp -L "$path" "$stage/lib/$soname"
        package=$(owner "$path")
        cp "/usr/share/doc/$package/copyright" "$stage/licences/$package.copyright"
    done
patchelf --set-rpath '$ORIGIN/lib' "$stage/marks"
patchelf --set-rpath '$ORIGIN/lib' "$stage/libmarks_workbook.so"
for library in "$stage"/lib/*.so*; do
    patchelf --set-rpath '$ORIGIN' "$library"
done
for plugin in "$stage"/plugins/*/*.so; do
    patchelf --set-rpath '$ORIGIN/../../lib' "$plugin"
done
# Qt's Russian texts for its own dialogs (qtbase holds all the program uses).
mkdir -p "$stage/translations"
cp "$(qtpaths6 --query QT_INSTALL_TRANSLATIONS)/qtbase_ru.qm" "$stage/translations/"
cp /usr/share/doc/qt6-translations-l10n/copyright "$stage/licences/qt6-translations-l10n.copyright"
printf '[Paths]\nPrefix=.\nPlugins=plugins\nTranslations=translations\n' >"$stage/qt.conf"
glibc=$(objdump -T "$stage/marks" "$stage/libmarks_workbook.so" "$stage"/lib/* "$stage"/plugins/*/*.so |
    grep -o 'GLIBC_[0-9.]*' | sort -u -V | tail -1)
glibcxx=$(objdump -T "$stage/marks" "$stage/libmarks_workbook.so" "$stage"/lib/* "$stage"/plugins/*/*.so |
    grep -o 'GLIBCXX_[0-9.]*' | sort -u -V | tail -1)
cat >>"$stage/README.txt" <<NOTE

This bundled folder
-------------------

This folder brings Qt $(qtpaths6 --query QT_VERSION), its Russian texts and the libraries a desktop
may lack with it (lib/, plugins/ and translations/), so no Qt needs to be
installed; licences/ holds their Debian copyright files. It needs a 64-bit Linux
with the C library ${glibc#GLIBC_} or later and the C++ library of GCC 12 or later
(symbol version $glibcxx), and an X11 desktop (or XWayland) with the OpenGL,
X, D-Bus, GLib and font libraries every desktop has; on Debian they come in
the packages libgl1 libegl1 libopengl0 libx11-xcb1 libice6 libsm6
libfontconfig1 libdbus-1-3 libglib2.0-0 (libglib2.0-0t64 on Debian 13). It
is tried on fresh Debian 12 and Debian 13 systems without Qt.
NOTE
tar -C "$dir/bundle" --owner=0 --group=0 --numeric-owner -czf "$dir/$name.tar.gz" "$name"

# Debian's flags are for Linux: the Windows build takes its own.
# They carry the guide this build made, pictures and all.
env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS MARKS_GUIDE_DIR="$dir/docs/guide/html" \
    "$root/scripts/win32-release.sh" "$dir"
ls "$dir"/marks_*.deb "$dir"/marks-*.tar.gz "$dir"/marks-*-windows-*
