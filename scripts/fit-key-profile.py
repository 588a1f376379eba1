#!/usr/bin/python3
"""Fits Keyra's classical key profile and evaluates every profile side by side.

    scripts/fit-key-profile.py TRAINING_DIR RENDER_DIR [--keyra build/cli/keyra]

TRAINING_DIR holds labels.tsv (id, label, composer, ...) and published-profiles.tsv;
RENDER_DIR holds one folder of audio per render set, as
scripts/render-training-corpus.sh writes it (files named <id>.<ext>). Every file is
analysed by the real engine, through `keyra --format json --chroma`, once: the answers
are kept in RENDER_DIR/keyra-<set>.jsonl and reused until the audio changes.

The model is a softmax over the 24 keys. Its input is the engine's chroma of the whole
recording and of its first 15 s, each standardised after a logarithm, and their
squares. A key's score is one weight vector per mode applied to all four, rotated to
the key's tonic; a constant favours one mode. The 96 weights and the constant are fitted by cross-entropy on the
training sets, with a small ridge penalty; major and minor pieces weigh the same in
the fit, so the corpus's share of major keys does not become a prior of the model. The report is made by
cross-validation with folds by composer: a composer's pieces are never both in the
fitting and in the testing part. The last lines print the fit on all pieces as C++.
"""

import argparse
import collections
import csv
import hashlib
import json
import os
import subprocess
import sys

import numpy as np

KEY_NAMES = ["C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"]
LOG_FLOOR = 1e-3  # chroma values below a thousandth carry no key information


# ---- data ------------------------------------------------------------------------

def key_index(label):
    """'A:min' -> 21 (12 * mode + tonic), as in the engine's dictionary."""
    tonic, mode = label.split(":")
    return KEY_NAMES.index(tonic) + (12 if mode == "min" else 0)


def key_label(index):
    return KEY_NAMES[index % 12] + (":min" if index >= 12 else ":maj")


def mir_eval_name(index):
    return KEY_NAMES[index % 12] + (" minor" if index >= 12 else " major")


def read_labels(training_dir):
    with open(os.path.join(training_dir, "labels.tsv"), newline="") as f:
        rows = list(csv.DictReader(f, delimiter="\t"))
    return {r["id"]: (key_index(r["label"]), r["composer"]) for r in rows}


def read_published(training_dir):
    profiles = collections.OrderedDict()
    path = os.path.join(training_dir, "published-profiles.tsv")
    if not os.path.exists(path):
        return profiles
    with open(path) as f:
        for line in f:
            if line.startswith("#") or line.startswith("name\t") or not line.strip():
                continue
            name, mode, values = line.rstrip("\n").split("\t")[:3]
            profiles.setdefault(name, {})[mode] = np.array([float(v) for v in values.split()])
    return profiles


def read_detune_sources(render_dir):
    """Each detuned render's cents and the in-tune set it was made from
    (scripts/render-training-corpus.sh)."""
    path = os.path.join(render_dir, "detune.tsv")
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        return {cols[0]: (int(cols[1]), cols[2])
                for cols in (line.rstrip("\n").split("\t") for line in f) if len(cols) >= 3}


def render_sets(render_dir):
    return sorted(d for d in os.listdir(render_dir)
                  if os.path.isdir(os.path.join(render_dir, d)) and not d.startswith("."))


def analyse_set(keyra, render_dir, name, jobs):
    """The engine's answers for every file of one set, analysed once and cached."""
    folder = os.path.join(render_dir, name)
    files = sorted(os.path.join(folder, f) for f in os.listdir(folder) if not f.startswith("."))
    # The answers are reused until the audio or the keyra program changes.
    program = subprocess.run(["sh", "-c", 'cat "$(command -v "$0")"', keyra], capture_output=True).stdout
    stamp = hashlib.sha256(hashlib.sha256(program).digest()
                           + "\n".join(f"{p} {os.path.getsize(p)} {os.path.getmtime(p)}" for p in files).encode()
                           ).hexdigest()
    cache = os.path.join(render_dir, f"keyra-{name}.jsonl")
    if os.path.exists(cache):
        with open(cache) as f:
            first = json.loads(f.readline())
            if first.get("stamp") == stamp:
                return [json.loads(line) for line in f]
    print(f"analysing {len(files)} files of {name} with {keyra} ...", file=sys.stderr)
    run = subprocess.run([keyra, "--format", "json", "--chroma", "--quiet", "-j", str(jobs),
                          "--files-from", "-"], input="\n".join(files) + "\n",
                         capture_output=True, text=True)
    results = [json.loads(line) for line in run.stdout.splitlines()]
    if run.returncode not in (0, 1) or len(results) != len(files):
        sys.exit(f"keyra failed on {name}: {run.stderr.strip()}")
    with open(cache + ".tmp", "w") as f:
        f.write(json.dumps({"stamp": stamp}) + "\n")
        for r in results:
            f.write(json.dumps(r) + "\n")
    os.replace(cache + ".tmp", cache)
    return results


