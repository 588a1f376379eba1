#include "JsonLinesWriter.h"

#include "ResultJson.h"

JsonLinesWriter::JsonLinesWriter(std::ostream& out) : m_out(out) {}

nlohmann::ordered_json JsonLinesWriter::toJson(const FileResult& result) { return ResultJson::toJson(result); }

void JsonLinesWriter::write(const FileResult& result)
{
    // File names need not be valid UTF-8; replacing stray bytes keeps the line valid JSON.
    m_out << toJson(result).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}
