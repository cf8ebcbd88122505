/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Read before every file of the portable build. glibc 2.29 gave exp, exp2,
   log, log2 and pow new versions (faster, without the old error handling
   through matherr); the old ones are still in every libm, so the build asks
   for those and runs on glibc 2.28. */
#ifndef MARKS_LINUX_PORTABLE_GLIBC_H
#define MARKS_LINUX_PORTABLE_GLIBC_H
#if defined(__x86_64__) && !defined(__ASSEMBLER__)
__asm__(".symver exp,exp@GLIBC_2.2.5");
__asm__(".symver exp2,exp2@GLIBC_2.2.5");
__asm__(".symver log,log@GLIBC_2.2.5");
__asm__(".symver log2,log2@GLIBC_2.2.5");
__asm__(".symver pow,pow@GLIBC_2.2.5");
#endif
#endif
