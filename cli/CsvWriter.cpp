/*
 * Writes one CSV row per file result, with a header whose optional key-path and tag columns match
 * the flags given at construction. Cells that do not apply to a status are left empty, so every
 * row keeps the header's column count. Keys and probabilities come from the ranking of the chosen
 * profile, and key names from KeyNotation in the chosen notation.
 */
#include "CsvWriter.h"

#include <cstdio>

namespace
{
std::string formatNumber(const char* pcFormat, double dValue)
{
    // Output longer than 31 characters is cut off by snprintf rather than overflowing.
    char acText[32];
    std::snprintf(acText, sizeof acText, pcFormat, dValue);
    return acText;
}

const char* statusName(FileResult::Status eStatus)
{
    switch (eStatus)
    {
    case FileResult::Status::analysed:
        return "ok";
    case FileResult::Status::silent:
        return "silent";
    case FileResult::Status::fromTag:
        return "tagged";
    case FileResult::Status::failed:
        break;
    }
    // Failed results, and any status not listed above, are written as "error".
    return "error";
}
}

CsvWriter::CsvWriter(std::ostream& out, Notation eNotation, KeyraIf::GenreType eProfile, bool bTagColumns,
                     bool bKeyPathColumns)
    : m_out(out), m_eNotation(eNotation), m_eProfile(eProfile), m_bTagColumns(bTagColumns),
      m_bKeyPathColumns(bKeyPathColumns)
{
}

std::string CsvWriter::quote(const std::string& sField)
{
    // Fields are quoted only when they hold a comma, quote, CR or LF; inner quotes are doubled, so
    // a"b,c becomes "a""b,c".
    if (sField.find_first_of(",\"\r\n") == std::string::npos)
        return sField;
    std::string sQuoted = "\"";
    for (const char c : sField)
    {
        if (c == '"')
            sQuoted += '"';
        sQuoted += c;
    }
    return sQuoted + '"';
}

void CsvWriter::writeHeader()
{
    m_out << "file,status,key,probability,second_key,third_key,tuning_hz,duration_s,sample_rate,channels,message"
          << (m_bKeyPathColumns ? ",start_key,end_key" : "") << (m_bTagColumns ? ",tag_action,tag_text,tag_previous\n" : "\n");
}

void CsvWriter::write(const FileResult& result)
{
    m_out << quote(result.sPath) << ',' << statusName(result.eStatus) << ',';
    const auto& keys = result.ranking(m_eProfile);
    // Reads the first three keys of the ranking, so only analysed results reach this branch; the
    // others get five empty cells in place of key, probability, second and third key, and tuning.
    if (result.eStatus == FileResult::Status::analysed)
        m_out << quote(KeyNotation::format(keys[0], m_eNotation)) << ','
              << formatNumber("%.4f", keys[0].fProbability) << ',' << quote(KeyNotation::format(keys[1], m_eNotation))
              << ',' << quote(KeyNotation::format(keys[2], m_eNotation)) << ','
              << formatNumber("%.2f", result.fTuningInHz) << ',';
    else
        m_out << ",,,,,";
    // Silent files still have a measured duration, rate and channel count; tagged and failed rows
    // leave these three cells empty.
    if (result.eStatus == FileResult::Status::analysed || result.eStatus == FileResult::Status::silent)
        m_out << formatNumber("%.3f", result.dDurationSeconds) << ',' << result.iSampleRate << ','
              << result.iNumberOfChannels << ',';
    else
        m_out << ",,,";
    m_out << quote(result.eStatus == FileResult::Status::failed ? result.sError : result.sWarning);
    if (m_bKeyPathColumns)
    {
        const auto& path = result.keyPath(m_eProfile);
        const auto name = [this](const KeyStretch& stretch) {
            // Only the name matters here, so the probability handed to format is 0.
            return quote(KeyNotation::format({stretch.getName(), stretch.getRootPitchClass(), stretch.isMinor(), 0.f},
                                             m_eNotation));
        };
        m_out << ',' << (path.empty() ? "" : name(path.front())) << ',' << (path.empty() ? "" : name(path.back()));
    }
    if (m_bTagColumns)
        writeTagCells(result);
    m_out << '\n';
}

void CsvWriter::writeTagCells(const FileResult& result)
{
    if (!result.tag)
    {
        // Without a tag outcome the action reads "none" and the text and previous-text cells stay
        // empty.
        m_out << ",none,,";
        return;
    }
    const TagOutcome& tag = *result.tag;
    m_out << ',' << TagOutcome::name(tag.eAction) << ',' << quote(tag.text.value_or("")) << ','
          << quote(tag.previous.value_or(""));
}
