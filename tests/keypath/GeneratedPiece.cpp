/*
 * Renders a mono test recording by laying its sections end to end at the given rate; a section
 * with a key is filled by CadenceSynth in its own slice, an empty key stays zero. Optional
 * Gaussian noise is then added over everything, silence included.
 */
#include "GeneratedPiece.h"

#include "CadenceSynth.h"

#include <cmath>
#include <random>

std::vector<float> GeneratedPiece::render(const std::vector<Section>& sections, int32_t iSampleRate,
                                          float fNoiseLevel, uint32_t iSeed)
{
    std::vector<float> samples;
    for (const auto& section : sections)
    {
        // Each section's length is rounded to whole frames, so the total length is the sum of the
        // rounded section lengths.
        const auto iFrames = static_cast<int32_t>(std::llround(section.dSeconds * iSampleRate));
        const size_t iFirst = samples.size();
        samples.resize(iFirst + static_cast<size_t>(iFrames), 0.f);
        if (!section.sKey.empty())
            CadenceSynth(section.sKey, 440.f, iSampleRate).render(samples.data() + iFirst, 0, iFrames);
    }
    if (fNoiseLevel > 0.f)
    {
        // The fixed seed makes the same arguments give the same noise on every run, so noisy tests
        // stay reproducible.
        std::mt19937 random(iSeed);
        std::normal_distribution<float> noise(0.f, fNoiseLevel);
        for (float& fSample : samples)
            fSample += noise(random);
    }
    return samples;
}
