/*
 * Writes the table meant for people: one header line, then one line per result. Each line has
 * fixed-width cells for the key, probability, second and third key and tuning, optional tag and
 * key-path cells, and the path last. Widths are counted in code points, so multi-byte text such as
 * the key path's arrow pads correctly. A failed file or a failed tag write adds its error after
 * the path.
 */
#include "TableWriter.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr size_t kKeyWidth = 8;
constexpr size_t kProbabilityWidth = 7;
constexpr size_t kTuningWidth = 15;
constexpr size_t kTagWidth = 17; // "would write C#m" and two spaces
constexpr size_t kKeyPathWidth = 30; // "Eb:min → … → Gb:maj @ 12:34" and two spaces

std::string formatPercent(float fProbability)
{
    char acText[16];
    // For example, 0.125 becomes "12.5%".
    std::snprintf(acText, sizeof acText, "%.1f%%", 100.0 * fProbability);
    return acText;
}

std::string formatClock(double dSeconds)
{
    // Rounds to the nearest second before splitting into minutes and seconds: 167.6 s becomes 168
    // and is shown as "2:48". Minutes are never carried into hours.
    const auto iSeconds = static_cast<long long>(dSeconds + 0.5);
    char acText[32];
    std::snprintf(acText, sizeof acText, "%lld:%02lld", iSeconds / 60, iSeconds % 60);
    return acText;
}

std::string formatTuning(float fTuningInHz)
{
    char acText[32];
    std::snprintf(acText, sizeof acText, "A4 = %.1f Hz", fTuningInHz);
    return acText;
}
}

TableWriter::TableWriter(std::ostream& out, Notation eNotation, KeyraIf::GenreType eProfile, bool bTagColumn,
                         bool bKeyPathColumn)
    : m_out(out), m_eNotation(eNotation), m_eProfile(eProfile), m_bTagColumn(bTagColumn),
      m_bKeyPathColumn(bKeyPathColumn)
{
}

size_t TableWriter::displayWidth(const std::string& sText)
{
    return static_cast<size_t>(
        std::count_if(sText.begin(), sText.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

void TableWriter::writeCells(const std::string& sKey, const std::string& sProbability, const std::string& sSecond,
                             const std::string& sThird, const std::string& sTuning)
{
    // A cell wider than its column still gets a space, so cells never run together.
    const auto cell = [this](const std::string& sText, size_t iWidth) {
        // With width 8, a 5-column text gets 3 spaces and a 7-column text gets 1, ending on the
        // column edge. A 9-column text also gets 1 and pushes the later cells right.
        m_out << sText << std::string(iWidth > displayWidth(sText) + 1 ? iWidth - displayWidth(sText) : 1, ' ');
    };
    cell(sKey, kKeyWidth);
    cell(sProbability, kProbabilityWidth);
    cell(sSecond, kKeyWidth);
    cell(sThird, kKeyWidth);
    cell(sTuning, kTuningWidth);
}

void TableWriter::writeTagCell(const FileResult& result)
{
    if (!m_bTagColumn)
        return;
    std::string sCell = "-";
    // A missing outcome and Action::none both show "-". fromTag shows only its action name,
    // because its text is already in the key cell.
    if (result.tag && result.tag->eAction != TagOutcome::Action::none)
    {
        sCell = TagOutcome::name(result.tag->eAction);
        if (result.tag->text && result.tag->eAction != TagOutcome::Action::fromTag)
            sCell += " " + *result.tag->text;
    }
    m_out << sCell << std::string(kTagWidth > displayWidth(sCell) + 1 ? kTagWidth - displayWidth(sCell) : 1, ' ');
}

void TableWriter::writeKeyPathCell(const FileResult& result)
{
    if (!m_bKeyPathColumn)
        return;
    const auto& path = result.keyPath(m_eProfile);
    std::string sCell = "-";
    // A single stretch means no change, so only two or more stretches fill the cell; more than two
    // are shortened to the first and last.
    if (path.size() > 1)
    {
        const auto name = [this](const KeyStretch& stretch) {
            return KeyNotation::format({stretch.getName(), stretch.getRootPitchClass(), stretch.isMinor(), 0.f},
                                       m_eNotation);
        };
        sCell = name(path.front()) + (path.size() > 2 ? " → … → " : " → ") + name(path.back()) + " @ " +
                formatClock(path.back().dStartSeconds);
    }
    m_out << sCell
          << std::string(kKeyPathWidth > displayWidth(sCell) + 1 ? kKeyPathWidth - displayWidth(sCell) : 1, ' ');
}

void TableWriter::writeHeader()
{
    writeCells("KEY", "PROB", "2ND", "3RD", "TUNING");
    if (m_bTagColumn)
        m_out << "TAG" << std::string(kTagWidth - 3, ' ');
    if (m_bKeyPathColumn)
        m_out << "KEY PATH" << std::string(kKeyPathWidth - 8, ' ');
    m_out << "FILE\n";
}

void TableWriter::write(const FileResult& result)
{
    switch (result.eStatus)
    {
    case FileResult::Status::failed:
        // The tag and key-path cells are still written so the path stays aligned. The early return
        // keeps a tag error from being appended after the file error.
        writeCells("error", "-", "-", "-", "-");
        writeTagCell(result);
        writeKeyPathCell(result);
        m_out << result.sPath << ": " << result.sError << '\n';
        return;
    case FileResult::Status::silent:
        writeCells("silent", "-", "-", "-", "-");
        break;
    case FileResult::Status::fromTag:
        writeCells(result.tag && result.tag->text ? *result.tag->text : "?", "-", "-", "-", "-");
        break;
    case FileResult::Status::analysed:
    {
        // Reads keys[0] to keys[2], so an analysed result's ranking must hold at least three keys.
        const auto& keys = result.ranking(m_eProfile);
        writeCells(KeyNotation::format(keys[0], m_eNotation), formatPercent(keys[0].fProbability),
                   KeyNotation::format(keys[1], m_eNotation), KeyNotation::format(keys[2], m_eNotation),
                   formatTuning(result.fTuningInHz));
        break;
    }
    }
    writeTagCell(result);
    writeKeyPathCell(result);
    m_out << result.sPath;
    if (result.tag && result.tag->eAction == TagOutcome::Action::failed)
        m_out << ": cannot write the key tag: " << result.tag->sError;
    m_out << '\n';
}
