#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A mono recording made of sections: cadences in a key (keyra-synth's), or silence.
/// The key-path tests and the tuning of its defaults render their pieces with it.
class GeneratedPiece
{
public:
    struct Section
    {
        std::string sKey; // "A:min", "Eb:maj"; empty for silence
        double dSeconds;
    };

    /// Throws std::invalid_argument for a key CadenceSynth does not know.
    static std::vector<float> render(const std::vector<Section>& sections, int32_t iSampleRate,
                                     float fNoiseLevel = 0.f, uint32_t iSeed = 1);
};
