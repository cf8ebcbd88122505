// SPDX-License-Identifier: GPL-3.0-or-later
// A library for LibraryFileTest to load, whole and cut short.
extern "C" int marks_sample_answer() {
    return 42;
}
