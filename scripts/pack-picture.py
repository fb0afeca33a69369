#!/usr/bin/env python3
"""Packs a BMP file into the form the program keeps its pictures in.

  scripts/pack-picture.py picture.bmp picture.packed

The packed form is the bitmap without its 14-byte file header (the DIB:
information header, colour table, RLE8 rows; other bitmaps are refused,
as the program unpacks no others), compressed with LZNT1, behind
its unpacked size as 4 bytes little-endian. LZNT1 is the compression that
ntdll's RtlDecompressBuffer unpacks on every Windows from XP on, so the
program needs no code of its own to unpack it. The rows of a picture repeat
each other, which RLE8 alone cannot use: the banner shrinks from 15.5 KB to
under 3 KB.

Standard library only. The result is unpacked again here and compared with
the input before it is written, so a fault in the packer stops the build.
"""

import struct
import sys

CHUNK = 4096  # LZNT1 compresses in chunks of 4 KB, each on its own


def offset_bits(position):
    """Bits of a back reference's offset at this position in the chunk.

    The 16 bits of a reference are shared between offset and length, and
    the offset needs more of them the further the chunk has come: at least
    4, and as many as reach back to the chunk's start.
    """
    bits = 4
    while (1 << bits) < position:
        bits += 1
    return bits


def compress_chunk(data):
    """One chunk's tokens: a flag byte, then eight literals or references."""
    out = bytearray()
    earlier = {}  # three bytes -> the positions where they began, ascending
    position = 0
    while position < len(data):
        flag_at = len(out)
        out.append(0)
        for bit in range(8):
            if position >= len(data):
                break
            bits = offset_bits(position)
            longest = (1 << (16 - bits)) + 2
            best_length, best_offset = 0, 0
            limit = min(longest, len(data) - position)
            for start in reversed(earlier.get(bytes(data[position:position + 3]), [])):
                offset = position - start
                if offset > (1 << bits):
                    break
                length = 0
                while length < limit and data[start + length] == data[position + length]:
                    length += 1
                if length > best_length:
                    best_length, best_offset = length, offset
                    if length == limit:
                        break
            if best_length >= 3:
                out += struct.pack("<H", ((best_offset - 1) << (16 - bits)) | (best_length - 3))
                out[flag_at] |= 1 << bit
                step = best_length
            else:
                out.append(data[position])
                step = 1
            for p in range(position, position + step):
                if p + 3 <= len(data):
                    earlier.setdefault(bytes(data[p:p + 3]), []).append(p)
            position += step
    return bytes(out)


def compress(data):
    """LZNT1: chunks behind a 16-bit header (size - 3, signature 3, packed bit)."""
    out = bytearray()
    for start in range(0, len(data), CHUNK):
        raw = data[start:start + CHUNK]
        packed = compress_chunk(raw)
        if len(packed) < len(raw):
            out += struct.pack("<H", 0xB000 | (len(packed) - 1)) + packed
        else:
            out += struct.pack("<H", 0x3000 | (len(raw) - 1)) + raw
    return bytes(out)


def decompress(data):
    out = bytearray()
    i = 0
    while i + 2 <= len(data):
        (header,) = struct.unpack_from("<H", data, i)
        i += 2
        if header == 0:
            break
        chunk = data[i:i + (header & 0xFFF) + 1]
        i += len(chunk)
        if not header & 0x8000:
            out += chunk
            continue
        chunk_start = len(out)
        j = 0
        while j < len(chunk):
            flags = chunk[j]
            j += 1
            for bit in range(8):
                if j >= len(chunk):
                    break
                if flags >> bit & 1:
                    (token,) = struct.unpack_from("<H", chunk, j)
                    j += 2
                    bits = offset_bits(len(out) - chunk_start)
                    offset = (token >> (16 - bits)) + 1
                    for _ in range((token & ((1 << (16 - bits)) - 1)) + 3):
                        out.append(out[-offset])
                else:
                    out.append(chunk[j])
                    j += 1
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: pack-picture.py picture.bmp picture.packed")
    with open(sys.argv[1], "rb") as f:
        bmp = f.read()
    if bmp[:2] != b"BM" or len(bmp) < 14 + 40:
        raise SystemExit(f"pack-picture: {sys.argv[1]} is no BMP file")
    # What the program unpacks: 8-bit RLE rows behind a 40-byte header.
    header_size, bit_count, compression = (struct.unpack_from("<I", bmp, 14)[0],
                                           struct.unpack_from("<H", bmp, 28)[0],
                                           struct.unpack_from("<I", bmp, 30)[0])
    if (header_size, bit_count, compression) != (40, 8, 1):
        raise SystemExit(f"pack-picture: {sys.argv[1]} is no 8-bit RLE8 bitmap")
    dib = bmp[14:]
    packed = compress(dib)
    if decompress(packed) != dib:
        raise SystemExit(f"pack-picture: {sys.argv[1]} does not unpack to itself")
    with open(sys.argv[2], "wb") as f:
        f.write(struct.pack("<I", len(dib)) + packed)


if __name__ == "__main__":
    main()
