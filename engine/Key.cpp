#include "Key.h"


#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
using vantor::MusicTheory::Chord;
using vantor::MusicTheory::ChordType;
using vantor::MusicTheory::Interval;
using vantor::MusicTheory::KeyType;

constexpr int kChroma = Key::kNumChroma;

// 12 major values, then 12 minor values; index = semitones above the tonic.
constexpr float afDiatonic[] = {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, //
                                1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0.8f, 0.5f};
constexpr float afKrumhansl[] = {6.35f, 2.23f, 3.48f, 2.33f, 4.38f, 4.09f, 2.52f, 5.19f, 2.39f, 3.66f, 2.29f, 2.88f,
                                 6.33f, 2.68f, 3.52f, 5.38f, 2.60f, 3.53f, 2.54f, 4.75f, 3.98f, 2.69f, 3.34f, 3.17f};
constexpr float afModifiedKrumhansl[] = {
    6.35f, 2.23f, 3.48f, 2.33f, 4.38f, 4.09f, 2.52f, 5.19f, 2.39f, 3.66f, 2.29f, 2.88f,
    6.35f, 2.59f, 3.52f, 5.38f, 2.51f, 3.53f, 2.45f, 5.19f, 3.98f, 2.60f, 3.34f, 3.17f};
constexpr float afTemperley[] = {5.0f, 2.0f, 3.5f, 2.0f, 4.5f, 4.0f, 2.0f, 4.5f, 2.0f, 3.5f, 1.5f, 4.0f,
                                 5.0f, 2.0f, 3.5f, 4.5f, 2.0f, 4.0f, 2.0f, 4.5f, 3.5f, 2.0f, 1.5f, 4.0f};
// The classical profile: weights on the standardised log chroma of the whole recording
// and of its opening (index = semitones above the tonic), for major keys (whole, then
// opening) and minor keys (the same), and a constant added to every minor key's score.
// Made on 2026-12-12 by `scripts/fit-key-profile.py TRAINING RENDERS` (softmax over the
// 24 keys, cross-entropy, ridge 0.03, major and minor pieces weighing the same) from
// this engine's chroma of 1,992 renders of 664 key-labelled classical pieces (134
// composers; FluidR3 and TimGM6mb soundfonts, and a detuned, equalised, reverberant,
// lossy set), which scripts/render-training-corpus.sh makes. Results on held-out
// composers are in the README.
constexpr float afClassicalWeights[] = {
    0.675163f, -0.342606f, 0.126253f, -0.533109f, 0.292806f, 0.152925f, -0.176098f, 0.618072f, -0.243073f, -0.350362f, -0.564434f, 0.344049f,
    0.616471f, -0.265239f, 0.0269405f, -0.416168f, 0.367805f, 0.160167f, -0.194517f, 0.655863f, -0.235909f, -0.450652f, -0.487283f, 0.222248f,
    0.739252f, -0.649731f, 0.281155f, 0.340939f, -0.401665f, -0.0656236f, -0.25003f, 0.566605f, 0.0699093f, -0.578329f, -0.139231f, 0.0870664f,
    0.589803f, -0.476147f, 0.213576f, 0.353513f, -0.345882f, -0.0699459f, 0.0209437f, 0.463735f, -0.153875f, -0.397037f, -0.335254f, 0.136718f};
constexpr float fClassicalMinorBias = 0.620646f;
// Chroma values below a thousandth carry no key information; the floor keeps their
// logarithms from dominating.
constexpr float fLogChromaFloor = 1e-3f;
constexpr float afDiatonicKrumhansl[] = {6.35f, 0, 3.48f, 0, 4.38f, 4.09f, 0, 5.19f, 0, 3.66f, 0, 2.88f,
                                         6.33f, 0, 3.52f, 5.38f, 0, 3.53f, 0, 4.75f, 3.98f, 0, 3.34f, 3.17f};

// Keys copy their profiles from these tables rather than from the named instances,
// so a key built during another file's static initialisation never sees them unbuilt.
Key::ChromaTemplateType templateFrom(const float* pfTable)
{
    return Key::ChromaTemplateType(pfTable, pfTable + kChroma);
}

