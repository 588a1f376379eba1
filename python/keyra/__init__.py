"""Musical key detection with the Keyra engine.

Three ways in, all giving a :class:`Result`:

* :func:`analyze` -- a numpy array in memory (mono 1-D, or 2-D ``(channels, frames)``
  as librosa returns it; ``channels_last=True`` for soundfile's ``(frames, channels)``).
  float32, float64, int16 and int32 are taken; integers are scaled to -1..1.
* :func:`analyze_file` -- any file the ``keyra`` command reads, streamed through the
  same decoder and the same analysis, so ``analyze_file(p).to_dict()`` equals the line
  ``keyra --format json p`` prints.
* :class:`Engine` -- blocks pushed one after another, e.g. from a live stream.

The GIL is released while audio is decoded and analysed, so threads analyse in
parallel; results are plain, picklable objects, so Dask and multiprocessing can carry
them.

>>> import keyra
>>> result = keyra.analyze_file("a-minor-cadence.wav")    # doctest: +SKIP
>>> result.key.name, result.key.camelot, result.key.open_key, result.mir_eval_key  # doctest: +SKIP
('A:min', '8A', '1m', 'A minor')
"""

import errno as _errno
import json as _json
import numbers as _numbers
import os as _os
from dataclasses import dataclass as _dataclass
from typing import Dict, Optional, Tuple, Union

import numpy as _np

from . import _keyra

__all__ = ["analyze", "analyze_file", "Engine", "Result", "Key", "KeyStretch", "AudioFileError", "PROFILES", "MAX_CHANNELS", "__version__"]

__version__ = "3.1.6"  # also in pyproject.toml; a test holds both to CMakeLists.txt

#: The profiles every result is ranked for, in keyra's JSON order.
PROFILES: Tuple[str, ...] = ("general", "electronic", "classical")

#: The most channels an array may have; more almost always means a (frames, channels)
#: array passed without ``channels_last=True``.
MAX_CHANNELS = 256

#: The key path's default window and hop (seconds) and switching penalty, as keyra's.
KEY_PATH_WINDOW = 15.0
KEY_PATH_HOP = 5.0
KEY_PATH_PENALTY = 3.0

_SAMPLE_TYPES = tuple(_np.dtype(t) for t in ("float32", "float64", "int16", "int32"))
_ERRNO_BY_MESSAGE = {
    _os.strerror(code): code
    for code in (_errno.ENOENT, _errno.EACCES, _errno.EISDIR, _errno.ENOTDIR, _errno.ELOOP, _errno.ENAMETOOLONG)
}
_ERRNO_BY_MESSAGE["is a folder"] = _errno.EISDIR

PathLike = Union[str, bytes, _os.PathLike]


class AudioFileError(OSError):
    """A file that cannot be analysed: missing, unreadable, not audio, or damaged
    beyond use. ``strerror`` is keyra's message, ``filename`` the path, and ``errno``
    is set where the cause is a system error (e.g. ``errno.ENOENT``)."""

    def __str__(self) -> str:
        return f"{self.filename}: {self.strerror}"


@_dataclass(frozen=True)
class Key:
    """One of the 24 keys with its probability.

    ``name`` is the engine's name (``"A:min"``, ``"Eb:maj"``), ``camelot`` and
    ``open_key`` the DJ wheel codes (``"8A"``, ``"1m"``)."""

    name: str
    camelot: str
    open_key: str
    probability: float

    @property
    def tonic(self) -> str:
        """The key's tonic as the engine spells it: ``"A"``, ``"Eb"``."""
        return self.name.split(":")[0]

    @property
    def mode(self) -> str:
        """``"major"`` or ``"minor"``."""
        return "minor" if self.name.endswith(":min") else "major"

    @property
    def mir_eval(self) -> str:
        """The key as mir_eval writes it: ``"A minor"``."""
        return f"{self.tonic} {self.mode}"

    def to_dict(self) -> Dict[str, object]:
        """The key as in keyra's JSON: ``{"key", "camelot", "openkey", "probability"}``."""
        return {"key": self.name, "camelot": self.camelot, "openkey": self.open_key, "probability": self.probability}

    @classmethod
    def _from_dict(cls, item: Dict[str, object]) -> "Key":
        return cls(item["key"], item["camelot"], item["openkey"], item["probability"])  # type: ignore[arg-type]