class RenderSet:
    """One set's pieces that the engine gave a key: chroma, labels, composers, rankings."""

    def __init__(self, name, results, labels):
        rows = []
        for r in results:
            piece = os.path.splitext(os.path.basename(r["path"]))[0]
            if piece in labels and "chroma" in r and not r.get("silent"):
                rows.append((piece, r))
        self.name = name
        self.ids = [p for p, _ in rows]
        self.index = {p: i for i, p in enumerate(self.ids)}
        self.chroma = np.array([r["chroma"] for _, r in rows], dtype=np.float64)
        self.opening = np.array([r.get("opening_chroma", r["chroma"]) for _, r in rows], dtype=np.float64)
        self.truth = np.array([labels[p][0] for p in self.ids])
        self.composer = np.array([labels[p][1] for p in self.ids])
        self.engine = {profile: np.array([key_index(r[profile][0]["key"]) for _, r in rows])
                       for profile in ("general", "electronic", "classical")
                       if rows and profile in rows[0][1]}


# ---- the model -------------------------------------------------------------------

def standardised_log(chroma):
    """The logarithm of each chroma, shifted to mean 0 and scaled to unit root mean square."""
    x = np.log(np.maximum(chroma, 0.0) + LOG_FLOOR)
    x -= x.mean(axis=1, keepdims=True)
    rms = np.sqrt((x * x).mean(axis=1, keepdims=True))
    return x / np.where(rms > 1e-6, rms, np.inf)


def rotations(x):
    """R[n, t, i] = x[n, (t + i) % 12] for each 12-value block of x: the features seen
    from every tonic t, the blocks side by side."""
    idx = (np.arange(12)[:, None] + np.arange(12)[None, :]) % 12
    return np.concatenate([x[:, b:b + 12][:, idx] for b in range(0, x.shape[1], 12)], axis=2)


# The squares enter the fit divided by this, so that their spread is near that of the
# features and one ridge penalty suits both; the printed weights undo it.
SQUARE_SCALE = 3.0


def features(render_set, rows=slice(None)):
    """Rotated features of a set's pieces: the whole recording's, the opening's, then
    the squares of both."""
    linear = np.concatenate([standardised_log(render_set.chroma[rows]),
                             standardised_log(render_set.opening[rows])], axis=1)
    return rotations(np.concatenate([linear, linear * linear / SQUARE_SCALE], axis=1))


def logits(params, rotated):
    d = rotated.shape[2]
    return np.concatenate([rotated @ params[:d], rotated @ params[d:2 * d] + params[-1]], axis=1)


def softmax(z):
    z = z - z.max(axis=1, keepdims=True)
    e = np.exp(z)
    return e / e.sum(axis=1, keepdims=True)


def mode_balance(truth):
    """Per-piece weights that give major and minor pieces half the fit each: the
    corpus's 65 % major keys say what Mutopia holds, not what listeners bring."""
    minor = truth >= 12
    if minor.all() or not minor.any():
        return np.ones(len(truth))
    return np.where(minor, 0.5 / minor.mean(), 0.5 / (1 - minor.mean()))


def fit(rotated, truth, ridge=3e-2, steps=3000):
    """Cross-entropy fit by full-batch gradient descent (Adam): the weights of major
    keys, those of minor keys, and the minor keys' constant."""
    n, _, d = rotated.shape
    onehot = np.zeros((n, 24))
    onehot[np.arange(n), truth] = 1.0
    weight = mode_balance(truth)[:, None]
    params = np.zeros(2 * d + 1)
    m = np.zeros_like(params)
    v = np.zeros_like(params)
    rate, beta1, beta2 = 0.05, 0.9, 0.999
    for step in range(1, steps + 1):
        error = (softmax(logits(params, rotated)) - onehot) * weight  # d loss / d logits
        grad = np.empty_like(params)
        grad[:d] = np.einsum("nt,ntd->d", error[:, :12], rotated) / n
        grad[d:2 * d] = np.einsum("nt,ntd->d", error[:, 12:], rotated) / n
        grad[-1] = error[:, 12:].sum() / n
        grad[:-1] += 2 * ridge * params[:-1]
        m = beta1 * m + (1 - beta1) * grad
        v = beta2 * v + (1 - beta2) * grad * grad
        params -= rate * (m / (1 - beta1 ** step)) / (np.sqrt(v / (1 - beta2 ** step)) + 1e-9)
    return params


def predict(params, rotated):
    return np.argmax(logits(params, rotated), axis=1)


