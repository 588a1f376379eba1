"""keyra.analyze and keyra.Engine on numpy arrays: every dtype and layout, streaming,
and the errors."""

import math

import numpy as np
import pytest

import keyra
from conftest import assert_close, read_wav


@pytest.fixture(scope="module")
def cadence(audio):
    """The A minor cadence as int16 (channels, frames), and its rate."""
    samples, rate = read_wav(audio["a_minor.wav"])
    return np.ascontiguousarray(samples.T), rate


def _layouts(x16):
    """The same stereo recording in every dtype and layout keyra.analyze takes: each
    dtype holds exactly the values of the int16 original once scaled to -1..1."""
    f32 = x16.astype(np.float32) / 32768
    i32 = x16.astype(np.int32) << 16
    padded = np.zeros((4, 2 * x16.shape[1]), dtype=np.float32)
    padded[1::2, ::2] = f32
    return {
        "int16 (channels, frames)": (x16, {}),
        "int32 (channels, frames)": (i32, {}),
        "float32 (channels, frames)": (f32, {}),
        "float64 (channels, frames)": (f32.astype(np.float64), {}),
        "float32 (frames, channels)": (np.ascontiguousarray(f32.T), {"channels_last": True}),
        "int16 (frames, channels) view": (x16.T, {"channels_last": True}),
        "float32 Fortran order": (np.asfortranarray(f32), {}),
        "float32 strided view": (padded[1::2, ::2], {}),
        "float64 reversed view": (np.ascontiguousarray(f32[:, ::-1]).astype(np.float64)[:, ::-1], {}),
        "big-endian float32": (f32.astype(">f4"), {}),
        "big-endian int16 (frames, channels)": (x16.T.astype(">i2"), {"channels_last": True}),
    }


def test_every_dtype_and_layout_gives_the_same_result(cadence):
    x16, rate = cadence
    reference = keyra.analyze(x16, rate)
    assert reference.key.name == "A:min"
    for name, (samples, options) in _layouts(x16).items():
        assert keyra.analyze(samples, rate, **options) == reference, name


def test_mono_forms_agree(cadence):
    x16, rate = cadence
    mono = (x16[0].astype(np.float32) + x16[1]) / 65536
    one_d = keyra.analyze(mono, rate)
    assert one_d.channels == 1 and one_d.key.name == "A:min"
    assert keyra.analyze(mono[np.newaxis, :], rate) == one_d
    assert keyra.analyze(mono[:, np.newaxis], rate, channels_last=True) == one_d
    assert keyra.analyze(mono.tolist(), float(rate)) == keyra.analyze(mono.astype(np.float64), rate)


def test_uneven_blocks_equal_one_call(cadence):
    x16, rate = cadence
    whole = keyra.analyze(x16, rate)
    engine = keyra.Engine(rate, 2)
    sizes = [1, 0, 7, 16383, 16384, 16385, 44100, 3]
    start = 0
    for size in sizes * 100:
        engine.process(x16[:, start:start + size])
        start += size
        if start >= x16.shape[1]:
            break
    engine.process(x16[:, start:])
    assert engine.frames == x16.shape[1]
    assert_close(engine.result(), whole)

    # A reset engine answers as a new one; a result leaves the stream going on.
    engine.reset()
    assert engine.frames == 0
    engine.process(x16[:, :rate])
    engine.result()
    engine.process(x16[:, rate:])
    assert_close(engine.result(), whole)


def test_result_fields(cadence):
    x16, rate = cadence
    result = keyra.analyze(x16, rate)
    assert (result.key.name, result.key.camelot, result.key.open_key) == ("A:min", "8A", "1m")
    assert result.mir_eval_key == "A minor" and result.key.tonic == "A" and result.key.mode == "minor"
    assert result.path is None and result.sample_rate == rate and result.channels == 2 and not result.silent
    assert result.duration_s == round(x16.shape[1] / rate, 3)
    assert 430 < result.tuning_hz < 450
    assert tuple(result.rankings) == keyra.PROFILES
    for profile in keyra.PROFILES:
        ranking = result.rankings[profile]
        assert len(ranking) == 24 and len({k.name for k in ranking}) == 24
        assert [k.probability for k in ranking] == sorted((k.probability for k in ranking), reverse=True)
    assert result.best("electronic") == result.electronic[0] and result.best("classical") == result.classical[0]
    assert len(result.chroma) == 12 and max(result.chroma) > 0
    as_dict = result.to_dict()
    assert list(as_dict) == ["duration_s", "sample_rate", "channels", "silent", "tuning_hz", *keyra.PROFILES]
    assert as_dict["general"][0] == {"key": "A:min", "camelot": "8A", "openkey": "1m",
                                     "probability": result.key.probability}


