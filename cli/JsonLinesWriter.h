#pragma once

#include "ResultWriter.h"

#include <nlohmann/json.hpp>

#include <ostream>

/// JSON Lines: one object per file with every profile's full ranking, each key in the
/// engine's name and both DJ codes; a failed file is {"path", "error"}. With bChroma the
/// 12 chroma values the keys were ranked from come too, of the whole file and of its
/// opening. With tag options, every object ends with a "tag" object (see TagOutcome),
/// and a file skipped for its key tag is {"path", "tag"}.
class JsonLinesWriter : public ResultWriter
{
public:
    /// eProfile: whose key path the objects carry, when results have one.
    explicit JsonLinesWriter(std::ostream& out, bool bChroma = false, KeyraIf::GenreType eProfile = KeyraIf::general);

    void write(const FileResult& result) override;

    static nlohmann::ordered_json toJson(const FileResult& result, bool bChroma = false,
                                         KeyraIf::GenreType eProfile = KeyraIf::general);
    static nlohmann::ordered_json tagToJson(const TagOutcome& tag);

private:
    std::ostream& m_out;
    bool m_bChroma;
    KeyraIf::GenreType m_eProfile;
};