def predict_published(profile, chroma):
    """Krumhansl-Schmuckler: the key whose rotated profile correlates best."""
    x = chroma - chroma.mean(axis=1, keepdims=True)
    scores = []
    for mode in ("major", "minor"):
        p = profile[mode] - profile[mode].mean()
        p = p / np.linalg.norm(p)
        scores.append(rotations(x) @ p)
    return np.argmax(np.concatenate(scores, axis=1), axis=1)


# ---- evaluation ------------------------------------------------------------------

def composer_folds(composers, k):
    """Composers dealt to k folds, largest first, each to the fold with fewest pieces."""
    counts = collections.Counter(composers)
    folds = [[] for _ in range(k)]
    sizes = [0] * k
    for composer, count in sorted(counts.items(), key=lambda c: (-c[1], c[0])):
        target = sizes.index(min(sizes))
        folds[target].append(composer)
        sizes[target] += count
    return [set(f) for f in folds]


def error_kind(truth, estimate):
    if truth == estimate:
        return "exact"
    same_mode = (truth >= 12) == (estimate >= 12)
    distance = (estimate - truth) % 12
    if same_mode and distance in (5, 7):
        return "fifth"
    if not same_mode:
        if truth < 12 and (estimate % 12 - truth) % 12 == 9:
            return "relative"
        if truth >= 12 and (estimate - truth % 12) % 12 == 3:
            return "relative"
        if truth % 12 == estimate % 12:
            return "parallel"
    return "other"


def semitone_neighbour(key, direction):
    return key - key % 12 + (key % 12 + direction) % 12


def score(truth, estimate):
    import mir_eval
    weighted = np.mean([mir_eval.key.weighted_score(mir_eval_name(t), mir_eval_name(e))
                        for t, e in zip(truth, estimate)]) if len(truth) else float("nan")
    kinds = collections.Counter(error_kind(t, e) for t, e in zip(truth, estimate))
    n = max(len(truth), 1)
    row = {"n": len(truth), "exact": 100.0 * kinds["exact"] / n, "weighted": 100.0 * weighted}
    for kind in ("fifth", "relative", "parallel", "other"):
        row[kind] = 100.0 * kinds[kind] / n
    major = truth < 12
    row["major"] = 100.0 * np.mean(truth[major] == estimate[major]) if major.any() else float("nan")
    row["minor"] = 100.0 * np.mean(truth[~major] == estimate[~major]) if (~major).any() else float("nan")
    return row


def cross_validate(sets, train_names, folds, ridge, steps):
    """Held-out predictions of the fitted model for every piece of every set."""
    predictions = {s.name: np.zeros(len(s.truth), dtype=int) for s in sets}
    for fold in folds:
        train = [s for s in sets if s.name in train_names]
        keep = [~np.isin(s.composer, list(fold)) for s in train]
        params = fit(np.concatenate([features(s, k) for s, k in zip(train, keep)]),
                     np.concatenate([s.truth[k] for s, k in zip(train, keep)]), ridge, steps)
        for s in sets:
            held = np.isin(s.composer, list(fold))
            if held.any():
                predictions[s.name][held] = predict(params, features(s, held))
    return predictions


def print_report(sets, estimates, detune_sources):
    """estimates: {profile: {set name: estimated key indices}}, in display order."""
    names = [s.name for s in sets]
    truth = {s.name: s.truth for s in sets}
    width = max(len(p) for p in estimates) + 2

    print("\nExact % / MIREX weighted score, per render set and all sets pooled:")
    print(f"{'profile':<{width}}" + "".join(f"{n:>14}" for n in names + ["all"]))
    for profile, by_set in estimates.items():
        cells = [score(truth[n], by_set[n]) for n in names]
        pooled = score(np.concatenate([truth[n] for n in names]), np.concatenate([by_set[n] for n in names]))
        print(f"{profile:<{width}}" + "".join(f"{c['exact']:>7.1f} /{c['weighted']:>5.1f}" for c in cells + [pooled]))

    print("\nAll sets pooled, % of pieces: exact by mode, and the errors by kind:")
    print(f"{'profile':<{width}}{'pieces':>8}{'exact':>8}{'major':>8}{'minor':>8}{'fifth':>8}{'relative':>9}"
          f"{'parallel':>9}{'other':>8}")
    for profile, by_set in estimates.items():
        r = score(np.concatenate([truth[n] for n in names]), np.concatenate([by_set[n] for n in names]))
        print(f"{profile:<{width}}{r['n']:>8}{r['exact']:>8.1f}{r['major']:>8.1f}{r['minor']:>8.1f}{r['fifth']:>8.1f}"
              f"{r['relative']:>9.1f}{r['parallel']:>9.1f}{r['other']:>8.1f}")

    detuned = next((s for s in sets if s.name == "detuned"), None)
    if detuned is None or not detune_sources:
        return
    by_name = {s.name: s for s in sets}
    # A render 45 cents or more off sits within the tuning estimate's few cents of half a
    # semitone, where the key a semitone away in the direction of the detuning is as
    # true as the label: the last columns accept it there.
    print("\nDetuning (10 to 50 cents): exact % on the detuned renders and on the same pieces in tune;"
          "\nlast two columns: renders 45 cents or more off may also be named a semitone away:")
    print(f"{'profile':<{width}}{'in tune':>9}{'detuned':>9}{'loss':>7}{'detuned':>9}{'loss':>7}")
    for profile, by_set in estimates.items():
        hits_tuned, hits_detuned, hits_either = [], [], []
        for i, piece in enumerate(detuned.ids):
            cents, source_name = detune_sources.get(piece, (0, ""))
            source = by_name.get(source_name)
            if source is None or piece not in source.index:
                continue
            j = source.index[piece]
            estimate, truth = by_set["detuned"][i], detuned.truth[i]
            hits_tuned.append(by_set[source.name][j] == source.truth[j])
            hits_detuned.append(estimate == truth)
            hits_either.append(estimate == truth or
                               (abs(cents) >= 45 and estimate == semitone_neighbour(truth, 1 if cents > 0 else -1)))
        if hits_tuned:
            a, b, c = (100 * np.mean(h) for h in (hits_tuned, hits_detuned, hits_either))
            print(f"{profile:<{width}}{a:>9.1f}{b:>9.1f}{a - b:>7.1f}{c:>9.1f}{a - c:>7.1f}")