def test_silence_and_nan(cadence):
    x16, rate = cadence
    silent = keyra.analyze(np.zeros((2, rate * 3), dtype=np.float32), rate)
    assert silent.silent and silent.key is None and silent.tuning_hz is None and silent.chroma is None
    assert silent.opening_chroma is None
    assert silent.mir_eval_key == "X" and all(r == () for r in silent.rankings.values())
    assert silent.to_dict()["general"] == []

    # NaN samples go to the engine untouched: the same as feeding its own blocks.
    with_nan = x16.astype(np.float32) / 32768
    with_nan[:, 1000:1100] = np.nan
    direct = keyra.analyze(with_nan, rate)
    assert direct.key.name == "A:min"
    engine = keyra.Engine(rate, 2)
    engine.process(with_nan[:, :5000])
    engine.process(with_nan[:, 5000:])
    assert_close(engine.result(), direct)


def test_fractional_rate_is_kept(cadence):
    x16, rate = cadence
    result = keyra.analyze(x16, rate + 0.5)
    assert result.sample_rate == rate + 0.5 and result.to_dict()["sample_rate"] == rate + 0.5


ARRAY = np.zeros((2, 1000), dtype=np.float32)


@pytest.mark.parametrize("call, error, message", [
    (lambda: keyra.analyze(np.zeros((2, 2, 100), np.float32), 44100), ValueError, "1-D (mono) or 2-D"),
    (lambda: keyra.analyze(np.float32(0.5), 44100), ValueError, "0-D"),
    (lambda: keyra.analyze(np.zeros(0, np.float32), 44100), ValueError, "empty"),
    (lambda: keyra.analyze(np.zeros((2, 0), np.float32), 44100), ValueError, "empty"),
    (lambda: keyra.analyze(np.zeros((0, 2), np.float32), 44100, channels_last=True), ValueError, "empty"),
    (lambda: keyra.analyze(ARRAY, math.nan), ValueError, "nan"),
    (lambda: keyra.analyze(ARRAY, math.inf), ValueError, "inf"),
    (lambda: keyra.analyze(ARRAY, 99.9), ValueError, "100 to 5000000"),
    (lambda: keyra.analyze(ARRAY, 5_000_001), ValueError, "100 to 5000000"),
    (lambda: keyra.analyze(ARRAY, -44100), ValueError, "100 to 5000000"),
    (lambda: keyra.analyze(np.zeros((44100, 2), np.float32), 44100), ValueError, "channels_last=True"),
    (lambda: keyra.analyze(np.zeros((1000, 300), np.float32), 44100, channels_last=True), ValueError, "at most 256"),
    (lambda: keyra.Engine(44100, 0), ValueError, "channels"),
    (lambda: keyra.Engine(44100, 2).process(np.zeros(100, np.float32)), ValueError, "expects 2 channels"),
    (lambda: keyra.Engine(44100, 2).process(np.zeros((3, 100), np.float32)), ValueError, "has 3 channels"),
    (lambda: keyra.Engine(44100, 2, channels_last=True).process(ARRAY), ValueError, "(frames, channels)"),
    (lambda: keyra.Engine(44100, 2).result(), ValueError, "no samples"),
    (lambda: keyra.analyze(ARRAY.astype(np.uint8), 44100), TypeError, "uint8"),
    (lambda: keyra.analyze(ARRAY.astype(np.int64), 44100), TypeError, "int64"),
    (lambda: keyra.analyze(ARRAY.astype(np.float16), 44100), TypeError, "float16"),
    (lambda: keyra.analyze(ARRAY.astype(np.complex64), 44100), TypeError, "complex64"),
    (lambda: keyra.analyze(ARRAY.astype(bool), 44100), TypeError, "bool"),
    (lambda: keyra.analyze(np.array([["a", "b"]]), 44100), TypeError, "<U1"),
    (lambda: keyra.analyze(ARRAY.astype(object), 44100), TypeError, "object"),
    (lambda: keyra.Engine(44100, 2).process(ARRAY.astype(np.uint16)), TypeError, "uint16"),
    (lambda: keyra.analyze(ARRAY, "44100"), TypeError, "sample_rate"),
    (lambda: keyra.Engine(44100, 2.0), TypeError, "channels"),
])
def test_bad_input_raises(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert message in str(raised.value)


def test_the_native_engine_checks_on_its_own():
    # The package checks first; the native layer must still refuse rather than crash.
    from keyra import _keyra
    for rate in (math.nan, 99.0, 6e6):
        with pytest.raises(ValueError):
            _keyra.Engine(rate, 2, False)
    engine = _keyra.Engine(44100.0, 2, False)
    with pytest.raises(TypeError):
        engine.process(np.zeros((2, 100), dtype=">f4"))
    with pytest.raises(ValueError):
        engine.process(np.zeros((2, 2, 2), dtype=np.float32))
