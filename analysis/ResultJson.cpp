/*
 * Builds the JSON object of one FileResult. Fields go in a fixed order, which
 * nlohmann::ordered_json keeps as inserted. keysToJson writes each profile's ranking, valuesToJson
 * writes the chroma, and addKeyPath writes the stretches of the chosen profile. Every number is
 * rounded to a fixed number of decimals first, so the output stays short and the same from run to
 * run.
 */
#include "ResultJson.h"

#include "KeyNotation.h"

#include <cmath>

namespace
{
// Rounds to steps of 1/dScale: 0.123456789 at 1e7 becomes 0.1234568, and 12.34567 s at 1e3 becomes
// 12.346.
double rounded(double dValue, double dScale) { return std::round(dValue * dScale) / dScale; }

nlohmann::ordered_json valuesToJson(const std::vector<float>& values)
{
    auto array = nlohmann::ordered_json::array();
    // Chroma values keep seven decimals.
    for (const float fValue : values)
        array.push_back(rounded(fValue, 1e7));
    return array;
}

nlohmann::ordered_json keysToJson(const std::vector<RankedKey>& keys)
{
    auto array = nlohmann::ordered_json::array();
    // Each key carries the engine name, both DJ codes and the probability rounded to six decimals,
    // in the engine's ranking order.
    for (const auto& key : keys)
        array.push_back({{"key", key.sName},
                         {"camelot", KeyNotation::camelot(key.iRootPitchClass, key.bMinor)},
                         {"openkey", KeyNotation::openKey(key.iRootPitchClass, key.bMinor)},
                         {"probability", rounded(key.fProbability, 1e6)}});
    return array;
}

nlohmann::ordered_json keyToJson(const KeyStretch& stretch)
{
    // A stretch gets the same three names but no probability; addKeyPath appends that afterwards,
    // so "probability" comes last, as it does in the rankings.
    return {{"key", stretch.getName()},
            {"camelot", KeyNotation::camelot(stretch.getRootPitchClass(), stretch.isMinor())},
            {"openkey", KeyNotation::openKey(stretch.getRootPitchClass(), stretch.isMinor())}};
}
}

void ResultJson::addKeyPath(nlohmann::ordered_json& object, const std::vector<KeyStretch>& path)
{
    auto array = nlohmann::ordered_json::array();
    for (const auto& stretch : path)
    {
        nlohmann::ordered_json item = {{"start", rounded(stretch.dStartSeconds, 1e3)},
                                       {"end", rounded(stretch.dEndSeconds, 1e3)}};
        // update() adds the name fields after start and end, so each item reads start, end, key,
        // camelot, openkey, probability.
        item.update(keyToJson(stretch));
        item["probability"] = rounded(stretch.fProbability, 1e6);
        array.push_back(item);
    }
    object["key_path"] = array;
    // An empty path still writes start_key and end_key, as null, so a reader finds both fields in
    // every result that has a key path.
    object["start_key"] = path.empty() ? nlohmann::ordered_json(nullptr) : keyToJson(path.front());
    object["end_key"] = path.empty() ? nlohmann::ordered_json(nullptr) : keyToJson(path.back());
}

nlohmann::ordered_json ResultJson::toJson(const FileResult& result, bool bChroma, KeyraIf::GenreType eKeyPathProfile)
{
    nlohmann::ordered_json object = {{"path", result.sPath}};
    // A failed result has only path and error; nothing else of it is written.
    if (result.eStatus == FileResult::Status::failed)
    {
        object["error"] = result.sError;
        return object;
    }
    if (result.eStatus == FileResult::Status::fromTag)
        return object; // not analysed: keyra adds the tag object that says it all
    // A silent result still gets duration, format and the three ranking arrays, which are empty
    // because silence clears them, while tuning is written as null.
    const bool bSilent = result.eStatus == FileResult::Status::silent;
    object["duration_s"] = rounded(result.dDurationSeconds, 1e3);
    object["sample_rate"] = result.iSampleRate;
    object["channels"] = result.iNumberOfChannels;
    object["silent"] = bSilent;
    object["tuning_hz"] = bSilent ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(rounded(result.fTuningInHz, 1e2));
    object["general"] = keysToJson(result.general);
    object["electronic"] = keysToJson(result.electronic);
    object["classical"] = keysToJson(result.classical);
    if (bChroma)
    {
        object["chroma"] = valuesToJson(result.chroma);
        object["opening_chroma"] = valuesToJson(result.openingChroma);
    }
    // Only when a key path was asked for; a silent result has bKeyPath set but empty paths, giving
    // an empty key_path and null start and end keys.
    if (result.bKeyPath)
        addKeyPath(object, result.keyPath(eKeyPathProfile));
    // Left out on a clean decode, so "warning" appears only when the decoder reported something.
    if (!result.sWarning.empty())
        object["warning"] = result.sWarning;
    return object;
}