def cpp_table(params):
    """Major keys' weights (whole, opening, their squares), then minor keys' (the same),
    for the squares themselves."""
    weights = params[:96].copy()
    for block in (2, 3, 6, 7):
        weights[block * 12:(block + 1) * 12] /= SQUARE_SCALE
    rows = [", ".join(f"{v:.6g}f" for v in weights[i:i + 12]) for i in range(0, 96, 12)]
    body = ",\n    ".join(rows)
    return (f"constexpr float afClassicalWeights[] = {{\n    {body}}};\n"
            f"constexpr float fClassicalMinorBias = {params[96]:.6g}f;")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("training_dir")
    parser.add_argument("render_dir")
    parser.add_argument("--keyra", default="build/cli/keyra", help="the keyra program (default: %(default)s)")
    parser.add_argument("--train-sets", default="fluidr3,timgm,varied",
                        help="render sets the model is fitted on (default: %(default)s)")
    parser.add_argument("--folds", type=int, default=5, help="cross-validation folds by composer")
    parser.add_argument("--ridge", type=float, default=3e-2, help="ridge penalty on the weights")
    parser.add_argument("--steps", type=int, default=3000, help="gradient steps of each fit")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()

    labels = read_labels(args.training_dir)
    published = read_published(args.training_dir)
    sets = [RenderSet(name, analyse_set(args.keyra, args.render_dir, name, args.jobs), labels)
            for name in render_sets(args.render_dir)]
    sets = [s for s in sets if len(s.truth)]
    if not sets:
        sys.exit("no analysed pieces with labels")
    train_names = [n for n in args.train_sets.split(",") if n in {s.name for s in sets}] or [sets[0].name]
    composers = np.concatenate([s.composer for s in sets])
    folds = composer_folds(composers, min(args.folds, len(set(composers))))
    held_out = cross_validate(sets, train_names, folds, args.ridge, args.steps)

    estimates = collections.OrderedDict()
    estimates["classical, held-out folds"] = held_out
    for profile in ("classical", "general", "electronic"):
        if all(profile in s.engine for s in sets):
            label = "keyra classical, as built" if profile == "classical" else f"keyra {profile}"
            estimates[label] = {s.name: s.engine[profile] for s in sets}
    for name, profile in published.items():
        estimates[name] = {s.name: predict_published(profile, s.chroma) for s in sets}
    print(f"{len(labels)} labelled pieces, {sum(len(s.truth) for s in sets)} renders analysed; the classical "
          f"profile fitted on {','.join(train_names)}, scored on folds by composer ({len(folds)} folds). "
          f"'As built' is the engine's own, fitted on every piece: not a held-out figure.")
    print_report(sets, estimates, read_detune_sources(args.render_dir))

    everything = [s for s in sets if s.name in train_names]
    params = fit(np.concatenate([features(s) for s in everything]), np.concatenate([s.truth for s in everything]),
                 args.ridge, args.steps)
    agreement = [np.mean(predict(params, features(s)) == s.engine["classical"]) for s in sets if "classical" in s.engine]
    print("\nFit on all pieces of the training sets, for the engine:")
    print(cpp_table(params))
    if agreement:
        print(f"keyra's classical ranking names the same key as this fit on {100 * min(agreement):.1f}% of pieces")


if __name__ == "__main__":
    main()