bool isMajor(const KeyType& keyType)
{
    return keyType == KeyType::major;
}
}

bool Key::isGenre(KeyraIf::GenreType eGenre)
{
    return eGenre >= 0 && eGenre < kNumGenres;
}

// Built in this order at program start.
const Key::ChromaTemplateType Key::ChromaTemplateType::diatonic = templateFrom(afDiatonic);
const Key::ChromaTemplateType Key::ChromaTemplateType::krumhansl = templateFrom(afKrumhansl);
const Key::ChromaTemplateType Key::ChromaTemplateType::modifiedKrumhansl = templateFrom(afModifiedKrumhansl);
const Key::ChromaTemplateType Key::ChromaTemplateType::temperley = templateFrom(afTemperley);
const Key::ChromaTemplateType Key::ChromaTemplateType::diatonicKrumhansl = templateFrom(afDiatonicKrumhansl);

// ---- ChromaTemplateType

Key::ChromaTemplateType::ChromaTemplateType(const float* pfMajor, const float* pfMinor)
    : majorProfile(kChroma), minorProfile(kChroma)
{
    majorProfile.copyFrom(pfMajor);
    minorProfile.copyFrom(pfMinor);
}

Key::ChromaTemplateType::ChromaTemplateType(const ChromaTemplateType& other)
    : ChromaTemplateType(other.majorProfile.getPointer(), other.minorProfile.getPointer())
{
}

Key::ChromaTemplateType& Key::ChromaTemplateType::operator=(const ChromaTemplateType& other)
{
    if (this != &other)
    {
        majorProfile.copyFrom(other.majorProfile);
        minorProfile.copyFrom(other.minorProfile);
    }
    return *this;
}

void Key::ChromaTemplateType::applyExponentialWeighting()
{
    float afWeights[kChroma] = {};
    const Interval* const apPartialIntervals[] = {&Interval::unison,      &Interval::unison, &Interval::perfectFifth,
                                                  &Interval::unison,      &Interval::majorThird,
                                                  &Interval::perfectFifth};
    for (int h = 1; h <= 6; ++h)
        afWeights[apPartialIntervals[h - 1]->getNumSemitones()] += 1.0f / static_cast<float>(h);

    float afMajor[kChroma], afMinor[kChroma];
    std::copy(majorProfile.getPointer(), majorProfile.getPointer() + kChroma, afMajor);
    std::copy(minorProfile.getPointer(), minorProfile.getPointer() + kChroma, afMinor);

    // The profiles keep their own values: P'[k] = P[k] + sum_i P[k - i] w[i].
    for (int j = 0; j < kChroma; ++j)
    {
        for (int i = 0; i < kChroma; ++i)
        {
            majorProfile[(j + i) % kChroma] += afMajor[j] * afWeights[i];
            minorProfile[(j + i) % kChroma] += afMinor[j] * afWeights[i];
        }
    }
}

// ---- Key

Key::Key(const vantor::MusicTheory::PitchClass& root, const vantor::MusicTheory::KeyType& keyType)
    : vantor::MusicTheory::Key(root, keyType)
{
    vtrVecLibDispatcher(kUsedCPUExtensionAuto);
    ChromaTemplateType electronicProfiles = templateFrom(afDiatonicKrumhansl);
    ChromaTemplateType generalProfiles = templateFrom(afKrumhansl);
    electronicProfiles.applyExponentialWeighting();
    buildTemplate(templates[KeyraIf::electronic], electronicProfiles);
    generalProfiles.applyExponentialWeighting();
    buildTemplate(templates[KeyraIf::general], generalProfiles);
    buildFittedTemplate(templates[KeyraIf::classical], 0);
    buildFittedTemplate(m_openingTemplate, 1);
}

// iPart 0: the weights of the whole recording's features, 1: of the opening's.
void Key::buildFittedTemplate(Vector<float>& target, int iPart) const
{
    target.allocate(kChroma);
    target.copyFrom(afClassicalWeights + (isMajor(getKeyType()) ? 0 : 2 * kChroma) + iPart * kChroma);
    target.circularShiftRight(getRoot().getChromaIndex());
}

