"""Threads and a Dask cluster give the same results as a serial loop."""

from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import keyra
from conftest import read_wav

FILES = ["a_minor.wav", "eb_major.flac", "f_sharp_minor.mp3", "silent.wav"]


def test_four_threads_equal_serial(audio):
    paths = [audio[name] for name in FILES] * 3
    samples, rate = read_wav(audio["a_minor.wav"])
    arrays = [np.roll(samples, shift, axis=0) for shift in (0, 1000, 50000)]
    serial_files = [keyra.analyze_file(p) for p in paths]
    serial_arrays = [keyra.analyze(a, rate, channels_last=True) for a in arrays]
    with ThreadPoolExecutor(max_workers=4) as pool:
        file_jobs = [pool.submit(keyra.analyze_file, p) for p in paths]
        array_jobs = [pool.submit(keyra.analyze, a, rate, channels_last=True) for a in arrays]
        assert [j.result() for j in file_jobs] == serial_files
        assert [j.result() for j in array_jobs] == serial_arrays


def test_threads_feeding_one_engine_do_not_crash(audio):
    # Blocks from several threads interleave in no set order, but each goes in whole.
    samples, rate = read_wav(audio["a_minor.wav"])
    engine = keyra.Engine(rate, 2, channels_last=True)
    blocks = np.array_split(samples, 40)
    with ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(engine.process, blocks))
    assert engine.frames == samples.shape[0]
    assert engine.result().channels == 2


def test_dask_local_cluster_equals_serial(audio):
    bag = pytest.importorskip("dask.bag")
    distributed = pytest.importorskip("distributed")
    paths = [str(audio[name]) for name in FILES] * 2
    serial = [keyra.analyze_file(p) for p in paths]
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
            distributed.Client(cluster):
        results = bag.from_sequence(paths, npartitions=4).map(keyra.analyze_file).compute()
    assert results == serial
