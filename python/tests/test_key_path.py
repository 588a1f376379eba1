"""The key path in Python against keyra --key-path on the same recording."""

import os
import shutil
import subprocess

import pytest

import keyra
from conftest import keyra_json, read_wav


@pytest.fixture(scope="module")
def modulating(tmp_path_factory):
    """35 s of C major cadences, then 30 s of G major (44.1 kHz stereo WAV)."""
    folder = tmp_path_factory.mktemp("key_path")
    program = os.environ.get("KEYRA_SYNTH") or shutil.which("keyra-synth")
    if not program:
        pytest.skip("keyra-synth not found (set KEYRA_SYNTH)")
    parts = []
    for key, seconds in (("C:maj", "35"), ("G:maj", "30")):
        part = folder / f"{key.replace(':', '_')}.wav"
        subprocess.run([program, "--key", key, "--seconds", seconds, str(part)], check=True, capture_output=True)
        parts.append(part)
    joined = folder / "c_to_g.wav"
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-i", str(parts[0]), "-i", str(parts[1]),
                    "-filter_complex", "concat=n=2:v=0:a=1", str(joined)], check=True)
    return joined


@pytest.mark.parametrize("profile", ["general", "classical"])
def test_key_path_equals_keyras(modulating, keyra_cli, profile):
    line, = keyra_json(keyra_cli, modulating, options=["--key-path", "--profile", profile])
    result = keyra.analyze_file(modulating, key_path=True, key_path_profile=profile)
    assert result.to_dict() == line
    assert [s.key.name for s in result.key_path] == ["C:maj", "G:maj"]
    assert isinstance(result.key_path[0], keyra.KeyStretch)
    assert (result.start_key.name, result.end_key.name) == ("C:maj", "G:maj")
    assert result.key_path[0].start == 0 and result.key_path[-1].end == result.duration_s
    assert abs(result.key_path[0].end - 35) <= keyra.KEY_PATH_HOP


def test_arrays_give_the_same_path_and_nothing_without_asking(modulating):
    samples, rate = read_wav(modulating)
    from_file = keyra.analyze_file(modulating, key_path=True)
    from_array = keyra.analyze(samples, rate, channels_last=True, key_path=True)
    assert [(s.start, s.end, s.key.name) for s in from_array.key_path] == \
           [(s.start, s.end, s.key.name) for s in from_file.key_path]
    plain = keyra.analyze_file(modulating)
    assert plain.key_path is None and plain.start_key is None and "key_path" not in plain.to_dict()
    assert plain.general == from_file.general  # the whole-file result does not change


def test_settings_and_silence(audio, modulating):
    longer = keyra.analyze_file(modulating, key_path=True, key_path_window=30, key_path_hop=10, key_path_penalty=2)
    assert [s.key.name for s in longer.key_path] == ["C:maj", "G:maj"]
    assert keyra.analyze_file(audio["silent.wav"], key_path=True).key_path == ()
    for bad in ({"key_path_hop": 20.0}, {"key_path_window": float("nan")}, {"key_path_penalty": -1.0},
                {"key_path_profile": "pop"}):
        with pytest.raises(ValueError):
            keyra.analyze_file(modulating, key_path=True, **bad)
