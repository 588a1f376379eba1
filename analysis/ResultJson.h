#pragma once

#include "FileResult.h"

#include <nlohmann/json.hpp>

/// The JSON object of one result, as keyra writes it and the Python package returns it:
/// both profiles' full rankings, each key in the engine's name and both DJ codes; a
/// failed file is {"path", "error"}.
class ResultJson
{
public:
    static nlohmann::ordered_json toJson(const FileResult& result);
};
