#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_gazetteer_search: gazetteer tables of places with a field
named ROWID of numbers that repeat and of texts, searched in the file through its index, in a
working copy, through a view and as a dBase table, with a place without a name, a table
larger than its bound of places and working copies larger than their bound of bytes.

    fuzz/make_gazetteer_search_seeds.py [folder]   (default: fuzz/corpus/fuzz_gazetteer_search)
"""
import os
import struct
import sys

TABLE, VIEW, DBASE = 0, 1, 2
# Indexes of the target's own names and types.
ROWID, OID, PLACE_KEY, SORT_NAME = 1, 3, 4, 5
NO_TYPE, TEXT, INTEGER, REAL = 0, 1, 2, 3


def named(name):
    return bytes([255, len(name)]) + name


def text(value):
    return bytes([3, 0, 0, len(value)]) + value


def number(value, kind=1):
    return bytes([kind]) + struct.pack(">h", value)


NULL = bytes([0, 0, 0])


def seed(kind, fields, rows, roles, keys, indexed=1, coordinates=1, most=39, copy_pages=0):
    out = bytes([kind, len(fields) - 1])
    for name, kind_of in fields:
        out += (bytes([name]) if isinstance(name, int) else named(name)) + bytes([kind_of])
    out += bytes(roles) + bytes([indexed, coordinates, most - 1, len(rows)])
    for row in rows:
        out += b"".join(row)
    for key in keys:
        out += bytes([len(key)]) + key
    if copy_pages:
        out += bytes([copy_pages])
    return out


# ROWID, Sort_Name, Lat (hundredths), Lon, FIPS; the roles: search, name, lat, lon, FIPS.
FIELDS = [(ROWID, INTEGER), (SORT_NAME, TEXT), (b"Lat", REAL), (b"Lon", REAL), (b"FIPS", TEXT)]
ROLES = [1, 1, 2, 3, 4]


def places(first):
    return [[first(0), text(b"ZONHOVEN"), number(5099, 2), number(536, 2), text(b"BE")],
            [first(1), text(b"LYON"), number(4574, 2), number(484, 2), text(b"FR84")],
            [first(2), NULL, number(0, 2), number(0, 2), text(b"AA")],
            [first(3), text(b"LYONS"), number(4181, 2), number(-8781, 2), text(b"USIL")]]


repeated = places(lambda i: number(1 + i % 2))
texts = places(lambda i: text(b"r%d" % i))
SEEDS = {
    "rowid_numbers_indexed": seed(TABLE, FIELDS, repeated, ROLES, [b"LYON", b"L"]),
    "rowid_texts_copied": seed(TABLE, FIELDS, texts, ROLES, [b"LYON", b"ly"], indexed=0),
    "rowid_numbers_view": seed(VIEW, FIELDS, repeated, ROLES, [b"lyon", b""]),
    "rowid_dbase": seed(DBASE, FIELDS, repeated, ROLES, [b"LYON", b" "]),
    "all_id_names": seed(TABLE, [(0, INTEGER), (2, TEXT), (OID, NO_TYPE), (PLACE_KEY, TEXT),
                                 (SORT_NAME, TEXT)],
                         [[number(1), text(b"a"), number(7), text(b"k"), text(b"LYON")],
                          [number(1), text(b"a"), number(7), text(b"k"), text(b"LYONS")]],
                         [4, 4, 0, 2, 9], [b"LYON", b"LY"]),
    "more_than_the_bound": seed(TABLE, FIELDS, repeated, ROLES, [b"L", b"LYON"], indexed=0,
                                most=2),
    # Working copies that pass their bound of bytes: the view's index, the dBase table itself.
    "view_above_its_bytes": seed(VIEW, FIELDS, repeated, ROLES, [b"LYON", b"L"], copy_pages=2),
    "dbase_above_its_bytes": seed(DBASE, FIELDS, repeated, ROLES, [b"LYON", b""], copy_pages=1),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "corpus", "fuzz_gazetteer_search")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
