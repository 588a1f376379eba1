#pragma once

#include "FileResult.h"

#include <nlohmann/json.hpp>

/// The JSON object of one result, as keyra writes it and the Python package returns it:
/// every profile's full ranking, each key in the engine's name and both DJ codes; a
/// failed file is {"path", "error"}. With bChroma the 12 chroma values the keys were
/// ranked from come too.
class ResultJson
{
public:
    static nlohmann::ordered_json toJson(const FileResult& result, bool bChroma = false);
};
