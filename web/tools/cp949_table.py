#!/usr/bin/python3
"""Writes the CP949 table of the page's iconv (web/src/page_iconv.cpp) as C++.

The command reads and writes CP949 through the C library's iconv (glibc's
on the build machine); emscripten's C library has no CP949 writer. The page
carries glibc's own mapping instead: every two-byte code asked of this
machine's iconv, and checked to be what the page's iconv assumes (ASCII
one to one, no other single byte, a lone lead byte refused at once exactly
when no code begins with it, writing the inverse of reading).
Usage: cp949_table.py OUTPUT.cpp
"""
import ctypes
import ctypes.util
import errno
import sys

LEADS = range(0x81, 0xFF)
TRAILS = range(0x41, 0xFF)

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4


def converter(to, source):
    handle = libc.iconv_open(to, source)
    if handle in (None, ctypes.c_void_p(-1).value):
        sys.exit(f"this machine's iconv cannot convert {source.decode()} to {to.decode()}")
    return handle


def convert(handle, data, error=None):
    """The whole of `data` converted, or None when iconv refuses any of it
    (its errno appended to `error`, if given)."""
    libc.iconv(handle, None, None, None, None)
    source = ctypes.create_string_buffer(data, len(data))
    target = ctypes.create_string_buffer(16)
    in_ptr = ctypes.c_char_p(ctypes.addressof(source))
    out_ptr = ctypes.c_char_p(ctypes.addressof(target))
    in_left = ctypes.c_size_t(len(data))
    out_left = ctypes.c_size_t(16)
    result = libc.iconv(handle, ctypes.byref(in_ptr), ctypes.byref(in_left), ctypes.byref(out_ptr), ctypes.byref(out_left))
    if result == ctypes.c_size_t(-1).value or in_left.value != 0:
        if error is not None:
            error.append(ctypes.get_errno())
        return None
    return target.raw[: 16 - out_left.value]


def main():
    reading = converter(b"UTF-8", b"CP949")
    writing = converter(b"CP949", b"UTF-8")
    for byte in range(0x100):
        expected = bytes([byte]) if byte < 0x80 else None
        if convert(reading, bytes([byte])) != expected:
            sys.exit(f"CP949 byte 0x{byte:02X} alone is not what the page's iconv assumes")
    table = []
    for lead in LEADS:
        for trail in range(0x100):
            text = convert(reading, bytes([lead, trail]))
            code = 0 if text is None else ord(text.decode("utf-8"))
            if trail not in TRAILS:
                if code:
                    sys.exit(f"0x{lead:02X} 0x{trail:02X} is CP949 outside the page's table")
                continue
            if code and convert(writing, chr(code).encode("utf-8")) != bytes([lead, trail]):
                sys.exit(f"U+{code:04X} is not written back as 0x{lead:02X} 0x{trail:02X}")
            table.append(code)
    for row, lead in enumerate(LEADS):
        error = []
        convert(reading, bytes([lead]), error)
        row_empty = not any(table[row * len(TRAILS) : (row + 1) * len(TRAILS)])
        if (error == [errno.EILSEQ]) != row_empty:
            sys.exit(f"the lone lead byte 0x{lead:02X} is refused otherwise than the page's iconv assumes")
    mapped = {code for code in table if code}
    for code in range(0x80, 0x10000):
        if 0xD800 <= code <= 0xDFFF or code in mapped:
            continue
        if convert(writing, chr(code).encode("utf-8")) is not None:
            sys.exit(f"U+{code:04X} is written as CP949 but is read from no code")
    rows = ",\n".join(
        "    " + ", ".join(f"0x{code:04X}" for code in table[i : i + 12]) for i in range(0, len(table), 12)
    )
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write(
            "// Made by web/tools/cp949_table.py from this machine's iconv: do not edit.\n"
            '#include "cp949_table.hpp"\n\n'
            "namespace kcoord::web {\n\n"
            f"const std::array<char16_t, kCp949Codes> kCp949Table{{{{\n{rows}}}}};\n\n"
            "}  // namespace kcoord::web\n"
        )


if __name__ == "__main__":
    main()