@_dataclass(frozen=True)
class KeyStretch:
    """One stretch of a key path: ``key`` held from ``start`` to ``end`` (seconds).
    ``key.probability`` is the mean probability of that key over the stretch's windows."""

    start: float
    end: float
    key: Key

    def to_dict(self) -> Dict[str, object]:
        """The stretch as in keyra's JSON: ``{"start", "end", "key", "camelot", "openkey", "probability"}``."""
        return {"start": self.start, "end": self.end, **self.key.to_dict()}

    @classmethod
    def _from_dict(cls, item: Dict[str, object]) -> "KeyStretch":
        return cls(item["start"], item["end"], Key._from_dict(item))  # type: ignore[arg-type]


def _key_code(key: Optional[Key]) -> Optional[Dict[str, str]]:
    return None if key is None else {"key": key.name, "camelot": key.camelot, "openkey": key.open_key}


@_dataclass(frozen=True)
class Result:
    """What keyra knows about one recording.

    ``rankings`` maps each profile in :data:`PROFILES` to its 24 keys, most probable
    first; a silent recording (nothing above the engine's silence threshold) has no key:
    empty rankings, ``key``, ``tuning_hz`` and both chromas None, ``silent`` True.
    ``chroma`` holds the 12 pitch-class values (C first) the keys were ranked from, and
    ``opening_chroma`` the same for the first 15 s of sound (the classical profile reads
    both).
    Probabilities are rounded to 1e-6, the tuning to 0.01 Hz and the chroma to 1e-7, as
    in keyra's output. ``path`` is None for arrays; ``warning`` says when a damaged file
    was analysed up to its break. ``key_path`` (only when asked for, else None) holds
    the stretches of keys the recording moves through, for ``key_path_profile``; it is
    empty when the recording is silent."""

    path: Optional[str]
    duration_s: float
    sample_rate: Union[int, float]
    channels: int
    silent: bool
    tuning_hz: Optional[float]
    rankings: Dict[str, Tuple[Key, ...]]
    chroma: Optional[Tuple[float, ...]] = None
    opening_chroma: Optional[Tuple[float, ...]] = None
    warning: Optional[str] = None
    key_path: Optional[Tuple[KeyStretch, ...]] = None
    key_path_profile: Optional[str] = None

    @property
    def start_key(self) -> Optional[Key]:
        """The key the recording starts in (the key path's first stretch); None without one."""
        return self.key_path[0].key if self.key_path else None

    @property
    def end_key(self) -> Optional[Key]:
        """The key the recording ends in (the key path's last stretch); None without one."""
        return self.key_path[-1].key if self.key_path else None

    @property
    def key(self) -> Optional[Key]:
        """The most probable key of the general profile; None when silent."""
        return self.best("general")

    def best(self, profile: str = "general") -> Optional[Key]:
        """The most probable key for ``profile``; None when silent."""
        ranking = self.rankings[profile]
        return ranking[0] if ranking else None

    @property
    def general(self) -> Tuple[Key, ...]:
        """The 24 keys for the general profile (all music)."""
        return self.rankings["general"]

    @property
    def electronic(self) -> Tuple[Key, ...]:
        """The 24 keys for the electronic profile."""
        return self.rankings["electronic"]

    @property
    def classical(self) -> Tuple[Key, ...]:
        """The 24 keys for the classical profile."""
        return self.rankings["classical"]

    @property
    def mir_eval_key(self) -> str:
        """The best key in mir_eval's form, ``"A minor"``; ``"X"`` (unknown) when silent."""
        return self.key.mir_eval if self.key else "X"

    def to_dict(self, chroma: bool = False) -> Dict[str, object]:
        """keyra's JSON object for this result, key for key (no ``path`` for arrays);
        with ``chroma=True`` that of ``keyra --chroma``."""
        out: Dict[str, object] = {} if self.path is None else {"path": self.path}
        out.update(duration_s=self.duration_s, sample_rate=self.sample_rate, channels=self.channels,
                   silent=self.silent, tuning_hz=self.tuning_hz)
        for profile, ranking in self.rankings.items():
            out[profile] = [key.to_dict() for key in ranking]
        if chroma:
            out["chroma"] = list(self.chroma or ())
            out["opening_chroma"] = list(self.opening_chroma or ())
        if self.key_path is not None:
            out["key_path"] = [stretch.to_dict() for stretch in self.key_path]
            out["start_key"] = _key_code(self.start_key)
            out["end_key"] = _key_code(self.end_key)
        if self.warning is not None:
            out["warning"] = self.warning
        return out

    @classmethod
    def _from_item(cls, item: Dict[str, object], path: Optional[str], sample_rate: Union[int, float, None] = None,
                   key_path_profile: Optional[str] = None) -> "Result":
        rankings = {name: tuple(Key._from_dict(k) for k in item[name]) for name in PROFILES}  # type: ignore[union-attr]
        return cls(path=path, duration_s=item["duration_s"],
                   sample_rate=item["sample_rate"] if sample_rate is None else sample_rate,
                   channels=item["channels"], silent=item["silent"], tuning_hz=item["tuning_hz"],
                   rankings=rankings, chroma=tuple(item["chroma"]) if item.get("chroma") else None,  # type: ignore[arg-type]
                   opening_chroma=tuple(item["opening_chroma"]) if item.get("opening_chroma") else None,  # type: ignore[arg-type]
                   warning=item.get("warning"),
                   key_path=tuple(KeyStretch._from_dict(s) for s in item["key_path"]) if "key_path" in item else None,  # type: ignore[union-attr]
                   key_path_profile=key_path_profile if "key_path" in item else None)


