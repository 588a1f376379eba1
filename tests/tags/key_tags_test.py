"""keyra --write-tags and its companions, checked with second readers on generated
files of every format it tags. Run: KEYRA=path/to/keyra python3 key_tags_test.py."""

import os
import re
import shutil
import unittest

import tagtest
from tagtest import FORMATS, keyra

fixtures = None


def setUpModule():
    global fixtures
    fixtures = tagtest.Fixtures()


def tearDownModule():
    fixtures.remove()


def paths(folder, names=None):
    return [os.path.join(folder, name) for name in (names or FORMATS)]


class KeyTagWriting(unittest.TestCase):
    def test_every_format_gets_the_key_and_loses_nothing(self):
        folder = fixtures.folder()
        files = paths(folder)
        before = {path: (tagtest.other_tags(path), tagtest.audio_md5(path), tagtest.chapters(path)) for path in files}
        outcome = keyra("--write-tags", "--format", "json", *files)
        self.assertEqual(outcome.returncode, 0, outcome.stderr)
        self.assertEqual(outcome.stderr, "")
        for result in tagtest.json_lines(outcome.stdout):
            self.assertEqual(result["tag"], {"action": "written", "text": "Am", "previous": None}, result["path"])
        for path in files:
            with self.subTest(path=os.path.basename(path)):
                self.assertEqual(tagtest.read_key(path), "Am")
                if not path.endswith(".wav"):  # ffprobe does not read a WAV file's ID3 chunk
                    self.assertEqual(tagtest.ffprobe_key(path), "Am")
                others, pictures = tagtest.other_tags(path)
                self.assertEqual(others, before[path][0][0])
                self.assertEqual(pictures, before[path][0][1])
                self.assertTrue(pictures, "the fixture has a cover picture")
                self.assertEqual(tagtest.audio_md5(path), before[path][1])
                self.assertEqual(tagtest.chapters(path), before[path][2])
        # FFmpeg writes chapters into these; they must survive.
        for name in ("song.mp3", "aac.m4a"):
            self.assertEqual(len(before[os.path.join(folder, name)][2]), 2, name)
        self.assertEqual(tagtest.temporaries(folder), [])

    def test_wheel_notations(self):
        for notation, expected in (("camelot", "8A"), ("openkey", "1m"), ("id3", "Am")):
            folder = fixtures.folder("song.flac", "aac.m4a", "song.mp3")
            outcome = keyra("--write-tags", "--tag-notation", notation, *paths(folder, ["song.flac", "aac.m4a", "song.mp3"]))
            self.assertEqual(outcome.returncode, 0, outcome.stderr)
            for path in paths(folder, ["song.flac", "aac.m4a", "song.mp3"]):
                self.assertEqual(tagtest.read_key(path), expected, (notation, path))

    def test_an_existing_key_is_kept_unless_overwritten(self):
        names = ["song.mp3", "song.ogg", "alac.m4a", "song.wma"]
        folder = fixtures.folder(*names)
        for path in paths(folder, names):
            tagtest.set_key(path, "Dm")
        hashes = {path: tagtest.sha256(path) for path in paths(folder, names)}
        kept = keyra("--write-tags", "--format", "json", *paths(folder, names))
        self.assertEqual(kept.returncode, 0, kept.stderr)
        for result in tagtest.json_lines(kept.stdout):
            self.assertEqual(result["tag"], {"action": "kept", "text": "Dm", "previous": "Dm"})
            self.assertEqual(tagtest.sha256(result["path"]), hashes[result["path"]])

        overwritten = keyra("--write-tags", "--overwrite-tags", "--format", "json", *paths(folder, names))
        self.assertEqual(overwritten.returncode, 0, overwritten.stderr)
        for result in tagtest.json_lines(overwritten.stdout):
            self.assertEqual(result["tag"], {"action": "written", "text": "Am", "previous": "Dm"})
            self.assertEqual(tagtest.read_key(result["path"]), "Am")

    def test_skip_tagged_analyses_nothing_on_a_second_run(self):
        folder = fixtures.folder()
        first = keyra("--write-tags", "--skip-tagged", "--format", "json", folder)
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assertEqual({r["tag"]["action"] for r in tagtest.json_lines(first.stdout)}, {"written"})

        second = keyra("--write-tags", "--skip-tagged", "--format", "json", folder)
        self.assertEqual(second.returncode, 0, second.stderr)
        results = tagtest.json_lines(second.stdout)
        self.assertEqual(len(results), len(FORMATS))
        for result in results:
            # Nothing but the path and the tag: no decoding, no ranking.
            self.assertEqual(set(result), {"path", "tag"})
            self.assertEqual(result["tag"], {"action": "from tag", "text": "Am", "previous": "Am"})

        table = keyra("--skip-tagged", os.path.join(folder, "song.flac"))
        row = table.stdout.splitlines()[1]
        self.assertRegex(row, r"^Am\s+-\s+-\s+-\s+-\s+from tag\s+\S*song\.flac$")

    def test_dry_run_changes_no_byte(self):
        folder = fixtures.folder()
        tagtest.set_key(os.path.join(folder, "song.opus"), "F#")
        hashes = {path: tagtest.sha256(path) for path in paths(folder)}
        outcome = keyra("--write-tags", "--dry-run", "--overwrite-tags", "--format", "json", folder)
        self.assertEqual(outcome.returncode, 0, outcome.stderr)
        for result in tagtest.json_lines(outcome.stdout):
            previous = "F#" if result["path"].endswith(".opus") else None
            self.assertEqual(result["tag"], {"action": "would write", "text": "Am", "previous": previous})
        self.assertEqual({path: tagtest.sha256(path) for path in paths(folder)}, hashes)
        self.assertEqual(sorted(os.listdir(folder)), sorted(FORMATS))

    def test_a_silent_file_gets_no_tag(self):
        folder = fixtures.folder("silence.wav")
        path = os.path.join(folder, "silence.wav")
        before = tagtest.sha256(path)
        outcome = keyra("--write-tags", "--format", "json", path)
        self.assertEqual(outcome.returncode, 0, outcome.stderr)
        [result] = tagtest.json_lines(outcome.stdout)
        self.assertTrue(result["silent"])
        self.assertEqual(result["tag"], {"action": "none", "text": None, "previous": None})
        self.assertEqual(tagtest.sha256(path), before)

    def test_no_tag_object_without_tag_options(self):
        folder = fixtures.folder("song.flac")
        [result] = tagtest.json_lines(keyra("--format", "json", folder).stdout)
        self.assertNotIn("tag", result)

    def test_a_link_is_followed_to_its_target(self):
        folder = fixtures.folder("song.mp3")
        target = os.path.join(folder, "song.mp3")
        link = os.path.join(folder, "link.mp3")
        os.symlink("song.mp3", link)
        outcome = keyra("--write-tags", link)
        self.assertEqual(outcome.returncode, 0, outcome.stderr)
        self.assertTrue(os.path.islink(link))
        self.assertEqual(tagtest.read_key(target), "Am")

    def test_table_columns_stay_aligned_whatever_the_path(self):
        folder = fixtures.folder("song.flac", "song.ogg")
        deep = os.path.join(folder, "a folder with a rather long name, longer than any column" * 2)
        os.mkdir(deep)
        shutil.move(os.path.join(folder, "song.ogg"), deep)
        outcome = keyra("--write-tags", "--dry-run", os.path.join(deep, "song.ogg"), os.path.join(folder, "song.flac"))
        self.assertEqual(outcome.returncode, 0, outcome.stderr)
        lines = outcome.stdout.splitlines()
        file_column = lines[0].index("FILE")
        tag_column = lines[0].index("TAG")
        for line in lines[1:]:
            self.assertEqual(line[tag_column:file_column].rstrip(), "would write Am", line)
            self.assertTrue(line[file_column:].startswith(folder), line)


if __name__ == "__main__":
    unittest.main()
