"""Shared pieces of the key tag tests: generated audio files of every format keyra
tags, each with other tags and a cover picture, and second readers (mutagen, ffprobe,
ffmpeg) that no one here wrote."""

import base64
import hashlib
import json
import os
import shutil
import struct
import subprocess
import tempfile

import mutagen
from mutagen.asf import ASFByteArrayAttribute
from mutagen.flac import Picture
from mutagen.id3 import APIC, ID3, TALB, TIT2, TKEY, TPE1, ID3NoHeaderError
from mutagen.mp4 import MP4Cover, MP4FreeForm

KEYRA = os.environ["KEYRA"]

# An A minor triad: every format's key must come out as Am.
CHORD = "0.2*sin(2*PI*220*t)+0.2*sin(2*PI*261.63*t)+0.2*sin(2*PI*329.63*t)"

# File name -> ffmpeg codec arguments.
FORMATS = {
    "song.mp3": ["-c:a", "libmp3lame"],
    "song.aiff": ["-c:a", "pcm_s16be"],
    "song.wav": ["-c:a", "pcm_s16le"],
    "song.flac": ["-c:a", "flac"],
    "song.ogg": ["-c:a", "libvorbis"],
    "song.opus": ["-c:a", "libopus"],
    "aac.m4a": ["-c:a", "aac"],
    "alac.m4a": ["-c:a", "alac"],
    "song.wma": ["-c:a", "wmav2"],
}

MP4_KEY = "----:com.apple.iTunes:initialkey"
TEMP_MARKER = ".keyra-tmp-"


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-v", "error", "-y", *args], check=True)


def make_cover(folder):
    path = os.path.join(folder, "cover.png")
    ffmpeg("-f", "lavfi", "-i", "color=c=red:s=8x8", "-frames:v", "1", path)
    with open(path, "rb") as f:
        return f.read()


def _id3_frames(tags, cover):
    tags.add(TIT2(encoding=3, text="A Title"))
    tags.add(TPE1(encoding=3, text="An Artist"))
    tags.add(TALB(encoding=3, text="An Album"))
    tags.add(APIC(encoding=3, mime="image/png", type=3, desc="cover", data=cover))


def _vorbis_picture(cover):
    picture = Picture()
    picture.type = 3
    picture.mime = "image/png"
    picture.data = cover
    return picture


def add_tags(path, cover):
    """Gives a file a title, an artist, an album and a cover picture."""
    audio = mutagen.File(path)
    if path.endswith(".mp3"):
        try:
            tags = ID3(path)  # keeps FFmpeg's chapter frames
        except ID3NoHeaderError:
            tags = ID3()
        _id3_frames(tags, cover)
        tags.save(path)
        return
    if path.endswith((".aiff", ".wav")):
        if audio.tags is None:
            audio.add_tags()
        _id3_frames(audio.tags, cover)
    elif path.endswith(".flac"):
        audio.update({"title": "A Title", "artist": "An Artist", "album": "An Album"})
        audio.add_picture(_vorbis_picture(cover))
    elif path.endswith((".ogg", ".opus")):
        audio.update({"title": "A Title", "artist": "An Artist", "album": "An Album"})
        audio["metadata_block_picture"] = [base64.b64encode(_vorbis_picture(cover).write()).decode()]
    elif path.endswith(".m4a"):
        audio.update({"\xa9nam": ["A Title"], "\xa9ART": ["An Artist"], "\xa9alb": ["An Album"]})
        audio["covr"] = [MP4Cover(cover, imageformat=MP4Cover.FORMAT_PNG)]
    elif path.endswith(".wma"):
        audio.update({"Title": ["A Title"], "Author": ["An Artist"], "WM/AlbumTitle": ["An Album"]})
        mime = "image/png\0".encode("utf-16-le")
        packed = struct.pack("<bI", 3, len(cover)) + mime + "\0".encode("utf-16-le") + cover
        audio["WM/Picture"] = [ASFByteArrayAttribute(packed)]
    audio.save()


def set_key(path, text):
    """Writes a key tag with the second reader, as another program would have."""
    audio = mutagen.File(path)
    if isinstance(audio.tags, ID3):
        audio.tags.delall("TKEY")
        audio.tags.add(TKEY(encoding=3, text=text))
    elif path.endswith(".m4a"):
        audio[MP4_KEY] = [MP4FreeForm(text.encode())]
    elif path.endswith(".wma"):
        audio["WM/InitialKey"] = [text]
    else:
        audio["initialkey"] = [text]
    audio.save()


CHAPTERS = """;FFMETADATA1
[CHAPTER]
TIMEBASE=1/1000
START=0
END=2500
title=First part
[CHAPTER]
TIMEBASE=1/1000
START=2500
END=6000
title=Second part
"""