def _check_sample_rate(sample_rate: float) -> Union[int, float]:
    if isinstance(sample_rate, bool) or not isinstance(sample_rate, _numbers.Real):
        raise TypeError(f"sample_rate must be a number, not {type(sample_rate).__name__}")
    rate = float(sample_rate)
    if not 100.0 <= rate <= 5e6:  # also refuses NaN
        raise ValueError(f"sample_rate must be a number from 100 to 5000000 Hz, not {sample_rate!r}")
    return int(rate) if rate.is_integer() else rate


def _check_channels(channels: int) -> int:
    if isinstance(channels, bool) or not isinstance(channels, _numbers.Integral):
        raise TypeError(f"channels must be an integer, not {type(channels).__name__}")
    if not 1 <= channels <= MAX_CHANNELS:
        raise ValueError(f"channels must be from 1 to {MAX_CHANNELS}, not {channels}")
    return int(channels)


def _key_path_options(key_path: bool, profile: str, window: float, hop: float,
                      penalty: float) -> Tuple[Optional[Tuple[float, float, float]], int]:
    if profile not in PROFILES:
        raise ValueError(f"key_path_profile must be one of {PROFILES}, not {profile!r}")
    # The engine's GenreType: electronic 0, general 1, classical 2.
    index = {"electronic": 0, "general": 1, "classical": 2}[profile]
    return ((float(window), float(hop), float(penalty)) if key_path else None), index


def _as_samples(samples: _np.ndarray) -> _np.ndarray:
    array = _np.asarray(samples)
    if array.dtype.newbyteorder("=") not in _SAMPLE_TYPES:
        raise TypeError(f"samples must be float32, float64, int16 or int32, not {array.dtype}")
    if not array.dtype.isnative:
        array = array.astype(array.dtype.newbyteorder("="))
    if array.ndim not in (1, 2):
        raise ValueError(f"samples must be a 1-D (mono) or 2-D array, not {array.ndim}-D")
    return array


class Engine:
    """Streaming analysis: push blocks with :meth:`process`, ask :meth:`result` at any time.

    ``Engine(sample_rate, channels)`` takes blocks of one layout: 1-D when mono, else
    ``(channels, frames)``, or ``(frames, channels)`` with ``channels_last=True``.
    Blocks may have any length; how a recording is cut into blocks changes its result
    only by float rounding (probabilities within 1e-5). ``sample_rate`` must lie from 100 Hz to 5 MHz.

    >>> engine = keyra.Engine(44100, 2)                      # doctest: +SKIP
    >>> for block in blocks: engine.process(block)           # doctest: +SKIP
    >>> engine.result().key.name                             # doctest: +SKIP
    """

    def __init__(self, sample_rate: float, channels: int = 1, *, channels_last: bool = False,
                 key_path: bool = False, key_path_profile: str = "general", key_path_window: float = KEY_PATH_WINDOW,
                 key_path_hop: float = KEY_PATH_HOP, key_path_penalty: float = KEY_PATH_PENALTY) -> None:
        self._sample_rate = _check_sample_rate(sample_rate)
        settings, profile = _key_path_options(key_path, key_path_profile, key_path_window, key_path_hop,
                                              key_path_penalty)
        self._key_path_profile = key_path_profile
        self._native = _keyra.Engine(float(self._sample_rate), _check_channels(channels), bool(channels_last),
                                     settings, profile)

    @property
    def sample_rate(self) -> Union[int, float]:
        return self._sample_rate

    @property
    def channels(self) -> int:
        return self._native.channels

    @property
    def frames(self) -> int:
        """Frames processed since the engine was made or reset."""
        return self._native.frames

    def process(self, block: _np.ndarray) -> None:
        """Analyses one block (see the class for its layout); an empty block is fine.
        Raises TypeError for another dtype, ValueError for another shape."""
        self._native.process(_as_samples(block))

    def result(self) -> Result:
        """The result of everything processed so far; processing may go on afterwards.
        Raises ValueError before the first frame."""
        return Result._from_item(_json.loads(self._native.result()), None, self._sample_rate, self._key_path_profile)

    def reset(self) -> None:
        """Forgets everything processed: the engine answers as a new one."""
        self._native.reset()


