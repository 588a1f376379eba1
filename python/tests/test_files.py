"""keyra.analyze_file against the keyra command on the same files."""

import errno
import os
import pickle
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import pytest

import keyra
from conftest import keyra_json, read_wav

KNOWN_KEYS = {"a_minor.wav": "A:min", "eb_major.flac": "Eb:maj", "f_sharp_minor.mp3": "Gb:min"}


def test_files_equal_keyra_json(audio, keyra_cli):
    names = [*KNOWN_KEYS, "silent.wav"]
    expected = keyra_json(keyra_cli, *(audio[n] for n in names))
    with_chroma = keyra_json(keyra_cli, *(audio[n] for n in names), options=["--chroma"])
    assert len(expected) == len(with_chroma) == len(names)
    for name, line, chroma_line in zip(names, expected, with_chroma):
        result = keyra.analyze_file(audio[name])
        assert result.to_dict() == line, name
        assert result.to_dict(chroma=True) == chroma_line, name
        if name in KNOWN_KEYS:
            assert result.key.name == KNOWN_KEYS[name]
            assert abs(result.key.probability - line["general"][0]["probability"]) <= 1e-6
        else:
            assert result.silent and result.key is None


def test_path_forms_and_pickling(audio):
    path = audio["a_minor.wav"]
    result = keyra.analyze_file(path)
    assert result.path == str(path)
    assert keyra.analyze_file(str(path)) == result
    assert keyra.analyze_file(os.fsencode(path)) == result
    assert pickle.loads(pickle.dumps(result)) == result


def test_the_file_and_its_samples_agree(audio):
    samples, rate = read_wav(audio["a_minor.wav"])
    from_file = keyra.analyze_file(audio["a_minor.wav"]).to_dict()
    del from_file["path"]
    assert keyra.analyze(samples, rate, channels_last=True).to_dict() == from_file


@pytest.mark.parametrize("name, code", [
    ("missing.wav", errno.ENOENT),
    ("folder", errno.EISDIR),
    ("notes.mp3", None),
    ("empty.wav", None),
    ("cut.flac", None),
])
def test_unusable_files_raise_keyras_message(audio, keyra_cli, name, code):
    # keyra searches a folder it is given, so its message for one is taken as known.
    [line] = [{"error": "is a folder"}] if name == "folder" else keyra_json(keyra_cli, audio[name])
    with pytest.raises(keyra.AudioFileError) as raised:
        keyra.analyze_file(audio[name])
    error = raised.value
    assert isinstance(error, OSError)
    assert error.strerror == line["error"] and error.filename == str(audio[name])
    assert str(error) == f"{audio[name]}: {line['error']}"
    assert error.errno == code
    again = pickle.loads(pickle.dumps(error))
    assert type(again) is keyra.AudioFileError and str(again) == str(error)


def test_bad_path_arguments():
    with pytest.raises(ValueError, match="null byte"):
        keyra.analyze_file("a.wav\0b.wav")
    for bad in (None, 3, ["a.wav"]):
        with pytest.raises(TypeError):
            keyra.analyze_file(bad)


def test_unreadable_file_as_unprivileged_user(audio):
    # Root reads everything, so the check runs as nobody in a child interpreter, in a
    # scratch folder nobody can enter, with the package copied where nobody can read it.
    if os.geteuid() != 0 or not shutil.which("setpriv"):
        pytest.skip("needs root and setpriv")
    with tempfile.TemporaryDirectory() as scratch:
        folder = Path(scratch)
        folder.chmod(0o755)
        shutil.copytree(Path(keyra.__file__).parent, folder / "keyra")
        locked = folder / "locked.wav"
        locked.write_bytes(audio["a_minor.wav"].read_bytes())
        locked.chmod(0o000)
        code = ("import keyra, sys\n"
                "try:\n    keyra.analyze_file(sys.argv[1])\n"
                "except keyra.AudioFileError as e:\n    print(e.errno, e.strerror)\n")
        run = subprocess.run(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", sys.executable, "-c",
                              code, str(locked)], capture_output=True, text=True, cwd=folder,
                             env={**os.environ, "PYTHONPATH": str(folder)})
    assert run.stdout.strip() == f"{errno.EACCES} {os.strerror(errno.EACCES)}", run.stderr
