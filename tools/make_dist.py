"""Packs the release zip: build/dist/pravex-<version>.zip.

    python3 tools/make_dist.py OUT_DIR NAME=FILE...

Each NAME=FILE puts FILE into the zip as NAME; SHA256SUMS (sha256sum's format) is added beside them.
The version is the one CMakeLists.txt gives the project, and the version resources must say the same.
The zip's bytes depend only on the files' contents: entries sorted, one fixed time (the commit's, or
SOURCE_DATE_EPOCH), fixed permissions, no extra fields. Nothing is left behind when packing fails.
"""
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import time
import zipfile

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
VERSION_RESOURCES = ("app/pravex.rc", "console/pravexc.rc")
EARLIEST_ZIP_TIME = 315532800  # 1980-01-01, the first moment a zip can hold


class DistError(Exception):
    pass


def read_text(relative):
    with open(os.path.join(SOURCE, relative), encoding="utf-8") as f:
        return f.read()


def project_version():
    found = re.search(r"project\(Pravex\s+VERSION\s+([0-9]+(?:\.[0-9]+){1,3})\b", read_text("CMakeLists.txt"))
    if not found:
        raise DistError("CMakeLists.txt gives the project no version")
    return found.group(1)


def check_version_resources(version):
    """Every shipped image names the version the zip is named by."""
    parts = (version.split(".") + ["0", "0", "0"])[:4]
    wanted_numbers = ",".join(parts)
    wanted_text = ".".join(parts)
    for resource in VERSION_RESOURCES:
        text = read_text(resource)
        numbers = [re.sub(r"\s", "", n) for n in re.findall(r"^\s*(?:FILE|PRODUCT)VERSION\s+([0-9,\s]+?)\s*$",
                                                            text, re.M)]
        texts = re.findall(r'VALUE\s+"(?:File|Product)Version",\s*"([^"]*)"', text)
        if not numbers or not texts or set(numbers) != {wanted_numbers} or set(texts) != {wanted_text}:
            raise DistError(f"{resource} does not give version {wanted_text} (it gives {numbers} {texts})")


def zip_time():
    """SOURCE_DATE_EPOCH, else the time of the commit checked out, else the earliest zip time."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is None:
        try:
            epoch = subprocess.run(["git", "-C", SOURCE, "log", "-1", "--format=%ct"], check=True,
                                   capture_output=True, text=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            epoch = ""
    seconds = max(int(epoch) if epoch.isdigit() else 0, EARLIEST_ZIP_TIME)
    return time.gmtime(seconds)[:6]


def sha256sums(contents):
    return "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in sorted(contents.items()))


def zip_entry(name, date_time):
    info = zipfile.ZipInfo(name, date_time)
    info.create_system = 3  # Unix, so that the permission bits below are read
    info.external_attr = 0o100644 << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def pack(zip_path, files, date_time):
    """files: {name in the zip: path}. Writes the zip through a temporary file, so it is whole or absent."""
    contents = {}
    for name, path in files.items():
        with open(path, "rb") as f:
            contents[name] = f.read()
    contents["SHA256SUMS"] = sha256sums(contents).encode("ascii")
    folder = os.path.dirname(os.path.abspath(zip_path))
    os.makedirs(folder, exist_ok=True)
    handle, partial = tempfile.mkstemp(dir=folder, suffix=".partial")
    try:
        with os.fdopen(handle, "wb") as raw, zipfile.ZipFile(raw, "w") as archive:
            for name in sorted(contents):
                archive.writestr(zip_entry(name, date_time), contents[name], compresslevel=9)
        os.replace(partial, zip_path)
    except BaseException:
        os.unlink(partial)
        raise


def parse_files(arguments):
    files = {}
    for argument in arguments:
        name, sep, path = argument.partition("=")
        if not sep or not name or "/" in name or name in files or name == "SHA256SUMS":
            raise DistError(f"not a NAME=FILE argument, or a name twice: {argument}")
        if not os.path.isfile(path):
            raise DistError(f"{path} is missing: build it first")
        files[name] = path
    return files


def main(arguments):
    if len(arguments) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        version = project_version()
        check_version_resources(version)
        zip_path = os.path.join(arguments[0], f"pravex-{version}.zip")
        pack(zip_path, parse_files(arguments[1:]), zip_time())
    except DistError as error:
        print(f"make_dist: {error}", file=sys.stderr)
        return 1
    with open(zip_path, "rb") as f:
        print(f"{zip_path}  sha256 {hashlib.sha256(f.read()).hexdigest()}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
