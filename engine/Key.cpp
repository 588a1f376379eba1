/*
 * Builds each of the 24 keys' scoring data once and scores chroma vectors against it. A Key's
 * constructor copies fixed tables into ChromaTemplateType pairs and spreads them over partials. It
 * then rotates the mode's profile to the root and normalises it into the electronic and general
 * templates, and rotates the fitted classical weights into two 24-value vectors.
 * computeProbability scores chroma by template closeness plus the tonic-chord weight, or, for
 * classical, through computeFittedFeatures and computeFittedScore, which KeyDictionary also calls
 * directly with a separate opening. Scoring only reads what the constructor built.
 */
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
// and of its opening, then on their squares (index = semitones above the tonic), for
// major keys and for minor keys, and a constant added to every minor key's score.
// Made on 2026-12-12 by `scripts/fit-key-profile.py TRAINING RENDERS` (softmax over the
// 24 keys, cross-entropy, ridge 0.03, major and minor pieces weighing the same) from
// this engine's chroma of 1,992 renders of 664 key-labelled classical pieces (134
// composers; FluidR3 and TimGM6mb soundfonts, and a detuned, equalised, reverberant,
// lossy set), which scripts/render-training-corpus.sh makes. Results on held-out
// composers are in the README.
constexpr float afClassicalWeights[] = {
    0.562718f, -0.23022f, 0.0700133f, -0.445799f, 0.296937f, 0.129591f, -0.169544f, 0.464569f, -0.194982f, -0.28501f, -0.515031f, 0.316759f,
    0.505697f, -0.163714f, -0.0134807f, -0.335811f, 0.360347f, 0.130968f, -0.19022f, 0.515317f, -0.189227f, -0.383654f, -0.440067f, 0.203845f,
    0.0712344f, 0.0620616f, 0.000633868f, 0.0576529f, -0.0310334f, -0.115609f, -0.0363937f, 0.106048f, 0.0272963f, -0.0923417f, 0.0115731f, -0.0611224f,
    0.0744481f, 0.044792f, -0.0202464f, 0.0349029f, -0.00932537f, -0.089634f, -0.028084f, 0.0858354f, 0.0162004f, -0.0855314f, 0.0206861f, -0.0440438f,
    0.581271f, -0.46701f, 0.256611f, 0.341733f, -0.364814f, -0.0704164f, -0.2132f, 0.453084f, 0.0460021f, -0.523936f, -0.0911619f, 0.0518368f,
    0.436786f, -0.327869f, 0.209333f, 0.365445f, -0.330095f, -0.0573402f, 0.0238906f, 0.373229f, -0.150873f, -0.350472f, -0.30762f, 0.115585f,
    0.122896f, 0.110763f, -0.00738171f, -0.0587267f, -0.0139107f, -0.0436995f, 0.0223288f, 0.104153f, -0.0844795f, 0.00895738f, -0.0970381f, -0.0638619f,
    0.104761f, 0.0665608f, -0.0113157f, -0.0313108f, -0.0134523f, -0.0356168f, -0.0233647f, 0.0824395f, -0.0318698f, -0.0027676f, -0.0808754f, -0.0231873f};
// Added only to minor keys' scores in computeFittedScore, so before any chroma is read a minor
// key's logit is this much above its major counterpart's.
constexpr float fClassicalMinorBias = 0.492528f;
// Chroma values below a thousandth carry no key information; the floor keeps their
// logarithms from dominating.
constexpr float fLogChromaFloor = 1e-3f;
// Krumhansl values with zeros wherever afDiatonic has zeros; the electronic templates start from
// this table.
constexpr float afDiatonicKrumhansl[] = {6.35f, 0, 3.48f, 0, 4.38f, 4.09f, 0, 5.19f, 0, 3.66f, 0, 2.88f,
                                         6.33f, 0, 3.52f, 5.38f, 0, 3.53f, 0, 4.75f, 3.98f, 0, 3.34f, 3.17f};

