"""What an installed package must carry: its version, its documentation and its stubs."""

import pydoc
import re
from pathlib import Path

import keyra

REPOSITORY = Path(__file__).resolve().parents[2]


def test_version_matches_the_project():
    project = re.search(r"project\(Keyra VERSION (\S+)", (REPOSITORY / "CMakeLists.txt").read_text()).group(1)
    pyproject = re.search(r'^version = "(.+)"', (REPOSITORY / "python" / "pyproject.toml").read_text(), re.M).group(1)
    assert keyra.__version__ == project == pyproject
    assert keyra._keyra.engine_version.startswith(project)


def test_help_shows_the_api():
    text = pydoc.render_doc(keyra, renderer=pydoc.plaintext)
    for needle in ("analyze(samples: numpy.ndarray, sample_rate: float, *, channels_last: bool = False, key_path: bool = False",
                   "analyze_file(path", "class Engine", "class Result", "class KeyStretch", "key_path_window",
                   "AudioFileError", "mir_eval", "(channels, frames)", "GIL"):
        assert needle in text, needle


def test_stubs_and_marker_ship_with_the_package():
    package = Path(keyra.__file__).parent
    assert (package / "py.typed").exists() and (package / "_keyra.pyi").exists()