def analyze(samples: _np.ndarray, sample_rate: float, *, channels_last: bool = False, key_path: bool = False,
            key_path_profile: str = "general", key_path_window: float = KEY_PATH_WINDOW,
            key_path_hop: float = KEY_PATH_HOP, key_path_penalty: float = KEY_PATH_PENALTY) -> Result:
    """Analyses a recording held in a numpy array.

    ``samples`` is 1-D (mono) or 2-D ``(channels, frames)`` like librosa's
    ``load(mono=False)``; pass ``channels_last=True`` for ``(frames, channels)`` as
    soundfile reads it. dtypes float32, float64 (nominally -1..1), int16 and int32
    (scaled to -1..1); any strides. NaN samples are passed to the engine as they are.

    With ``key_path=True`` the result's ``key_path`` holds the keys the recording moves
    through (see :func:`analyze_file`).

    Raises ValueError for an empty array, another shape, or a sample rate that is NaN
    or outside 100 Hz..5 MHz; TypeError for another dtype.
    """
    array = _as_samples(samples)
    if array.size == 0:
        raise ValueError(f"samples is empty (shape {array.shape})")
    channels = 1 if array.ndim == 1 else array.shape[1 if channels_last else 0]
    if channels > MAX_CHANNELS:
        raise ValueError(f"shape {array.shape} has {channels} channels in the "
                         f"{'(frames, channels)' if channels_last else '(channels, frames)'} layout; "
                         f"at most {MAX_CHANNELS} are taken"
                         + ("" if channels_last else " (pass channels_last=True for (frames, channels))"))
    engine = Engine(sample_rate, channels, channels_last=channels_last, key_path=key_path,
                    key_path_profile=key_path_profile, key_path_window=key_path_window, key_path_hop=key_path_hop,
                    key_path_penalty=key_path_penalty)
    engine.process(array)
    return engine.result()


def analyze_file(path: PathLike, *, key_path: bool = False, key_path_profile: str = "general",
                 key_path_window: float = KEY_PATH_WINDOW, key_path_hop: float = KEY_PATH_HOP,
                 key_path_penalty: float = KEY_PATH_PENALTY) -> Result:
    """Analyses an audio file, streamed through keyra's decoder (every format keyra
    reads; memory does not grow with the file's length).

    ``analyze_file(path).to_dict()`` equals the JSON object ``keyra --format json path``
    writes. With ``key_path=True`` the result also holds the key path for
    ``key_path_profile``, as ``keyra --key-path --profile P`` finds it: windows of
    ``key_path_window`` seconds every ``key_path_hop`` seconds, ``key_path_penalty`` per
    change of key; ValueError for settings out of range. Raises :class:`AudioFileError` (an OSError) with keyra's message when the
    file cannot be analysed, TypeError for a path that is not str, bytes or os.PathLike.
    """
    raw = _os.fsencode(_os.fspath(path))
    settings, profile = _key_path_options(key_path, key_path_profile, key_path_window, key_path_hop,
                                          key_path_penalty)
    item = _json.loads(_keyra.analyze_file(raw, settings, profile))
    name = _os.fsdecode(raw)
    if "error" in item:
        message = item["error"]
        raise AudioFileError(_ERRNO_BY_MESSAGE.get(message), message, name)
    return Result._from_item(item, item["path"], key_path_profile=key_path_profile)
