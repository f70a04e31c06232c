#!/usr/bin/env python3
"""Makes a ZIP or tar.xz archive for the extraction tests and benchmarks.

  make_archive.py OUT (zip|tar.xz) [options] ENTRY...

An ENTRY is "name=text" (a file holding that text), "name=@path" (a file holding the bytes of
path) or "name/" (a folder). Names are written exactly as given, backslashes included.
Options (ZIP only): --stored (no compression), --damage NAME (flip one byte of that entry's
stored data, so its CRC no longer matches), --encrypt NAME (mark that entry as encrypted).
With --control (see helper_control.py) the outcome is also written to the control folder.
"""
import argparse
import io
import struct
import sys
import tarfile
import zipfile

import helper_control


def entry_bytes(value):
    if value.startswith("@"):
        with open(value[1:], "rb") as source:
            return source.read()
    return value.encode()


def parse_entries(arguments):
    for argument in arguments:
        if "=" in argument:
            name, value = argument.split("=", 1)
            yield name, entry_bytes(value)
        else:
            yield argument, None


def make_zip(out, entries, stored, damage, encrypt):
    method = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
    with zipfile.ZipFile(out, "w", method) as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0))
            if data is None:
                info.external_attr = (0o40755 << 16) | 0x10
                archive.writestr(info, b"")
            else:
                info.external_attr = 0o100755 << 16
                info.compress_type = method
                archive.writestr(info, data)
    with open(out, "r+b") as raw, zipfile.ZipFile(out) as archive:
        for info in archive.infolist():
            raw.seek(info.header_offset + 26)
            name_size, extra_size = struct.unpack("<HH", raw.read(4))
            if info.filename == damage:
                position = info.header_offset + 30 + name_size + extra_size
                raw.seek(position)
                byte = raw.read(1)
                raw.seek(position)
                raw.write(bytes([byte[0] ^ 0xFF]))
            if info.filename == encrypt:
                # General-purpose flag bit 0, in the local and in the central header.
                raw.seek(info.header_offset + 6)
                flags = struct.unpack("<H", raw.read(2))[0] | 1
                raw.seek(info.header_offset + 6)
                raw.write(struct.pack("<H", flags))
        data = open(out, "rb").read()
        for info in archive.infolist():
            if info.filename != encrypt:
                continue
            name = info.filename.encode()
            start = 0
            while True:
                start = data.index(b"PK\x01\x02", start)
                if data[start + 46:start + 46 + len(name)] == name:
                    break
                start += 4
            raw.seek(start + 8)
            raw.write(struct.pack("<H", struct.unpack("<H", data[start + 8:start + 10])[0] | 1))


def make_tar_xz(out, entries):
    with tarfile.open(out, "w:xz") as archive:
        for name, data in entries:
            info = tarfile.TarInfo(name)
            info.mtime = 1577836800
            if data is None:
                info.type = tarfile.DIRTYPE
                info.mode = 0o755
                archive.addfile(info)
            else:
                info.size = len(data)
                info.mode = 0o755
                archive.addfile(info, io.BytesIO(data))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("format", choices=["zip", "tar.xz"])
    parser.add_argument("--stored", action="store_true")
    parser.add_argument("--damage")
    parser.add_argument("--encrypt")
    parser.add_argument("entries", nargs="*")
    helper_control.add_arguments(parser)
    args = parser.parse_intermixed_args()
    helper_control.watch(args)
    try:
        entries = list(parse_entries(args.entries))
        if args.format == "zip":
            make_zip(args.out, entries, args.stored, args.damage, args.encrypt)
        else:
            make_tar_xz(args.out, entries)
    except Exception as error:
        helper_control.report_status(args, 1, f"{type(error).__name__}: {error}")
        raise
    helper_control.report_status(args, 0)


if __name__ == "__main__":
    sys.exit(main())
