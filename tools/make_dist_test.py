"""Tests of the release packer: same bytes from the same contents, whatever the files' times,
modes and folders; a true SHA256SUMS; nothing left behind when packing fails."""
import os
import tempfile
import unittest
import zipfile
from unittest import mock

import make_dist

# 1800000000 seconds after 1970 is 2027-01-15 08:00:00 UTC.
EPOCH = "1800000000"
EPOCH_TIME = (2027, 1, 15, 8, 0, 0)


def write_files(folder, contents, mtime, mode):
    files = {}
    for name, data in contents.items():
        path = os.path.join(folder, "in", name.lower())
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, mode)
        os.utime(path, (mtime, mtime))
        files[name] = path
    return files


CONTENTS = {"Pravex.exe": b"MZ one", "pravexc.exe": b"abc", "ADMIN.md": b""}


class Packing(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        os.environ["SOURCE_DATE_EPOCH"] = EPOCH
        self.addCleanup(os.environ.pop, "SOURCE_DATE_EPOCH")

    def pack_in(self, name, mtime, mode, order):
        folder = os.path.join(self.folder.name, name)
        files = write_files(folder, CONTENTS, mtime, mode)
        zip_path = os.path.join(folder, "out", "p.zip")
        make_dist.pack(zip_path, {n: files[n] for n in order}, make_dist.zip_time())
        with open(zip_path, "rb") as f:
            return zip_path, f.read()

    def test_same_contents_give_same_bytes_whatever_times_modes_folders_and_order(self):
        _, first = self.pack_in("a", 1_000_000_000, 0o600, ["Pravex.exe", "pravexc.exe", "ADMIN.md"])
        _, second = self.pack_in("second", 1_700_000_000, 0o755, ["ADMIN.md", "pravexc.exe", "Pravex.exe"])
        self.assertEqual(first, second)

    def test_entries_sorted_with_the_fixed_time_and_modes(self):
        zip_path, _ = self.pack_in("a", 1_000_000_000, 0o700, ["pravexc.exe", "Pravex.exe", "ADMIN.md"])
        with zipfile.ZipFile(zip_path) as archive:
            entries = archive.infolist()
            self.assertEqual([e.filename for e in entries], ["ADMIN.md", "Pravex.exe", "SHA256SUMS", "pravexc.exe"])
            for entry in entries:
                self.assertEqual(entry.date_time, EPOCH_TIME)
                self.assertEqual(entry.external_attr >> 16, 0o100644)
                self.assertEqual(entry.extra, b"")
            self.assertEqual(archive.read("Pravex.exe"), b"MZ one")

    def test_sha256sums_names_every_other_file_in_sha256sum_format(self):
        zip_path, _ = self.pack_in("a", 1_000_000_000, 0o644, ["Pravex.exe", "pravexc.exe", "ADMIN.md"])
        with zipfile.ZipFile(zip_path) as archive:
            sums = archive.read("SHA256SUMS").decode("ascii")
        self.assertEqual(sums,
                         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  ADMIN.md\n"
                         "9ee596714a3bb394ffa9a19293657c30c7e5bb9912c90de3f7675d4ab5e9f0bd  Pravex.exe\n"
                         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  pravexc.exe\n")

    def test_failed_pack_leaves_no_zip_and_no_partial_file(self):
        files = write_files(self.folder.name, CONTENTS, 1_000_000_000, 0o644)
        out = os.path.join(self.folder.name, "out")
        with self.assertRaises(ValueError):
            make_dist.pack(os.path.join(out, "p.zip"), files, (1979, 12, 31, 0, 0, 0))
        self.assertEqual(os.listdir(out), [])

    def test_times_before_zip_existed_become_its_first_moment(self):
        with mock.patch.dict(os.environ, {"SOURCE_DATE_EPOCH": "0"}):
            self.assertEqual(make_dist.zip_time(), (1980, 1, 1, 0, 0, 0))


class Arguments(unittest.TestCase):
    def test_bad_arguments_are_refused_before_anything_is_written(self):
        with tempfile.TemporaryDirectory() as folder:
            present = os.path.join(folder, "a.exe")
            open(present, "wb").close()
            out = os.path.join(folder, "out")
            for arguments in ([f"a.exe={folder}/missing.exe"], [present], [f"a.exe={present}", f"a.exe={present}"],
                              [f"SHA256SUMS={present}"], [f"sub/a.exe={present}"]):
                with self.subTest(arguments=arguments):
                    self.assertEqual(make_dist.main([out] + arguments), 1)
                    self.assertFalse(os.path.exists(out))


class Version(unittest.TestCase):
    def test_the_version_resources_name_the_projects_version(self):
        make_dist.check_version_resources(make_dist.project_version())

    def test_a_version_the_resources_do_not_name_is_refused(self):
        with self.assertRaises(make_dist.DistError):
            make_dist.check_version_resources("9.8.7")


if __name__ == "__main__":
    unittest.main()
