#pragma once

#include "ResultWriter.h"

#include <nlohmann/json.hpp>

#include <ostream>

/// JSON Lines: one object per file with every profile's full ranking, each key in the
/// engine's name and both DJ codes; a failed file is {"path", "error"}. With bChroma the
/// 12 chroma values the keys were ranked from come too, of the whole file and of its
/// opening.
class JsonLinesWriter : public ResultWriter
{
public:
    explicit JsonLinesWriter(std::ostream& out, bool bChroma = false);

    void write(const FileResult& result) override;

    static nlohmann::ordered_json toJson(const FileResult& result, bool bChroma = false);

private:
    std::ostream& m_out;
    bool m_bChroma;
};
