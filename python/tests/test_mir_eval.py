"""The README's mir_eval example: scoring keyra's answers against reference keys."""

import pytest

import keyra


def test_weighted_score_on_keyra_output(audio):
    mir_eval = pytest.importorskip("mir_eval")
    reference = {"a_minor.wav": "A minor", "eb_major.flac": "Eb major", "f_sharp_minor.mp3": "F# minor"}
    scores = {}
    for name, truth in reference.items():
        estimate = keyra.analyze_file(audio[name]).mir_eval_key
        scores[name] = mir_eval.key.weighted_score(truth, estimate)
    assert scores == {name: 1.0 for name in reference}
    # A silent file has no key: mir_eval's "X" scores nothing, and is valid input.
    assert mir_eval.key.weighted_score("A minor", keyra.analyze_file(audio["silent.wav"]).mir_eval_key) == 0.0
