#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Marks a Windows program file to be run from the paging file when it is
started from the network or from a removable disk: the loader then reads it
whole at the start, and a server gone away later cannot take the running
program with it. GNU ld has no switch for these two flags.

Usage: run-from-swap.py PROGRAM.exe"""
import sys

import pefile


def main():
    path = sys.argv[1]
    pe = pefile.PE(path, fast_load=True)
    flags = (pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_NET_RUN_FROM_SWAP"]
             | pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP"])
    if pe.FILE_HEADER.Characteristics & flags == flags:
        return
    pe.FILE_HEADER.Characteristics |= flags
    pe.OPTIONAL_HEADER.CheckSum = pe.generate_checksum()
    data = pe.write()
    pe.close()
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
