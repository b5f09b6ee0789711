#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_gazetteer_dbf: a sound dBase table of three places (a text,
two numbers, a date and a flag per record, the second record deleted), then that table with its
header claiming more than the file holds, a record cut, a field wider than its record, no field,
and a record length of zero.

    fuzz/make_gazetteer_dbf_seeds.py [folder]   (default: fuzz/corpus/fuzz_gazetteer_dbf)
"""
import os
import struct
import sys

FIELDS = [(b"NAME", b"C", 20, 0), (b"LAT", b"N", 10, 5), (b"LON", b"F", 11, 5),
          (b"SEEN", b"D", 8, 0), (b"OK", b"L", 1, 0)]
PLACES = [(b" ", b"Lyon", 45.74846, 4.84671, b"20240131", b"T"),
          (b"*", b"Gone", 1.0, 2.0, b"20000101", b"F"),
          (b" ", b"Lyons", 41.81337, -87.81811, b"        ", b"?")]


def table(fields, places, count=None, record_length=None):
    length = 1 + sum(size for _, _, size, _ in fields)
    if record_length is None:
        record_length = length
    header_length = 32 + 32 * len(fields) + 1
    out = struct.pack("<BBBBIHH", 3, 124, 1, 31,
                      len(places) if count is None else count, header_length, record_length)
    out += b"\0" * 20
    for name, kind, size, decimals in fields:
        out += name.ljust(11, b"\0") + kind + b"\0" * 4 + bytes([size, decimals]) + b"\0" * 14
    out += b"\r"
    for flag, name, lat, lon, seen, ok in places:
        out += flag + name.ljust(20) + (b"%10.5f" % lat) + (b"%11.5f" % lon) + seen + ok
    return out + b"\x1a"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "corpus", "fuzz_gazetteer_dbf")
    os.makedirs(folder, exist_ok=True)
    sound = table(FIELDS, PLACES)
    record_length = 1 + sum(size for _, _, size, _ in FIELDS)
    seeds = {
        "dbf_three_places": sound,
        "dbf_claims_ten_million": table(FIELDS, PLACES, count=10_000_000),
        "dbf_claims_most_an_int_holds": table(FIELDS, PLACES, count=0x7FFFFFFF),
        "dbf_last_record_cut": sound[:len(sound) - 1 - record_length // 2],
        "dbf_field_wider_than_record": table(FIELDS, PLACES, record_length=record_length - 5),
        "dbf_no_field": table([], []),
        "dbf_record_length_zero": table(FIELDS, [], count=1000, record_length=0),
        "dbf_header_alone": sound[:32],
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
