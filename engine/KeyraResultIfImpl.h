/*
 * Defines the hidden state behind the three result handles as public fields, which the getters
 * read directly and producers fill through the constructors. The field defaults equal the getters'
 * fallbacks for a null Impl: C, major, probability 0 and 440 Hz.
 */
#pragma once

// The hidden halves of the result objects; key recognition and the engine frame
// build results from these.

#include "KeyraResultIf.h"
#include "vtrAllocatedObject.h"

#include <string>
#include <utility>
#include <vector>

class KeyraResultIf::Key::Impl : public vtrAllocatedObject
{
public:
    Impl() = default;
    Impl(RootPitchClass eRoot, Type eType) : m_eRootPitchClass(eRoot), m_eType(eType) {}

    std::string getName() const;

    static std::string convertRootPitchClassToString(RootPitchClass eRoot);
    static std::string convertTypeToString(Type eType);

    RootPitchClass m_eRootPitchClass = C;
    Type m_eType = major;
};

class KeyraResultIf::KeyResult::Impl : public vtrAllocatedObject
{
public:
    // Defined in the .cpp to give m_key its own Key::Impl. A default KeyResult::Impl therefore
    // holds C major named "C:maj", not an empty key.
    Impl();
    Impl(const Key& key, float fProbability) : m_key(key), m_fProbability(fProbability) {}

    Key m_key;
    float m_fProbability = 0.f;
};

class KeyraResultIf::Impl : public vtrAllocatedObject
{
public:
    Impl() = default;
    // Chroma vectors are moved in; left empty, they make getChroma and getOpeningChroma report
    // twelve zeros.
    Impl(float fTuningFrequencyInHz, const std::vector<KeyResult>& keyResults, std::vector<float> chroma = {},
         std::vector<float> openingChroma = {})
        : m_fTuningFrequencyInHz(fTuningFrequencyInHz),
          m_keyResults(keyResults),
          m_chroma(std::move(chroma)),
          m_openingChroma(std::move(openingChroma))
    {
    }

    float m_fTuningFrequencyInHz = 440.f;
    std::vector<KeyResult> m_keyResults;
    std::vector<float> m_chroma;
    std::vector<float> m_openingChroma;
};
