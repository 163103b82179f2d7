#!/usr/bin/env python3
"""Copies a UTF-8 C++ source with every non-ASCII character inside a narrow string literal written
as the \\x escapes of its GBK bytes.

The product is built by gcc with -fexec-charset=GBK; clang has no such option, so the fuzz build
compiles these copies instead and its literals hold the very same bytes. Comments stay as they are
(a GBK trail byte 0x5C at the end of a converted comment would join the next line to it); a
non-ASCII character anywhere else, or in a prefixed or raw literal, stops the conversion.

usage: gbk_literals.py SOURCE OUTPUT
"""
import sys

HEX_DIGITS = set("0123456789abcdefABCDEF")


def escaped(char, where):
    try:
        data = char.encode("gbk")
    except UnicodeEncodeError:
        sys.exit(f"{where}: {char!r} has no GBK form")
    return "".join(f"\\x{b:02X}" for b in data)


def convert_literal(text, start, where):
    """Converts the narrow literal opening at text[start] ('"'); returns (converted, end index)."""
    out = ['"']
    pos = start + 1
    after_escape = False  # the last thing written is one of our \x escapes
    while pos < len(text):
        c = text[pos]
        if c == "\\":
            out.append(text[pos:pos + 2])
            pos += 2
            after_escape = False
            continue
        if c == '"':
            out.append(c)
            return "".join(out), pos + 1
        if c == "\n":
            sys.exit(f"{where}: line break inside a string literal")
        if ord(c) > 0x7F:
            out.append(escaped(c, where))
            after_escape = True
        else:
            # A hex digit right after \xNN would extend the escape: close the literal and open
            # another one, which the compiler joins again.
            if after_escape and c in HEX_DIGITS:
                out.append('""')
            out.append(c)
            after_escape = False
        pos += 1
    sys.exit(f"{where}: unterminated string literal")


def convert(text, name):
    out = []
    pos = 0
    line = 1
    while pos < len(text):
        where = f"{name}:{line}"
        c = text[pos]
        if text.startswith("//", pos):
            end = text.find("\n", pos)
            end = len(text) if end < 0 else end
            out.append(text[pos:end])
            pos = end
        elif text.startswith("/*", pos):
            end = text.find("*/", pos + 2)
            if end < 0:
                sys.exit(f"{where}: unterminated comment")
            out.append(text[pos:end + 2])
            line += text.count("\n", pos, end + 2)
            pos = end + 2
        elif c == '"':
            prev = text[pos - 1] if pos else ""
            if prev.isalnum() or prev == "_":
                # L"", u8"", R"(...)": copied only when they are plain ASCII.
                end = text.find("\n", pos)
                end = len(text) if end < 0 else end
                if any(ord(ch) > 0x7F for ch in text[pos:end]):
                    sys.exit(f"{where}: non-ASCII text in a prefixed or raw literal")
                out.append(c)
                pos += 1
                continue
            converted, pos = convert_literal(text, pos, where)
            out.append(converted)
        elif c == "'":
            prev = text[pos - 1] if pos else ""
            if prev.isalnum() or prev == "_":  # digit separator or prefixed character literal
                out.append(c)
                pos += 1
                continue
            end = pos + 1
            while end < len(text) and text[end] != "'":
                end += 2 if text[end] == "\\" else 1
            literal = text[pos:end + 1]
            if any(ord(ch) > 0x7F for ch in literal):
                sys.exit(f"{where}: non-ASCII character literal")
            out.append(literal)
            pos = end + 1
        else:
            if ord(c) > 0x7F:
                sys.exit(f"{where}: non-ASCII character outside literals and comments")
            if c == "\n":
                line += 1
            out.append(c)
            pos += 1
    return "".join(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, output = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    converted = convert(text, source)
    import os
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    with open(output, "w", encoding="utf-8", newline="") as f:
        f.write(converted)


if __name__ == "__main__":
    main()
