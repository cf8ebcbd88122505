# SPDX-License-Identifier: GPL-3.0-or-later
# The portable Linux build: this machine's clang against a sysroot of the
# oldest Debian the archive serves (MARKS_SYSROOT, made by
# scripts/debian-chroot.sh sysroot), so that the C library, GCC's C++ library
# and every -dev library are that release's. The C++ library and libgcc are
# linked in; libm's functions that glibc 2.29 gave new versions are taken at
# their old ones (linux-portable-glibc.h), so nothing needs more than glibc
# 2.28. The result runs here too, so this is not a cross build: Qt makes its
# own tools and the tests run as they are.
if(NOT MARKS_SYSROOT)
    set(MARKS_SYSROOT "$ENV{MARKS_SYSROOT}")
endif()
if(NOT IS_DIRECTORY "${MARKS_SYSROOT}/usr/include")
    message(FATAL_ERROR "MARKS_SYSROOT (${MARKS_SYSROOT}) is not a sysroot")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MARKS_SYSROOT)
set(CMAKE_SYSROOT "${MARKS_SYSROOT}")

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET x86_64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET x86_64-linux-gnu)

set(marks_portable_floor "-include ${CMAKE_CURRENT_LIST_DIR}/linux-portable-glibc.h")
set(CMAKE_C_FLAGS_INIT "${marks_portable_floor}")
set(CMAKE_CXX_FLAGS_INIT "${marks_portable_floor}")
set(marks_portable_link "-static-libstdc++ -static-libgcc -Wl,--as-needed")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${marks_portable_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${marks_portable_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${marks_portable_link}")

# Headers and libraries from the sysroot alone; programs and CMake packages
# (Qt's, built against it) from here too.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${MARKS_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${MARKS_SYSROOT}/usr/lib/x86_64-linux-gnu/pkgconfig:${MARKS_SYSROOT}/usr/share/pkgconfig")
