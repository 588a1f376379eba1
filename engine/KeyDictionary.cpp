/*
 * Holds the 24 keys in a fixed index order and turns a chroma vector into one probability per key.
 * The constructor builds the keys and looks up, once, each key's fifth above, fifth below and
 * relative key. computeProbabilities cleans and L1-normalises the chroma. Classical input goes to
 * computeFittedProbabilities for a softmax over fitted logits. Otherwise each key is scored,
 * related keys are mixed in through smoothOutRelatedKeys, and the scores are shifted, sharpened
 * and normalised.
 */
#include "KeyDictionary.h"


#include <cmath>
#include <stdexcept>

namespace
{
using vantor::MusicTheory::Interval;
using vantor::MusicTheory::KeyType;
using vantor::MusicTheory::PitchClass;
using MusicTheoryKey = vantor::MusicTheory::Key;

bool isMajor(const KeyType& keyType)
{
    return keyType == KeyType::major;
}

bool isFinite(const Vector<float>& v)
{
    for (int i = 0; i < v.size(); ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}
}

KeyDictionary::KeyDictionary(const Key::ChromaTemplateType&)
{
    vtrVecLibDispatcher(kUsedCPUExtensionAuto);
    const PitchClass* const apRoots[] = {&PitchClass::C,     &PitchClass::DFlat, &PitchClass::D, &PitchClass::EFlat,
                                         &PitchClass::E,     &PitchClass::F,     &PitchClass::GFlat, &PitchClass::G,
                                         &PitchClass::AFlat, &PitchClass::A,     &PitchClass::BFlat, &PitchClass::B};
    const KeyType* const apKeyTypes[] = {&KeyType::major, &KeyType::minor};

    // Major keys fill indices 0 to 11 and minor keys 12 to 23 in root order, the layout getIndex
    // computes. The related-key tables index keys through getIndex, so the two must agree.
    keys.reserve(kNumKeys);
    for (const KeyType* pKeyType : apKeyTypes)
        for (const PitchClass* pRoot : apRoots)
            keys.emplace_back(*pRoot, *pKeyType);

    for (size_t i = 0; i < keys.size(); ++i)
    {
        const Key& key = keys[i];
        m_aiFifthAbove[i] = getIndex(MusicTheoryKey(key.getRoot() + Interval::perfectFifth, key.getKeyType()));
        m_aiFifthBelow[i] = getIndex(MusicTheoryKey(key.getRoot() - Interval::perfectFifth, key.getKeyType()));
        m_aiRelative[i] = getIndex(key.getRelativeKey());
    }
}

MusicTheoryKey KeyDictionary::getKey(int iIndex) const
{
    // at() throws std::out_of_range outside 0 to 23; the value returned is the base music-theory
    // key, without templates.
    return keys.at(static_cast<size_t>(iIndex));
}

int KeyDictionary::getIndex(const MusicTheoryKey& key) const
{
    return key.getRoot().getChromaIndex() + (isMajor(key.getKeyType()) ? 0 : 12);
}

void KeyDictionary::computeProbabilities(const Vector<float>& chroma, KeyraIf::GenreType eGenre,
                                         Vector<float>& probabilities) const
{
    computeProbabilities(chroma, chroma, eGenre, probabilities);
}

void KeyDictionary::computeProbabilities(const Vector<float>& chroma, const Vector<float>& openingChroma,
                                         KeyraIf::GenreType eGenre, Vector<float>& probabilities) const
{
    if (!Key::isGenre(eGenre))
        throw std::invalid_argument("eGenre");

    Vector<float> c(Key::kNumChroma);
    // Non-finite input leaves c as constructed, which counts as silence; a zero sum skips
    // normalisation rather than dividing by zero.
    if (isFinite(chroma))
        c.copyFrom(chroma);
    if (c.getSum() != 0.f)
        c.normalizeL1();

    if (eGenre == KeyraIf::classical)
    {
        if (c.getSum() != 0.f)
        {
            Vector<float> opening(Key::kNumChroma);
            if (isFinite(openingChroma))
                opening.copyFrom(openingChroma);
            // An unusable or silent opening yields zero features after standardisation, so only
            // the whole recording's weights then count.
            if (opening.getSum() != 0.f)
                opening.normalizeL1();
            computeFittedProbabilities(c, opening, probabilities);
            return;
        }
        // Silence gets the answer of the other profiles (each minor key 1/12), so that
        // callers tell silence the same way whatever the profile.
        eGenre = KeyraIf::general;
    }

    const int iNumKeys = size();
    for (int i = 0; i < iNumKeys; ++i)
        probabilities[i] = keys[static_cast<size_t>(i)].computeProbability(c, eGenre);

    // Smoothing works on the raw scores, before the minimum is removed.
    smoothOutRelatedKeys(probabilities);

    float fMinimum = 0.f;
    int iMinimumIndex = 0;
    vtrfRealFindMin(probabilities.getPointer(), &fMinimum, &iMinimumIndex, iNumKeys);
    // After the shift the lowest key is 0 and the rest are positive, so the powers below keep the
    // order.
    vtrfRealAddC_I(probabilities.getPointer(), -fMinimum, iNumKeys);

    float* pfProbabilities = probabilities.getPointer();
    // Three squarings raise each shifted score to the 8th power: scores of 0.02 and 0.01, a ratio
    // of 2, end at a ratio of 256.
    for (int iSquaring = 0; iSquaring < 3; ++iSquaring)
        vtrfRealMul_I(pfProbabilities, pfProbabilities, iNumKeys);

    if (probabilities.getSum() != 0.f)
        probabilities.normalizeL1();
    else // every key scored the same: nothing to tell them apart
        for (int i = 0; i < iNumKeys; ++i)
            probabilities[i] = 1.f / static_cast<float>(iNumKeys);
}

void KeyDictionary::computeFittedProbabilities(const Vector<float>& chroma, const Vector<float>& openingChroma,
                                               Vector<float>& probabilities) const
{
    Vector<float> features(Key::kNumFittedFeatures);
    Vector<float> openingFeatures(Key::kNumFittedFeatures);
    Key::computeFittedFeatures(chroma, features);
    Key::computeFittedFeatures(openingChroma, openingFeatures);

    // The fitted scores are logits: a softmax makes them probabilities, with no need
    // for the related-key smoothing and the sharpening of the distance profiles.
    const int iNumKeys = size();
    for (int i = 0; i < iNumKeys; ++i)
        probabilities[i] = keys[static_cast<size_t>(i)].computeFittedScore(features, openingFeatures);
    float fMaximum = 0.f;
    int iMaximumIndex = 0;
    // Subtracting the maximum keeps every exponent at or below 0, so exp cannot overflow, and the
    // top key contributes 1, so the sum is at least 1. Logits 2 and 0 give 1 and about 0.135,
    // hence about 0.88 and 0.12.
    vtrfRealFindMax(probabilities.getPointer(), &fMaximum, &iMaximumIndex, iNumKeys);
    for (int i = 0; i < iNumKeys; ++i)
        probabilities[i] = std::exp(probabilities[i] - fMaximum);
    probabilities.normalizeL1();
}

void KeyDictionary::smoothOutRelatedKeys(Vector<float>& scores) const
{
    const float fScale = 0.8f;
    // The weights 0.8, 0.08, 0.08 and 0.04 sum to 1, so equal scores stay unchanged; a key scoring
    // 1 with all neighbours at 0 drops to 0.8.
    const float fSelf = 1.0f * fScale, fFifthAbove = 0.1f * fScale, fFifthBelow = 0.1f * fScale,
                fRelative = 0.05f * fScale;

    const int iNumKeys = size();
    // Reads come from the snapshot, so one key's new value never feeds another key's sum.
    Vector<float> snapshot(iNumKeys);
    snapshot.copyFrom(scores);
    scores.clear();

    for (int i = 0; i < iNumKeys; ++i)
    {
        const size_t k = static_cast<size_t>(i);
        scores[i] += fSelf * snapshot[i];
        scores[i] += fFifthAbove * snapshot[m_aiFifthAbove[k]];
        scores[i] += fFifthBelow * snapshot[m_aiFifthBelow[k]];
        scores[i] += fRelative * snapshot[m_aiRelative[k]];
    }
}