def make_fixtures(folder):
    """Every format, tagged (with chapters where FFmpeg writes them), in folder; plus a
    silent WAV. Returns the cover bytes."""
    cover = make_cover(folder)
    source = os.path.join(folder, "chord.wav")
    ffmpeg("-f", "lavfi", "-i", f"aevalsrc={CHORD}:s=48000:d=6", "-ac", "2", source)
    chapters = os.path.join(folder, "chapters.txt")
    with open(chapters, "w") as f:
        f.write(CHAPTERS)
    for name, codec in FORMATS.items():
        ffmpeg("-i", source, "-i", chapters, "-map", "0:a", "-map_metadata", "-1", "-map_chapters", "1",
               *codec, os.path.join(folder, name))
        add_tags(os.path.join(folder, name), cover)
    os.remove(source)
    os.remove(chapters)
    ffmpeg("-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t", "3", os.path.join(folder, "silence.wav"))
    return cover


def read_key(path):
    """The key tag as mutagen reads it from the field each format keeps it in."""
    audio = mutagen.File(path)
    tags = audio.tags or {}
    if isinstance(tags, ID3):
        frame = tags.get("TKEY")
        return str(frame.text[0]) if frame else None
    if path.endswith(".m4a"):
        values = tags.get(MP4_KEY)
        return bytes(values[0]).decode() if values else None
    if path.endswith(".wma"):
        values = tags.get("WM/InitialKey")
        return str(values[0]) if values else None
    values = tags.get("initialkey")
    return values[0] if values else None


def other_tags(path):
    """Every tag but the key, and the pictures' bytes, as mutagen reads them."""
    audio = mutagen.File(path)
    tags = audio.tags or {}
    pictures = []
    others = {}
    if isinstance(tags, ID3):
        for frame in tags.values():
            if frame.FrameID == "APIC":
                pictures.append(frame.data)
            elif frame.FrameID != "TKEY":
                others[frame.HashKey] = frame.pprint()
        return others, pictures
    for name, values in tags.items():
        lowered = name.lower()
        if lowered in ("initialkey", MP4_KEY.lower(), "wm/initialkey"):
            continue
        if lowered == "covr":
            pictures += [bytes(v) for v in values]
        elif lowered == "metadata_block_picture":
            pictures += [Picture(base64.b64decode(v)).data for v in values]
        elif name == "WM/Picture":
            pictures += [bytes(v.value) for v in values]
        elif any(str(v) for v in values):
            # TagLib writes an ASF file's five standard fields even when empty.
            others[name] = [str(v) for v in values]
    pictures += [p.data for p in getattr(audio, "pictures", [])]
    return others, pictures


def ffprobe_key(path):
    """The key as ffprobe finds it in the file's or a stream's tags, any of the names."""
    out = run(["ffprobe", "-v", "error", "-show_entries", "format_tags:stream_tags", "-of", "json", path]).stdout
    found = json.loads(out)
    for tags in [found.get("format", {}).get("tags", {})] + [s.get("tags", {}) for s in found.get("streams", [])]:
        for name, value in tags.items():
            if name.lower() in ("tkey", "initialkey", "wm/initialkey"):
                return value
    return None


def chapters(path):
    """The chapters as ffprobe reads them: start, end, title."""
    out = run(["ffprobe", "-v", "error", "-show_chapters", "-of", "json", path]).stdout
    return [(c["start_time"], c["end_time"], c.get("tags", {}).get("title")) for c in json.loads(out)["chapters"]]


def audio_md5(path):
    """The audio stream's packets, copied without decoding, as an MD5."""
    return run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:a", "-c", "copy", "-f", "md5", "-"]).stdout.strip()


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def temporaries(folder):
    return [name for name in os.listdir(folder) if TEMP_MARKER in name]


def keyra(*args, **kwargs):
    return run([KEYRA, "--quiet", *args], **kwargs)


def json_lines(text):
    return [json.loads(line) for line in text.splitlines() if line.strip()]


class Fixtures:
    """Makes the tagged files once; hands out fresh copies in new folders."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="keyra-tags-")
        os.chmod(self.root, 0o755)
        self.source = os.path.join(self.root, "source")
        os.mkdir(self.source)
        self.cover = make_fixtures(self.source)
        self.count = 0

    def folder(self, *names):
        """A new world-readable folder with copies of the named fixtures (all by default)."""
        self.count += 1
        folder = os.path.join(self.root, f"case{self.count}")
        os.mkdir(folder)
        os.chmod(folder, 0o755)
        for name in names or list(FORMATS):
            shutil.copy2(os.path.join(self.source, name), folder)
        return folder

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)
