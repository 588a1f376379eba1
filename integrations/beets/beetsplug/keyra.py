# Copyright the Keyra developers. GPL-3.0-or-later: see LICENSE in integrations/beets/.
"""Fills beets' ``initial_key`` field with the key keyra finds in each item's audio.

keyra runs once per batch of items (an imported album, or all items a query
matches): the paths go in through ``--files-from -``, one JSON object per file
comes back. Beets writes the tags itself when its ``write`` option is on.
"""

import json
import subprocess

from beets import ui
from beets import util
from beets.plugins import BeetsPlugin

# Key name as the ID3 TKEY frame and the DJ programs spell it, by pitch class of the
# root: fewer accidentals, and F# major and Eb minor at six (as keyra --write-tags).
_MAJOR = ["C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"]
_MINOR = ["Cm", "C#m", "Dm", "Ebm", "Em", "Fm", "F#m", "Gm", "G#m", "Am", "Bbm", "Bm"]
_PITCH = {"C": 0, "Db": 1, "D": 2, "Eb": 3, "E": 4, "F": 5, "Gb": 6, "G": 7, "Ab": 8, "A": 9, "Bb": 10, "B": 11}


def id3_name(engine_name):
    """'A:min' -> 'Am', 'Gb:maj' -> 'F#'."""
    root, mode = engine_name.split(":")
    return (_MINOR if mode == "min" else _MAJOR)[_PITCH[root]]


def _as_text(path):
    """A path as keyra's JSON names it: stray bytes become U+FFFD."""
    return util.bytestring_path(path).decode("utf-8", errors="replace")


class KeyraPlugin(BeetsPlugin):
    def __init__(self):
        super().__init__()
        self.config.add(
            {
                "bin": "keyra",
                "auto": True,
                "overwrite": False,
                "profile": "general",
                "jobs": 0,
            }
        )
        if self.config["auto"].get(bool):
            self.import_stages = [self.imported]

    def commands(self):
        command = ui.Subcommand("keyra", help="detect the musical key of items with keyra")
        command.func = self.command
        return [command]

    def command(self, lib, opts, args):
        self.find_keys(lib.items(ui.decargs(args)), write=ui.should_write())

    def imported(self, session, task):
        # An import with autotagging writes the files itself afterwards (when its write
        # option is on); an as-is import (-A) does not, so the plugin writes its key.
        applied = getattr(task, "apply", False)
        self.find_keys(task.imported_items(), write=ui.should_write() and not applied)

    def find_keys(self, items, write=False):
        overwrite = self.config["overwrite"].get(bool)
        todo = [item for item in items if overwrite or not item.get("initial_key")]
        if not todo:
            return
        results = self.run_keyra([item.path for item in todo])
        profile = self.config["profile"].get(str)
        for item in todo:
            result = results.get(_as_text(item.path))
            if result is None:
                self._log.error("keyra gave no result for {}", util.displayable_path(item.path))
                continue
            if "error" in result:
                self._log.error("{}: {}", util.displayable_path(item.path), result["error"])
                continue
            if result.get("silent") or not result.get(profile):
                self._log.info("{}: silent, no key", util.displayable_path(item.path))
                continue
            # Beets keeps keys its own way (sharps: Eb becomes D#).
            key = id3_name(result[profile][0]["key"])
            self._log.info("{}: {}", util.displayable_path(item.path), key)
            item["initial_key"] = key
            item.store()
            if write:
                item.try_write()

    def run_keyra(self, paths):
        """Analyses the files in one keyra process; returns {path: JSON object}."""
        command = [self.config["bin"].as_str(), "--format", "json", "--quiet", "--files-from", "-"]
        command += ["--profile", self.config["profile"].get(str)]
        jobs = self.config["jobs"].get(int)
        if jobs > 0:
            command += ["--jobs", str(jobs)]
        listing = b"".join(util.bytestring_path(path) + b"\n" for path in paths)
        try:
            done = subprocess.run(command, input=listing, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        except OSError as error:
            raise ui.UserError(f"cannot run keyra ({command[0]}): {error}")
        # Status 1 means some files failed: their objects say why. Anything else is no result.
        if done.returncode not in (0, 1):
            raise ui.UserError(f"keyra failed: {done.stderr.decode(errors='replace').strip()}")
        results = {}
        for line in done.stdout.decode("utf-8", errors="replace").splitlines():
            if line.strip():
                result = json.loads(line)
                results[result["path"]] = result
        return results
