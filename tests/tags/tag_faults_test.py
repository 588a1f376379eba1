"""What keyra --write-tags does when writing goes wrong: after each fault the original
is byte-identical, no temporary file is left, and keyra says so and exits with 1.
Run: KEYRA=path/to/keyra python3 tag_faults_test.py (as root for the permission cases)."""

import os
import resource
import shutil
import signal
import struct
import subprocess
import time
import unittest

import mutagen

import tagtest
from tagtest import keyra

fixtures = None
NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"]


def setUpModule():
    global fixtures
    fixtures = tagtest.Fixtures()


def tearDownModule():
    fixtures.remove()


def wait_until_stopped(process, timeout=60):
    """Waits for the test hook's SIGSTOP."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open(f"/proc/{process.pid}/stat") as f:
            if f.read().rsplit(")", 1)[1].split()[0] == "T":
                return
        if process.poll() is not None:
            raise AssertionError(f"keyra ended ({process.returncode}) before the hook: {process.stderr.read()}")
        time.sleep(0.05)
    raise AssertionError("keyra did not reach the hook")


def start_with_hook(step, path):
    env = dict(os.environ, KEYRA_TAGS_TEST_STOP=step)
    return subprocess.Popen([tagtest.KEYRA, "--quiet", "--write-tags", path], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def patch(path, offset, data):
    with open(path, "r+b") as f:
        f.seek(offset)
        f.write(data)


class KeyTagFaults(unittest.TestCase):
    def assertRefused(self, outcome, path, reason, before):
        self.assertEqual(outcome.returncode, 1, outcome.stderr)
        self.assertEqual(outcome.stderr.splitlines(), [f"keyra: error: {path}: cannot write the key tag: {reason}"])
        self.assertEqual(tagtest.sha256(path), before)
        self.assertEqual(tagtest.temporaries(os.path.dirname(path)), [])

    def keyra_as_nobody(self, *args):
        # The build folder need not be open to nobody: run a copy of keyra.
        program = os.path.join(fixtures.root, "keyra")
        if not os.path.exists(program):
            shutil.copy(tagtest.KEYRA, program)
            os.chmod(program, 0o755)
        return tagtest.run(NOBODY + [program, "--quiet", *args])

    @unittest.skipUnless(os.geteuid() == 0, "needs root to run keyra as nobody")
    def test_read_only_file(self):
        folder = fixtures.folder("song.flac")
        path = os.path.join(folder, "song.flac")
        os.chown(folder, 65534, 65534)
        os.chown(path, 65534, 65534)
        os.chmod(path, 0o444)
        before = tagtest.sha256(path)
        self.assertRefused(self.keyra_as_nobody("--write-tags", path), path,
                           "the file is not writable: Permission denied", before)
        # Root may write anything, but a file without write bits is still left alone.
        self.assertRefused(keyra("--write-tags", path), path, "the file is read-only", before)

    @unittest.skipUnless(os.geteuid() == 0, "needs root to run keyra as nobody")
    def test_read_only_folder(self):
        folder = fixtures.folder("song.mp3")
        path = os.path.join(folder, "song.mp3")
        os.chown(path, 65534, 65534)  # the file is nobody's, the folder is not
        before = tagtest.sha256(path)
        self.assertRefused(self.keyra_as_nobody("--write-tags", path), path,
                           "cannot create a temporary copy in the folder: Permission denied", before)

    def test_full_disk(self):
        for name in ("song.wav", "song.mp3", "aac.m4a", "song.opus"):
            folder = fixtures.folder(name)
            path = os.path.join(folder, name)
            before = tagtest.sha256(path)
            limit = os.path.getsize(path) // 2

            def limit_file_size():
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)

            outcome = keyra("--write-tags", path, preexec_fn=limit_file_size)
            with self.subTest(name=name):
                self.assertRefused(outcome, path, "cannot write the temporary copy: File too large", before)

    def test_killed_before_the_rename(self):
        folder = fixtures.folder("alac.m4a")
        path = os.path.join(folder, "alac.m4a")
        before = tagtest.sha256(path)
        process = start_with_hook("rename", path)
        wait_until_stopped(process)
        [temporary] = tagtest.temporaries(folder)
        self.assertEqual(tagtest.read_key(os.path.join(folder, temporary)), "Am", "the copy was tagged")
        process.kill()
        process.communicate()
        self.assertEqual(tagtest.sha256(path), before)

        # The next run removes the dead process's copy and writes the tag.
        outcome = keyra("--write-tags", path)
        self.assertEqual(outcome.returncode, 0, outcome.stderr)
        self.assertEqual(tagtest.temporaries(folder), [])
        self.assertEqual(tagtest.read_key(path), "Am")

    def test_a_file_changed_after_analysis_is_not_written(self):
        for step in ("write", "rename"):
            folder = fixtures.folder("song.ogg")
            path = os.path.join(folder, "song.ogg")
            process = start_with_hook(step, path)
            wait_until_stopped(process)
            tagtest.set_key(path, "Gm")  # another program tags the file meanwhile
            changed = tagtest.sha256(path)
            process.send_signal(signal.SIGCONT)
            out, err = process.communicate(timeout=120)
            outcome = subprocess.CompletedProcess(process.args, process.returncode, out, err)
            with self.subTest(step=step):
                self.assertRefused(outcome, path, "the file changed since it was analysed; not written", changed)
                self.assertEqual(tagtest.read_key(path), "Gm")

    def test_damaged_tags(self):
        damaged = {}
        folder = fixtures.folder("song.mp3", "song.flac", "aac.m4a", "song.wav", "song.wma")

        def damage(name, finder, offset, data):
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                at = f.read().find(finder)
            self.assertGreater(at, 0, name)
            patch(path, at + offset, data)
            damaged[path] = (tagtest.sha256(path), tagtest.audio_md5(path))

        damage("song.mp3", b"TIT2", 4, b"\x7f\x7f\x7f\x7f")  # a frame larger than its tag
        damage("song.flac", b"title=", -4, struct.pack("<I", 0x7FFFFFF0))  # a comment past the block
        damage("aac.m4a", b"ilst", -4, b"\x7f\xff\xff\xff")  # an atom larger than the file
        damage("song.wav", b"id3 ", 4, b"\xff\xff\xff\x7f")  # a chunk larger than the file
        damage("song.wma", b"An Artist".decode().encode("utf-16-le"), -6, b"\xff\xff")

        outcome = keyra("--write-tags", "--format", "json", *damaged)
        results = {r["path"]: r for r in tagtest.json_lines(outcome.stdout)}
        failures = 0
        for path, (checksum, audio) in damaged.items():
            with self.subTest(path=os.path.basename(path)):
                tag = results[path].get("tag", {})
                if tag.get("action") == "written":
                    # TagLib read past the damage: the key is there, the sound is the same.
                    self.assertEqual(tagtest.read_key(path), "Am")
                    self.assertEqual(tagtest.audio_md5(path), audio)
                else:
                    failures += 1
                    self.assertEqual(tagtest.sha256(path), checksum)
        self.assertEqual(tagtest.temporaries(folder), [])
        self.assertGreater(failures, 0, "some damage is refused")
        self.assertEqual(outcome.returncode, 1)
        self.assertEqual(len(outcome.stderr.splitlines()), failures, outcome.stderr)


if __name__ == "__main__":
    unittest.main()
