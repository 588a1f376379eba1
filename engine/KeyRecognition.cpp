/*
 * Turns KeyDictionary's probabilities into result objects sorted from most to least likely.
 * getSortedKeyResults pairs each of the 24 probabilities with a result key converted from the
 * music-theory root and type, then orders them.
 */
#include "KeyRecognition.h"

#include "KeyraResultIfImpl.h"

#include <algorithm>

namespace
{
using vantor::MusicTheory::KeyType;
using vantor::MusicTheory::PitchClass;
using ResultKey = KeyraResultIf::Key;
using ResultKeyResult = KeyraResultIf::KeyResult;
}

// The dictionary ignores its profile argument, so passing krumhansl does not choose the scoring.
KeyRecognition::KeyRecognition() : dictionary(Key::ChromaTemplateType::krumhansl) {}

std::vector<ResultKeyResult> KeyRecognition::getSortedKeyResults(const Vector<float>& chroma,
                                                                 KeyraIf::GenreType eGenre) const
{
    // The whole chroma is passed again as the opening chroma, as KeyDictionary does for its
    // single-chroma form.
    return getSortedKeyResults(chroma, chroma, eGenre);
}

std::vector<ResultKeyResult> KeyRecognition::getSortedKeyResults(const Vector<float>& chroma,
                                                                 const Vector<float>& openingChroma,
                                                                 KeyraIf::GenreType eGenre) const
{
    Vector<float> probabilities(dictionary.size());
    dictionary.computeProbabilities(chroma, openingChroma, eGenre, probabilities);

    std::vector<ResultKeyResult> results;
    results.reserve(static_cast<size_t>(dictionary.size()));
    for (int i = 0; i < dictionary.size(); ++i)
    {
        const vantor::MusicTheory::Key key = dictionary.getKey(i);
        ResultKey resultKey(new ResultKey::Impl(convertMusicTheoryPitchClass2RootPitchClassEnum(key.getRoot()),
                                                convertMusicTheoryKeyType2TypeEnum(key.getKeyType())));
        results.emplace_back(new ResultKeyResult::Impl(resultKey, probabilities[i]));
    }

    // stable_sort keeps dictionary order among equal probabilities, so ties list major keys before
    // minor and lower root indices first; silence's twelve minor keys at 1/12 come out from C
    // minor upward.
    std::stable_sort(results.begin(), results.end(), [](const ResultKeyResult& a, const ResultKeyResult& b) {
        return a.getProbability() > b.getProbability();
    });
    return results;
}

ResultKey::RootPitchClass KeyRecognition::convertMusicTheoryPitchClass2RootPitchClassEnum(const PitchClass& pitchClass)
{
    const PitchClass* const apCandidates[] = {&PitchClass::C,     &PitchClass::DFlat, &PitchClass::D,
                                              &PitchClass::EFlat, &PitchClass::E,     &PitchClass::F,
                                              &PitchClass::GFlat, &PitchClass::G,     &PitchClass::AFlat,
                                              &PitchClass::A,     &PitchClass::BFlat};
    // The enum value is the candidate's position, so this list must follow RootPitchClass's order
    // from C. A pitch class matching none of the 11, B included, returns B.
    for (int i = 0; i < 11; ++i)
        if (pitchClass.isEnharmonicEquivalentOf(*apCandidates[i]))
            return static_cast<ResultKey::RootPitchClass>(i);
    return ResultKey::B;
}

ResultKey::Type KeyRecognition::convertMusicTheoryKeyType2TypeEnum(const KeyType& keyType)
{
    return keyType == KeyType::major ? ResultKey::major : ResultKey::minor;
}
