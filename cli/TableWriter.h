#pragma once

#include "KeyNotation.h"
#include "ResultWriter.h"

#include <KeyraIf.h>

#include <ostream>
#include <string>

/// The aligned table for people: best key, its probability, the next two keys, the
/// tuning, the key tag's fate when tags are in play, and the file last, so that a path
/// of any length aligns nothing after it (like ls -l). A failed file's message follows
/// its path. With bKeyPathColumn, a column before the file gives the start and end key
/// where they differ: "A:min → B:min @ 2:47", the time of the last change.
class TableWriter : public ResultWriter
{
public:
    TableWriter(std::ostream& out, Notation eNotation, KeyraIf::GenreType eProfile, bool bTagColumn,
                bool bKeyPathColumn = false);

    void writeHeader() override;
    void write(const FileResult& result) override;

    /// Display width of a UTF-8 string, counting each code point as one column.
    static size_t displayWidth(const std::string& sText);

private:
    void writeCells(const std::string& sKey, const std::string& sProbability, const std::string& sSecond,
                    const std::string& sThird, const std::string& sTuning);
    void writeTagCell(const FileResult& result);
    void writeKeyPathCell(const FileResult& result);

    std::ostream& m_out;
    Notation m_eNotation;
    KeyraIf::GenreType m_eProfile;
    bool m_bTagColumn;
    bool m_bKeyPathColumn;
};
