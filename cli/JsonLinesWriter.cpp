/*
 * Turns each FileResult into one JSON object and writes it as a single line. ResultJson builds the
 * body, a present tag outcome is added as a "tag" object, and write dumps compact JSON followed by
 * a newline.
 */
#include "JsonLinesWriter.h"

#include "ResultJson.h"

JsonLinesWriter::JsonLinesWriter(std::ostream& out, bool bChroma, KeyraIf::GenreType eProfile)
    : m_out(out), m_bChroma(bChroma), m_eProfile(eProfile)
{
}

nlohmann::ordered_json JsonLinesWriter::toJson(const FileResult& result, bool bChroma, KeyraIf::GenreType eProfile)
{
    auto object = ResultJson::toJson(result, bChroma, eProfile);
    // The field is added after ResultJson's fields, so in the ordered object "tag" always comes
    // last.
    if (result.tag)
        object["tag"] = tagToJson(*result.tag);
    return object;
}

nlohmann::ordered_json JsonLinesWriter::tagToJson(const TagOutcome& tag)
{
    // An absent text becomes JSON null rather than a missing field, so every tag object has the
    // same keys.
    const auto textOrNull = [](const std::optional<std::string>& text) {
        return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
    };
    nlohmann::ordered_json object = {{"action", TagOutcome::name(tag.eAction)},
                                     {"text", textOrNull(tag.text)},
                                     {"previous", textOrNull(tag.previous)}};
    // Only a failed action gets an "error" field.
    if (tag.eAction == TagOutcome::Action::failed)
        object["error"] = tag.sError;
    return object;
}

void JsonLinesWriter::write(const FileResult& result)
{
    // File names need not be valid UTF-8; replacing stray bytes keeps the line valid JSON.
    m_out << toJson(result, m_bChroma, m_eProfile).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}
