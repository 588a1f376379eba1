"""Shared recordings for the keyra package tests, made once per run with keyra-synth
and ffmpeg. KEYRA_CLI and KEYRA_SYNTH name the programs (CTest sets both); otherwise
they are looked up on PATH."""

import json
import os
import shutil
import subprocess
import wave
from pathlib import Path

import numpy as np
import pytest


def _program(variable, name):
    found = os.environ.get(variable) or shutil.which(name)
    if not found:
        pytest.skip(f"{name} not found (set {variable})")
    return found


@pytest.fixture(scope="session")
def keyra_cli():
    return _program("KEYRA_CLI", "keyra")


@pytest.fixture(scope="session")
def audio(tmp_path_factory):
    """Recordings by name: cadences in known keys in WAV, FLAC and MP3, silence, and
    files keyra cannot analyse."""
    synth = _program("KEYRA_SYNTH", "keyra-synth")
    folder = tmp_path_factory.mktemp("audio")
    files = {}

    def synthesise(name, key, *options):
        path = folder / name
        subprocess.run([synth, "--key", key, "--seconds", "6", *options, str(path)], check=True, capture_output=True)
        return path

    def convert(source, name, *options):
        path = folder / name
        subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-i", str(source), *options, str(path)], check=True)
        return path

    files["a_minor.wav"] = synthesise("a_minor.wav", "A:min")
    files["eb_major.flac"] = convert(synthesise("eb_major.wav", "Eb:maj", "--rate", "48000", "--channels", "1"),
                                     "eb_major.flac")
    files["f_sharp_minor.mp3"] = convert(synthesise("f_sharp_minor.wav", "F#:min", "--rate", "22050"),
                                         "f_sharp_minor.mp3", "-b:a", "128k")
    silent = folder / "silent.wav"
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                    "anullsrc=r=44100:cl=stereo", "-t", "3", str(silent)], check=True)
    files["silent.wav"] = silent

    text = folder / "notes.mp3"
    text.write_text("not audio at all\n" * 50)
    files["notes.mp3"] = text
    empty = folder / "empty.wav"
    empty.write_bytes(b"")
    files["empty.wav"] = empty
    cut = folder / "cut.flac"
    cut.write_bytes(files["eb_major.flac"].read_bytes()[:30])
    files["cut.flac"] = cut
    files["missing.wav"] = folder / "missing.wav"
    files["folder"] = folder
    return files


def read_wav(path):
    """(int16 array of shape (frames, channels), sample rate) of a 16-bit WAV."""
    with wave.open(str(path)) as source:
        frames = source.readframes(source.getnframes())
        return np.frombuffer(frames, dtype="<i2").reshape(-1, source.getnchannels()).copy(), source.getframerate()


def keyra_json(keyra_cli, *paths, options=()):
    """keyra --format json on the paths: one object per path, in order."""
    run = subprocess.run([keyra_cli, "--quiet", "--format", "json", *options, *map(str, paths)],
                         capture_output=True, text=True)
    return [json.loads(line) for line in run.stdout.splitlines()]


def assert_close(result, expected, tolerance=1e-5):
    """Equal but for the engine's float rounding, which depends on how the audio was cut
    into blocks: probabilities and chroma within tolerance, tuning within a rounding step."""
    import keyra
    assert (result.silent, result.duration_s, result.channels) == (expected.silent, expected.duration_s, expected.channels)
    assert result.tuning_hz == pytest.approx(expected.tuning_hz, abs=0.011)
    assert result.chroma == pytest.approx(expected.chroma, abs=tolerance)
    assert result.opening_chroma == pytest.approx(expected.opening_chroma, abs=tolerance)
    for profile in keyra.PROFILES:
        got = {k.name: k.probability for k in result.rankings[profile]}
        want = {k.name: k.probability for k in expected.rankings[profile]}
        assert got == pytest.approx(want, abs=tolerance), profile
    assert result.best().name == expected.best().name
