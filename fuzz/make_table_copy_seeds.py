#!/usr/bin/env python3
"""Writes the damaged Paradox tables of the seed corpus of fuzz_table_copy: the sound table
paradox_three_rows (a header of 2 KB, then one data block of 2 KB holding three records) with one
field of its header or of its data block changed, each a damage that once kept pxlib reading or
made it write past a value. Two seeds are pxlib's own: paradox_emptied is paradox_three_rows with
its three records deleted by pxlib (its data block left empty in the chain), and
paradox_emptied_first_block a table of 73 such records, 72 to a block, whose first 72 pxlib
deleted.

    fuzz/make_table_copy_seeds.py [folder]   (default: fuzz/corpus/fuzz_table_copy)
"""
import os
import struct
import sys

RECORD_COUNT = 0x06
BLOCK_COUNT = 0x0C
FIRST_BLOCK = 0x0E
FIELD_COUNT = 0x21
FIRST_FIELD_SIZE = 0x78 + 1  # the field sizes follow the data header
SECOND_FIELD_SIZE = 0x78 + 3  # the Number field
DATA_HEADER_KEY = 0x5C
BLOCK = 0x800  # where the first data block starts
NEXT_BLOCK = BLOCK + 0
LAST_RECORD = BLOCK + 4


def word(at, value):
    return [(at, struct.pack("<H", value))]


def long(at, value):
    return [(at, struct.pack("<I", value))]


SEEDS = {
    "paradox_chain_loop": word(NEXT_BLOCK, 1),
    "paradox_block_past_blocks": word(FIRST_BLOCK, 9),
    "paradox_block_past_file": word(BLOCK_COUNT, 2) + word(FIRST_BLOCK, 2),
    "paradox_records_past_blocks": long(RECORD_COUNT, 0x7FFFFFFF),
    "paradox_block_overfull": word(LAST_RECORD, 0xFFFF),
    "paradox_fields_past_header": word(FIELD_COUNT, 0xFFFF),
    # 4 bytes taken from the Alpha field, so that the record keeps its size.
    "paradox_wide_number": [(FIRST_FIELD_SIZE, bytes([8])), (SECOND_FIELD_SIZE, bytes([12]))],
    # One field left, a BCD number of 1 decimal over bytes whose first gives others.
    "paradox_bcd_other_decimals": word(FIELD_COUNT, 1) + [(FIRST_FIELD_SIZE - 1, bytes([0x17, 1]))],
    "paradox_encrypted": long(DATA_HEADER_KEY, 0x12345678),
    "paradox_encrypted_chain": long(DATA_HEADER_KEY, 0x12345678) + word(BLOCK_COUNT, 40),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "corpus", "fuzz_table_copy")
    with open(os.path.join(folder, "paradox_three_rows"), "rb") as f:
        sound = f.read()
    for name, changes in SEEDS.items():
        data = bytearray(sound)
        for at, value in changes:
            data[at:at + len(value)] = value
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes(data))


if __name__ == "__main__":
    main()
