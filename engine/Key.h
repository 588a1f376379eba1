#pragma once

#include "KeyraIf.h"
#include "Vector.h"
#include "MusicTheory.h"

/// One of the 24 major and minor keys with a chroma template per genre profile,
/// scored against a chroma vector as a distance term plus a tonic-chord term.
class Key : public vantor::MusicTheory::Key
{
public:
    /// A named pair of 12-value key profiles (index = semitones above the tonic).
    class ChromaTemplateType
    {
    public:
        ChromaTemplateType(const float* pfMajor, const float* pfMinor);
        ChromaTemplateType(const ChromaTemplateType& other);
        ChromaTemplateType& operator=(const ChromaTemplateType& other);

        void getMajor(Vector<float>& out) const { out.copyFrom(majorProfile); }
        void getMinor(Vector<float>& out) const { out.copyFrom(minorProfile); }

        /// Spreads each profile over the pitch classes of the first six partials.
        void applyExponentialWeighting();

        Vector<float> majorProfile;
        Vector<float> minorProfile;

        static const ChromaTemplateType diatonic;
        static const ChromaTemplateType krumhansl;
        static const ChromaTemplateType modifiedKrumhansl;
        static const ChromaTemplateType temperley;
        static const ChromaTemplateType diatonicKrumhansl;
    };

    Key(const vantor::MusicTheory::PitchClass& root, const vantor::MusicTheory::KeyType& keyType);
    Key(const Key& other);
    Key& operator=(const Key& other);
    virtual ~Key() = default;

    float computeTonicChordWeight(const Vector<float>& chroma) const;
    /// The key's score for a genre: for electronic and general the distance term plus
    /// the tonic-chord term; for classical the fitted score (see computeFittedScore) with
    /// the chroma standing for the opening too. Throws std::invalid_argument for a value
    /// that names no genre.
    float computeProbability(const Vector<float>& chroma, KeyraIf::GenreType eGenre) const;
    /// The classical profile's score, a logit: the fitted weights' dot products with the
    /// features (from computeFittedFeatures) of the whole recording and of its opening,
    /// plus the constant of the key's mode.
    float computeFittedScore(const Vector<float>& features, const Vector<float>& openingFeatures) const;
    /// The kNumFittedFeatures values the classical profile scores: the standardised log
    /// chroma, then its squares.
    static void computeFittedFeatures(const Vector<float>& chroma, Vector<float>& features);
    /// The features the classical profile was fitted on: the logarithm of the chroma
    /// (with a floor), shifted to mean 0 and scaled to unit root mean square. A flat or
    /// all-zero chroma gives zeros.
    static void standardiseLogChroma(const Vector<float>& chroma, Vector<float>& features);
    static float computeEuclideanDistance(const Vector<float>& a, const Vector<float>& b);

    /// The finished template for a genre, by chroma index: 12 values summing to 1 for
    /// electronic and general, the fitted weights (of either sign) of the whole
    /// recording's features for classical.
    const Vector<float>& getTemplate(KeyraIf::GenreType eGenre) const;

    static constexpr int kNumGenres = 3;
    /// Whether the value names one of the genre profiles.
    static bool isGenre(KeyraIf::GenreType eGenre);
    static constexpr int kNumChroma = 12;
    static constexpr int kNumFittedFeatures = 2 * kNumChroma;

private:
    void buildTemplate(Vector<float>& target, const ChromaTemplateType& weighted) const;
    void buildFittedWeights(Vector<float>& target, int iPart) const;

    Vector<float> templates[kNumGenres];
    // classical: the weights of the whole recording's features and of the opening's
    Vector<float> m_fittedWeights[2];
};
