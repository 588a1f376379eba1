#!/usr/bin/python3
"""Measures the Python package: keyra.analyze against the C++ engine on the same array,
1 against 2 threads of keyra.analyze_file over 20 files, and analyze_file's peak memory
on a 3-minute and a 2-hour file. Takes a few minutes; not part of `make bench`.

    /usr/bin/python3 bench/measure-python.py [BUILD_DIR] [WORK_DIR] [overhead,threads,memory]

BUILD_DIR needs keyra_python, keyra_cli, keyra_synth and keyra_array_timing built
(Release).
"""

import os
import resource
import statistics
import subprocess
import sys
import time
import wave
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy as np

build = Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
work = Path(sys.argv[2] if len(sys.argv) > 2 else build / "bench-python").resolve()
sys.path.insert(0, str(build / "python"))
import keyra  # noqa: E402

synth = build / "examples" / "keyra-synth"
timing = build / "bench" / "keyra_array_timing"
KEYS = ["A:min", "C:maj", "Eb:maj", "F#:min", "G:maj", "B:min", "Db:maj", "E:min", "Bb:maj", "D:min"]


def run(*command):
    subprocess.run([str(c) for c in command], check=True, stdout=subprocess.DEVNULL)


def make_files():
    library = work / "library"
    library.mkdir(parents=True, exist_ok=True)
    for i, key in enumerate(KEYS):
        wav, mp3 = library / f"{i:02d}.wav", library / f"{i:02d}.mp3"
        if not wav.exists():
            run(synth, "--key", key, "--seconds", 180, wav)
        if not mp3.exists():
            run("ffmpeg", "-nostdin", "-v", "error", "-y", "-i", wav, "-c:a", "libmp3lame", "-b:a", "192k", mp3)
    long = work / "two-hours.wav"
    if not long.exists():
        run("ffmpeg", "-nostdin", "-v", "error", "-y", "-stream_loop", 39, "-i", library / "00.wav", "-c", "copy", long)
    minute = work / "one-minute.wav"
    if not minute.exists():
        run(synth, "--key", "A:min", "--seconds", 60, minute)
    return sorted(library.iterdir()), long, minute


def overhead(minute, rounds=5, repetitions=5):
    """Rounds of C++ and Python runs in turn, so both see the same machine load; the
    fastest run is the least disturbed one on a shared machine."""
    with wave.open(str(minute)) as source:
        rate = source.getframerate()
        pcm = np.frombuffer(source.readframes(source.getnframes()), dtype="<i2").reshape(-1, source.getnchannels())
    samples = np.ascontiguousarray(pcm.T.astype(np.float32) / 32768)  # (channels, frames) float32
    raw = work / "one-minute.f32"
    samples.tofile(raw)
    keyra.analyze(samples, rate)  # the first instance in a process designs the kernels
    cpp, cpp_cpu, py, py_cpu = [], [], [], []
    for _ in range(rounds):
        out = subprocess.run([str(timing), str(raw), "2", str(rate), str(repetitions + 1)], check=True,
                             capture_output=True, text=True).stdout.split()
        cpp.append(float(out[1]))
        cpp_cpu.append(float(out[2]))
        for _ in range(repetitions):
            start, start_cpu = time.perf_counter(), time.thread_time()
            keyra.analyze(samples, rate)
            py_cpu.append(time.thread_time() - start_cpu)
            py.append(time.perf_counter() - start)
    print(f"60 s 44.1 kHz stereo float32, fastest of {rounds * repetitions}: "
          f"C++ engine {min(cpp) * 1e3:.1f} ms wall, {min(cpp_cpu) * 1e3:.1f} ms CPU; "
          f"keyra.analyze {min(py) * 1e3:.1f} ms wall, {min(py_cpu) * 1e3:.1f} ms CPU; "
          f"overhead {100 * (min(py) / min(cpp) - 1):+.1f} % wall, {100 * (min(py_cpu) / min(cpp_cpu) - 1):+.1f} % CPU")


def cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_SELF)
    return usage.ru_utime + usage.ru_stime


def threads(files, rounds=2):
    """keyra.analyze_file on 1 and 2 threads; `keyra -j 1` and `-j 2` on the same files
    beside it tell what the machine allowed while others worked on it."""
    rates = {}
    for workers in (1, 2):
        best, cpu = None, None
        for _ in range(rounds):
            start, start_cpu = time.perf_counter(), cpu_seconds()
            with ThreadPoolExecutor(max_workers=workers) as pool:
                list(pool.map(keyra.analyze_file, files))
            seconds = time.perf_counter() - start
            if best is None or seconds < best:
                best, cpu = seconds, cpu_seconds() - start_cpu
        rates[workers] = len(files) / best
        print(f"{workers} thread(s), {len(files)} files: {best:.2f} s, {rates[workers]:.2f} files/s, "
              f"{cpu:.2f} s CPU (best of {rounds})")
    print(f"speed-up with 2 threads: {rates[2] / rates[1]:.2f}x")
    cli = {}
    for jobs in (1, 2):
        best = None
        for _ in range(rounds):
            start = time.perf_counter()
            subprocess.run([str(build / "cli" / "keyra"), "-q", "-j", str(jobs), "--format", "json", *map(str, files)],
                           check=True, stdout=subprocess.DEVNULL)
            seconds = time.perf_counter() - start
            best = seconds if best is None else min(best, seconds)
        cli[jobs] = best
        print(f"control: keyra -j {jobs} on the same files: {best:.2f} s")
    print(f"control speed-up, keyra -j 2: {cli[1] / cli[2]:.2f}x")


def peak_memory(path):
    code = ("import sys, resource, keyra; keyra.analyze_file(sys.argv[1]); "
            "print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)")
    out = subprocess.run([sys.executable, "-c", code, str(path)], check=True, capture_output=True, text=True,
                         env={**os.environ, "PYTHONPATH": str(build / "python")}).stdout
    return int(out) / 1024


def memory(short, long):
    baseline = subprocess.run([sys.executable, "-c", "import resource, numpy; "
                               "print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)"],
                              check=True, capture_output=True, text=True).stdout
    print(f"peak RSS of the interpreter with numpy alone: {int(baseline) / 1024:.0f} MiB")
    for label, path in (("3-minute WAV", short), ("2-hour WAV", long)):
        print(f"analyze_file peak RSS, {label}: {peak_memory(path):.0f} MiB")


if __name__ == "__main__":
    parts = sys.argv[3].split(",") if len(sys.argv) > 3 else ["overhead", "threads", "memory"]
    files, long, minute = make_files()
    print(f"load before: {' '.join(Path('/proc/loadavg').read_text().split()[:3])} "
          "(other work on the machine skews the figures)")
    if "overhead" in parts:
        overhead(minute)
    if "threads" in parts:
        threads(files)
    if "memory" in parts:
        memory(files[0], long)
