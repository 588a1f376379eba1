#include "JsonLinesWriter.h"

#include "ResultJson.h"

JsonLinesWriter::JsonLinesWriter(std::ostream& out, bool bChroma) : m_out(out), m_bChroma(bChroma) {}

nlohmann::ordered_json JsonLinesWriter::toJson(const FileResult& result, bool bChroma)
{
    return ResultJson::toJson(result, bChroma);
}

void JsonLinesWriter::write(const FileResult& result)
{
    // File names need not be valid UTF-8; replacing stray bytes keeps the line valid JSON.
    m_out << toJson(result, m_bChroma).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}
