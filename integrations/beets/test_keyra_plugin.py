"""The keyra plugin in Debian's beets: a temporary library and configuration, an
import of generated files without autotagging, then `beet keyra`.
Run: KEYRA=path/to/keyra python3 test_keyra_plugin.py."""

import os
import shutil
import subprocess
import tempfile
import textwrap
import unittest

from mediafile import MediaFile

HERE = os.path.dirname(os.path.abspath(__file__))
KEYRA = os.environ["KEYRA"]

# name -> (triad frequencies, the key in beets' spelling, which has no flats)
SONGS = {
    "a-minor.mp3": ((220.0, 261.63, 329.63), "Am"),
    "c-major.flac": ((261.63, 329.63, 392.0), "C"),
    "e-flat-major.m4a": ((311.13, 392.0, 466.16), "D#"),
}


def make_song(path, frequencies, title):
    chord = "+".join(f"0.2*sin(2*PI*{f}*t)" for f in frequencies)
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", f"aevalsrc={chord}:s=44100:d=6",
                    "-ac", "2", "-metadata", f"title={title}", "-metadata", "artist=Keyra Test",
                    "-metadata", "album=Keys", path], check=True)


class BeetsKeyraPlugin(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="keyra-beets-")
        self.music = os.path.join(self.root, "incoming")
        os.mkdir(self.music)
        for i, (name, (frequencies, _)) in enumerate(SONGS.items()):
            make_song(os.path.join(self.music, name), frequencies, f"Song {i}")
        # keyra behind a wrapper that counts its runs and the paths it was given.
        self.calls = os.path.join(self.root, "calls.log")
        self.wrapper = os.path.join(self.root, "keyra-wrapper")
        with open(self.wrapper, "w") as f:
            f.write(f'#!/bin/sh\ntee -a "{self.calls}" | "{KEYRA}" "$@"\necho RUN >> "{self.calls}"\n')
        os.chmod(self.wrapper, 0o755)
        self.write_config(write=False)

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def write_config(self, write, overwrite=False):
        with open(os.path.join(self.root, "config.yaml"), "w") as f:
            f.write(textwrap.dedent(f"""\
                directory: {self.root}/library
                library: {self.root}/library.db
                pluginpath: [{HERE}/beetsplug]
                plugins: keyra
                import:
                    copy: no
                    write: {"yes" if write else "no"}
                keyra:
                    bin: {self.wrapper}
                    overwrite: {"yes" if overwrite else "no"}
                """))

    def beet(self, *args):
        env = dict(os.environ, BEETSDIR=self.root, HOME=self.root)
        done = subprocess.run(["beet", *args], capture_output=True, text=True, env=env)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done

    def keys(self):
        lines = self.beet("ls", "-f", "$path $initial_key").stdout.splitlines()
        return {os.path.basename(line.split(" ")[0]): line.split(" ")[1] for line in lines}

    def runs(self):
        if not os.path.exists(self.calls):
            return 0, 0
        with open(self.calls) as f:
            lines = f.read().splitlines()
        return lines.count("RUN"), len([line for line in lines if line != "RUN"])

    def test_import_finds_the_keys_in_one_run_and_a_second_pass_changes_nothing(self):
        self.beet("import", "-A", "-q", self.music)
        self.assertEqual(self.keys(), {name: key for name, (_, key) in SONGS.items()})
        self.assertEqual(self.runs(), (1, len(SONGS)), "one keyra process for the album")
        for name in SONGS:  # import.write is off: the files keep their tags
            self.assertIsNone(MediaFile(os.path.join(self.music, name)).initial_key)

        self.beet("modify", "-y", "title:Song 0", "initial_key=Dm")
        self.beet("keyra")
        self.assertEqual(self.runs(), (1, len(SONGS)), "every item has a key: keyra does not run")
        self.assertEqual(self.keys()["a-minor.mp3"], "Dm")

        self.write_config(write=False, overwrite=True)
        self.beet("keyra", "title:Song 0")
        self.assertEqual(self.runs(), (2, len(SONGS) + 1))
        self.assertEqual(self.keys()["a-minor.mp3"], "Am")

    def test_beets_writes_the_tags_when_its_write_option_is_on(self):
        self.write_config(write=True)
        self.beet("import", "-A", "-q", self.music)
        for name, (_, key) in SONGS.items():
            self.assertEqual(MediaFile(os.path.join(self.music, name)).initial_key, key, name)


if __name__ == "__main__":
    unittest.main()
