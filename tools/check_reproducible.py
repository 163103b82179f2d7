"""Checks that the shipped images of one Windows build come out the same in every build.

    python3 tools/check_reproducible.py BUILD_DIR IMAGE...

For each IMAGE (a file name in BUILD_DIR, built by ninja): no time stamp in its PE headers, resource,
export, import or debug directories; no trace of the source folder in its bytes; and linking it again
from the same objects, minutes later and into another folder, gives the same bytes. The last catches
any time or path the linker puts in; the first two name what went wrong. Exit 1 on any difference.
"""
import os
import shlex
import struct
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Pe:
    """The few PE structures that hold time stamps."""

    def __init__(self, data):
        self.data = data
        pe = self.u32(0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE image")
        self.coff = pe + 4
        sections = self.u16(self.coff + 2)
        optional = self.coff + 20
        magic = self.u16(optional)
        directories = optional + (96 if magic == 0x10B else 112)
        self.directory_count = self.u32(directories - 4)
        self.directories = directories
        table = optional + self.u16(self.coff + 16)
        self.sections = [struct.unpack_from("<IIII", data, table + 40 * i + 8) for i in range(sections)]

    def u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def directory(self, index):
        if index >= self.directory_count:
            return 0, 0
        return struct.unpack_from("<II", self.data, self.directories + 8 * index)

    def offset_of(self, rva):
        for virtual_size, address, raw_size, raw_offset in self.sections:
            if address <= rva < address + max(virtual_size, raw_size):
                return raw_offset + rva - address
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def stamps(self):
        """(where, value) of every time stamp field the image has."""
        found = [("file header", self.u32(self.coff + 4))]
        for index, name in ((0, "export directory"), (2, "resource directory")):
            rva, size = self.directory(index)
            if size:
                found.append((name, self.u32(self.offset_of(rva) + 4)))
        rva, size = self.directory(1)
        if size:
            entry = self.offset_of(rva)
            while any(self.data[entry:entry + 20]):
                found.append((f"import of {self.name_at(self.u32(entry + 12))}", self.u32(entry + 4)))
                entry += 20
        rva, size = self.directory(6)
        for i in range(size // 28 if size else 0):
            found.append((f"debug entry {i}", self.u32(self.offset_of(rva) + 28 * i + 4)))
        return found

    def name_at(self, rva):
        start = self.offset_of(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii", "replace")


def link_command(build, image):
    """The command ninja links IMAGE with, without the steps that follow it."""
    commands = subprocess.run(["ninja", "-C", build, "-t", "commands", image], check=True,
                              capture_output=True, text=True).stdout.strip().splitlines()
    for step in commands[-1].split(" && "):
        words = shlex.split(step)
        if "-o" in words and words[words.index("-o") + 1] == image:
            return words
    raise ValueError(f"no link step for {image} in: {commands[-1]}")


def relink(build, image, folder):
    """Links IMAGE again into FOLDER, from the objects the build made; the new image's path."""
    words = link_command(build, image)
    out = os.path.join(folder, image)
    words[words.index("-o") + 1] = out
    words = [w.replace("--out-implib,", f"--out-implib,{folder}/") if w.startswith("-Wl,--out-implib,") else w
             for w in words]
    subprocess.run(words, cwd=build, check=True)
    return out


def problems_of(build, image, folder):
    with open(os.path.join(build, image), "rb") as f:
        data = f.read()
    problems = [f"{image}: {where} holds time stamp {value:#010x}" for where, value in Pe(data).stamps() if value]
    if SOURCE.encode() in data:
        problems.append(f"{image}: holds the source folder {SOURCE}")
    with open(relink(build, image, folder), "rb") as f:
        again = f.read()
    if again != data:
        first = next(i for i in range(min(len(data), len(again)) + 1) if i == min(len(data), len(again))
                     or data[i] != again[i])
        problems.append(f"{image}: linked again it differs from byte {first:#x} on")
    return problems


def main(arguments):
    if len(arguments) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = os.path.abspath(arguments[0])
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        for image in arguments[1:]:
            problems += problems_of(build, image, folder)
    for problem in problems:
        print(problem)
    if not problems:
        print("every image is free of time stamps and build paths, and links again to the same bytes")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