// Keys copy their profiles from these tables rather than from the named instances,
// so a key built during another file's static initialisation never sees them unbuilt.
Key::ChromaTemplateType templateFrom(const float* pfTable)
{
    // Reads 24 floats: the first 12 become the major profile and the next 12 the minor one, so
    // every table here holds both modes back to back.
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
    // Harmonic h adds 1/h at its pitch class's offset above the fundamental: harmonics 1, 2 and 4
    // fall on the unison (1 + 1/2 + 1/4 = 1.75), 3 and 6 on the fifth, 7 semitones (1/3 + 1/6 =
    // 0.5), and 5 on the major third, 4 semitones (0.2). Every other offset stays 0.
    for (int h = 1; h <= 6; ++h)
        afWeights[apPartialIntervals[h - 1]->getNumSemitones()] += 1.0f / static_cast<float>(h);

    // Each sum reads these untouched copies; adding in place would feed already spread values into
    // later pitch classes.
    float afMajor[kChroma], afMinor[kChroma];
    std::copy(majorProfile.getPointer(), majorProfile.getPointer() + kChroma, afMajor);
    std::copy(minorProfile.getPointer(), minorProfile.getPointer() + kChroma, afMinor);

    // The profiles keep their own values: P'[k] = P[k] + sum_i P[k - i] w[i].
    for (int j = 0; j < kChroma; ++j)
    {
        for (int i = 0; i < kChroma; ++i)
        {
            // Example with the diatonicKrumhansl major profile: pitch class 0 ends at 6.35 + 1.75
            // * 6.35 + 0.5 * 4.09 (pitch class 5) + 0.2 * 0 (pitch class 8) = 19.5075.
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
    // Both sets are weighted before buildTemplate reads them, so the stored templates include the
    // spreading. Electronic starts from the scale-only table and general from the full Krumhansl
    // table.
    ChromaTemplateType electronicProfiles = templateFrom(afDiatonicKrumhansl);
    ChromaTemplateType generalProfiles = templateFrom(afKrumhansl);
    electronicProfiles.applyExponentialWeighting();
    buildTemplate(templates[KeyraIf::electronic], electronicProfiles);
    generalProfiles.applyExponentialWeighting();
    buildTemplate(templates[KeyraIf::general], generalProfiles);
    // Part 0 is for the whole recording and part 1 for the opening; computeFittedScore dots each
    // with the matching feature vector.
    buildFittedWeights(m_fittedWeights[0], 0);
    buildFittedWeights(m_fittedWeights[1], 1);
    // Sized to 12, it takes only the leading linear whole-recording weights of m_fittedWeights[0],
    // already rotated to this key's root.
    templates[KeyraIf::classical].allocate(kChroma);
    templates[KeyraIf::classical].copyFrom(m_fittedWeights[0].getPointer());
}

// iPart 0: the weights of the whole recording's features, 1: of the opening's; each the
// weights of the standardised log chroma, then of its squares, rotated to the root.
void Key::buildFittedWeights(Vector<float>& target, int iPart) const
{
    // afClassicalWeights is eight rows of 12, with the major rows first and the minor rows from
    // offset 48. Within a mode the rows are linear whole, linear opening, squares whole and
    // squares opening, which the offsets iPart and 2 + iPart pick.
    const float* pfMode = afClassicalWeights + (isMajor(getKeyType()) ? 0 : 4 * kChroma);
    const float* pfLinear = pfMode + iPart * kChroma;
    const float* pfSquares = pfMode + (2 + iPart) * kChroma;
    const int iRoot = getRoot().getChromaIndex();
    target.allocate(kNumFittedFeatures);
    for (int i = 0; i < kChroma; ++i)
    {
        // The table is indexed from the tonic and the features by chroma index. For a root of
        // index 2, target[2] gets the tonic weight and target[0] the weight 10 semitones above the
        // tonic.
        const int iFromTonic = (i - iRoot + kChroma) % kChroma;
        target[i] = pfLinear[iFromTonic];
        target[kChroma + i] = pfSquares[iFromTonic];
    }
}

void Key::buildTemplate(Vector<float>& target, const ChromaTemplateType& weighted) const
{
    target.allocate(kChroma);
    if (isMajor(getKeyType()))
        weighted.getMajor(target);
    else
        weighted.getMinor(target);
    // Moves the tonic's value to the root's chroma index so the template lines up with chroma;
    // normalising afterwards makes the 12 values sum to 1 for every key.
    target.circularShiftRight(getRoot().getChromaIndex());
    target.normalizeL1();
}

Key::Key(const Key& other) : vantor::MusicTheory::Key(other)
{
    for (int g = 0; g < kNumGenres; ++g)
    {
        // Each vector is sized before copyFrom fills it, as the main constructor does through
        // buildTemplate and buildFittedWeights; operator= below relies on both sides already being
        // sized.
        templates[g].allocate(kChroma);
        templates[g].copyFrom(other.templates[g]);
    }
    for (int p = 0; p < 2; ++p)
    {
        m_fittedWeights[p].allocate(kNumFittedFeatures);
        m_fittedWeights[p].copyFrom(other.m_fittedWeights[p]);
    }
}

Key& Key::operator=(const Key& other)
{
    if (this != &other)
    {
        vantor::MusicTheory::Key::operator=(other);
        for (int g = 0; g < kNumGenres; ++g)
            templates[g].copyFrom(other.templates[g]);
        for (int p = 0; p < 2; ++p)
            m_fittedWeights[p].copyFrom(other.m_fittedWeights[p]);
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
    // Weights follow the chord's pitch-class order, and at most three are read. Example: 0.2 on
    // each of the three gives 0.75*0.2 + 0.5*0.2 + 0.5*0.2 = 0.35.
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
    // Returns (1 - |a - b|)^2 rather than the distance: identical vectors give 1 and a distance of
    // 0.5 gives 0.25, so closer templates score higher while the distance stays below 1.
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
    // Only one chroma is available here, so both weight sets read the same features.
    if (eGenre == KeyraIf::classical)
    {
        Vector<float> features(kNumFittedFeatures);
        computeFittedFeatures(chroma, features);
        return computeFittedScore(features, features);
    }
    return computeEuclideanDistance(chroma, getTemplate(eGenre)) + computeTonicChordWeight(chroma);
}

float Key::computeFittedScore(const Vector<float>& features, const Vector<float>& openingFeatures) const
{
    float fWhole = 0.f, fOpening = 0.f;
    vtrfRealDotProduct(features.getPointer(), m_fittedWeights[0].getPointer(), &fWhole, kNumFittedFeatures);
    vtrfRealDotProduct(openingFeatures.getPointer(), m_fittedWeights[1].getPointer(), &fOpening, kNumFittedFeatures);
    const float fScore = fWhole + fOpening;
    return isMajor(getKeyType()) ? fScore : fScore + fClassicalMinorBias;
}

void Key::computeFittedFeatures(const Vector<float>& chroma, Vector<float>& features)
{
    // features must already hold kNumFittedFeatures entries: standardiseLogChroma writes the first
    // 12, and the last 12 are their squares.
    standardiseLogChroma(chroma, features);
    for (int i = 0; i < kChroma; ++i)
        features[kChroma + i] = features[i] * features[i];
}

void Key::standardiseLogChroma(const Vector<float>& chroma, Vector<float>& features)
{
    float fMean = 0.f;
    for (int i = 0; i < kChroma; ++i)
    {
        // Negative values are clamped to 0 before the floor, so the lowest log is log(0.001),
        // about -6.9. An all-zero chroma thus gives 12 equal logs, zero deviations and, through
        // the zero scale, zero features.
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