void Key::buildTemplate(Vector<float>& target, const ChromaTemplateType& weighted) const
{
    target.allocate(kChroma);
    if (isMajor(getKeyType()))
        weighted.getMajor(target);
    else
        weighted.getMinor(target);
    target.circularShiftRight(getRoot().getChromaIndex());
    target.normalizeL1();
}

Key::Key(const Key& other) : vantor::MusicTheory::Key(other)
{
    for (int g = 0; g < kNumGenres; ++g)
    {
        templates[g].allocate(kChroma);
        templates[g].copyFrom(other.templates[g]);
    }
    m_openingTemplate.allocate(kChroma);
    m_openingTemplate.copyFrom(other.m_openingTemplate);
}

Key& Key::operator=(const Key& other)
{
    if (this != &other)
    {
        vantor::MusicTheory::Key::operator=(other);
        for (int g = 0; g < kNumGenres; ++g)
            templates[g].copyFrom(other.templates[g]);
        m_openingTemplate.copyFrom(other.m_openingTemplate);
    }
    return *this;
}

const Vector<float>& Key::getTemplate(KeyraIf::GenreType eGenre) const
{
    if (!isGenre(eGenre))
        throw std::invalid_argument("eGenre");
    return templates[eGenre];
}

float Key::computeTonicChordWeight(const Vector<float>& chroma) const
{
    const float afChordWeights[] = {0.75f, 0.5f, 0.5f};
    const bool bMajor = isMajor(getKeyType());
    const Chord tonic(getRoot(), bMajor ? ChordType::major : ChordType::minor);

    float fSum = 0.f;
    for (int i = 0; i < tonic.getNumPitchClasses() && i < 3; ++i)
        fSum += afChordWeights[i] * chroma[tonic.getPitchClass(i).getChromaIndex()];
    return fSum;
}

float Key::computeEuclideanDistance(const Vector<float>& a, const Vector<float>& b)
{
    Vector<float> difference(a.size());
    difference.copyFrom(a);
    vtrfRealSub_I(difference.getPointer(), b.getPointer(), difference.size());
    float fSquaredDistance = 0.f;
    vtrfRealDotProduct(difference.getPointer(), difference.getPointer(), &fSquaredDistance, difference.size());
    const float fTerm = 1.f - std::sqrt(fSquaredDistance);
    return fTerm * fTerm;
}

float Key::computeProbability(const Vector<float>& chroma, KeyraIf::GenreType eGenre) const
{
    if (eGenre == KeyraIf::classical)
    {
        Vector<float> features(kChroma);
        standardiseLogChroma(chroma, features);
        return computeFittedScore(features, features);
    }
    return computeEuclideanDistance(chroma, getTemplate(eGenre)) + computeTonicChordWeight(chroma);
}

float Key::computeFittedScore(const Vector<float>& features, const Vector<float>& openingFeatures) const
{
    float fWhole = 0.f, fOpening = 0.f;
    vtrfRealDotProduct(features.getPointer(), templates[KeyraIf::classical].getPointer(), &fWhole, kChroma);
    vtrfRealDotProduct(openingFeatures.getPointer(), m_openingTemplate.getPointer(), &fOpening, kChroma);
    const float fScore = fWhole + fOpening;
    return isMajor(getKeyType()) ? fScore : fScore + fClassicalMinorBias;
}

void Key::standardiseLogChroma(const Vector<float>& chroma, Vector<float>& features)
{
    float fMean = 0.f;
    for (int i = 0; i < kChroma; ++i)
    {
        features[i] = std::log(std::max(chroma[i], 0.f) + fLogChromaFloor);
        fMean += features[i];
    }
    fMean /= static_cast<float>(kChroma);
    float fSquares = 0.f;
    for (int i = 0; i < kChroma; ++i)
    {
        features[i] -= fMean;
        fSquares += features[i] * features[i];
    }
    const float fRms = std::sqrt(fSquares / static_cast<float>(kChroma));
    // Below this the chroma is flat up to rounding: no key to tell.
    const float fScale = fRms > 1e-6f ? 1.f / fRms : 0.f;
    for (int i = 0; i < kChroma; ++i)
        features[i] *= fScale;
}
