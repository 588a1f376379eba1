#pragma once

#include "FileResult.h"

#include <nlohmann/json.hpp>

/// The JSON object of one result, as keyra writes it and the Python package returns it:
/// every profile's full ranking, each key in the engine's name and both DJ codes; a
/// failed file is {"path", "error"}. With bChroma the 12 chroma values the keys were
/// ranked from come too. A result with a key path carries that of eKeyPathProfile as
/// "key_path" (stretches with start and end in seconds), with "start_key" and "end_key".
class ResultJson
{
public:
    static nlohmann::ordered_json toJson(const FileResult& result, bool bChroma = false,
                                         KeyraIf::GenreType eKeyPathProfile = KeyraIf::general);

private:
    static void addKeyPath(nlohmann::ordered_json& object, const std::vector<KeyStretch>& path);
};
