#pragma once

#include "RankedKey.h"
#include "KeyStretch.h"
#include "TagOutcome.h"

#include <KeyraIf.h>

#include <array>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Everything the output knows about one input file.
struct FileResult
{
    enum class Status
    {
        analysed,
        silent, // decoded fine, but nothing above the silence threshold: no key
        failed,
        fromTag // not analysed (--skip-tagged): tag->text is the file's key tag
    };

    std::string sPath;
    Status eStatus = Status::failed;
    std::string sError; // set when failed
    std::string sWarning; // e.g. a truncated file that was analysed up to its break
    double dDurationSeconds = 0.0;
    int32_t iSampleRate = 0;
    int32_t iNumberOfChannels = 0;
    float fTuningInHz = 0.f;
    std::vector<RankedKey> general; // 24 keys, most probable first; empty unless analysed
    std::vector<RankedKey> electronic;
    std::vector<RankedKey> classical;
    std::vector<float> chroma; // 12 values, C first; empty unless analysed
    std::vector<float> openingChroma; // the same for the first 15 s of sound
    std::optional<TagOutcome> tag;
    bool bKeyPath = false; // a key path was asked for
    std::array<std::vector<KeyStretch>, 3> keyPaths; // per profile (KeyraIf::GenreType); empty when silent

    const std::vector<KeyStretch>& keyPath(KeyraIf::GenreType eProfile) const
    {
        return keyPaths[static_cast<size_t>(eProfile)];
    }

    const std::vector<RankedKey>& ranking(KeyraIf::GenreType eProfile) const
    {
        switch (eProfile)
        {
        case KeyraIf::electronic:
            return electronic;
        case KeyraIf::classical:
            return classical;
        case KeyraIf::general:
            break;
        }
        return general;
    }
};
