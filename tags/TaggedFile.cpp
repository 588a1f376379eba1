/*
 * Reads and writes one key field per audio format through TagLib. formatOf maps the extension to a
 * Format, the constructor opens the file with the matching TagLib class, and readKey, setKey and
 * save switch on that same Format to reach the right tag. MP3, AIFF and WAV keep the key in an
 * ID3v2 TKEY frame; FLAC, Vorbis and Opus keep it in an INITIALKEY comment field; MP4 keeps it in
 * a freeform item and ASF in an attribute. writeKey refuses read-only opens and MP4 files with
 * oversized chunk offset tables before changing anything, then sets the key and saves.
 */
#include "TaggedFile.h"

#include "TagError.h"

#include <taglib/aifffile.h>
#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4atom.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tdebuglistener.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace
{
const char* const kId3Frame = "TKEY";
const char* const kXiphField = "INITIALKEY";
const char* const kMp4Item = "----:com.apple.iTunes:initialkey";
const char* const kAsfAttribute = "WM/InitialKey";

// TagLib reports damaged data on stderr; keyra reports what matters in its own words.
class QuietListener : public TagLib::DebugListener
{
public:
    void printMessage(const TagLib::String&) override {}
};

void silenceTagLib()
{
    static QuietListener listener;
    // The static's initialiser runs once per process, so the listener is installed only once; the
    // listener is static too, so it outlives every file.
    static const bool bDone = (TagLib::setDebugListener(&listener), true);
    (void)bDone;
}

std::string lowerExtension(const std::string& sPath)
{
    // Keeps the dot and lower-cases each byte as an unsigned char: Song.MP3 gives .mp3, and a name
    // without a dot gives an empty string.
    std::string sExtension = std::filesystem::path(sPath).extension().string();
    std::transform(sExtension.begin(), sExtension.end(), sExtension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return sExtension;
}

std::optional<std::string> trimmed(const TagLib::String& text)
{
    std::string sText = text.to8Bit(true);
    // Empty or whitespace-only text counts as no key: "  Am \n" gives Am, and " " gives nothing.
    const auto iBegin = sText.find_first_not_of(" \t\r\n");
    if (iBegin == std::string::npos)
        return std::nullopt;
    return sText.substr(iBegin, sText.find_last_not_of(" \t\r\n") - iBegin + 1);
}

std::optional<std::string> id3Key(const TagLib::ID3v2::Tag* pTag)
{
    if (pTag == nullptr)
        return std::nullopt;
    const auto& frames = pTag->frameListMap()[kId3Frame];
    // Only the first TKEY frame is read.
    return frames.isEmpty() ? std::nullopt : trimmed(frames.front()->toString());
}

void setId3Key(TagLib::ID3v2::Tag* pTag, const std::string& sKey)
{
    // Every TKEY frame is removed before the new one is added, so exactly one remains; the tag
    // takes ownership of the new frame.
    pTag->removeFrames(kId3Frame);
    auto* pFrame = new TagLib::ID3v2::TextIdentificationFrame(kId3Frame, TagLib::String::Latin1);
    pFrame->setText(TagLib::String(sKey, TagLib::String::UTF8));
    pTag->addFrame(pFrame);
}

// A file's ID3v2 tag is saved in the version it came in, so that no other frame is
// converted (2.3 has no TDRC, 2.4 no TYER).
TagLib::ID3v2::Version id3VersionOf(const TagLib::ID3v2::Tag* pTag)
{
    return pTag != nullptr && pTag->header()->majorVersion() == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
}

std::optional<std::string> xiphKey(const TagLib::Ogg::XiphComment* pComment)
{
    if (pComment == nullptr)
        return std::nullopt;
    const auto& fields = pComment->fieldListMap();
    const auto it = fields.find(kXiphField);
    return it == fields.end() || it->second.isEmpty() ? std::nullopt : trimmed(it->second.front());
}

// Freeform names are compared without case: some taggers write INITIALKEY.
bool isMp4KeyItem(const TagLib::String& name) { return name.upper() == TagLib::String(kMp4Item).upper(); }

// Saving an MP4 rewrites every chunk offset table entry by entry, as many as the table
// claims: a damaged count would take minutes and write past the table's end.
bool chunkOffsetTablesFit(TagLib::MP4::File& file)
{
    TagLib::MP4::Atoms atoms(&file);
    TagLib::MP4::Atom* pMoov = atoms.find("moov");
    // A file without a moov atom has no tables to check.
    if (pMoov == nullptr)
        return true;
    for (const auto& [pName, iEntryBytes] : {std::pair<const char*, long>{"stco", 4}, {"co64", 8}})
        for (TagLib::MP4::Atom* pTable : pMoov->findall(pName, true))
        {
            // Table layout: 8 bytes of size and name, 4 of version and flags, and 4 of count, then
            // the entries; so the count sits at offset 12.
            const long iPayload = pTable->length - 16; // header, version and flags, count
            if (iPayload < 0)
                return false;
            file.seek(pTable->offset + 12);
            const unsigned long long iCount = file.readBlock(4).toUInt();
            // Multiplied in 64 bits so that a huge count cannot wrap. Example: a length of 40
            // leaves 24 bytes, room for 6 stco entries or 3 co64 ones, so a count of 7 stco
            // entries fails.
            if (iCount * static_cast<unsigned long long>(iEntryBytes) > static_cast<unsigned long long>(iPayload))
                return false;
        }
    return true;
}

std::optional<std::string> mp4Key(const TagLib::MP4::Tag* pTag)
{
    if (pTag == nullptr)
        return std::nullopt;
    // The first key item with any text wins, whatever the case of its name.
    for (const auto& item : pTag->itemMap())
        if (isMp4KeyItem(item.first) && !item.second.toStringList().isEmpty())
            return trimmed(item.second.toStringList().front());
    return std::nullopt;
}

void setMp4Key(TagLib::MP4::Tag* pTag, const std::string& sKey)
{
    std::vector<TagLib::String> names;
    // Names are collected first, because removing items while walking the map would break the
    // walk; every case variant is removed, leaving one item under the canonical name.
    for (const auto& item : pTag->itemMap())
        if (isMp4KeyItem(item.first))
            names.push_back(item.first);
    for (const auto& name : names)
        pTag->removeItem(name);
    pTag->setItem(kMp4Item, TagLib::MP4::Item(TagLib::StringList(TagLib::String(sKey, TagLib::String::UTF8))));
}

std::optional<std::string> asfKey(const TagLib::ASF::Tag* pTag)
{
    // contains is checked first, so a missing attribute reads as no key.
    if (pTag == nullptr || !pTag->contains(kAsfAttribute))
        return std::nullopt;
    const auto attributes = pTag->attribute(kAsfAttribute);
    return attributes.isEmpty() ? std::nullopt : trimmed(attributes.front().toString());
}

template <typename T>
T* as(TagLib::File* pFile)
{
    // The cast is unchecked; it is valid only because each caller passes the Format that the
    // constructor used to build m_pFile.
    return static_cast<T*>(pFile);
}
}

std::optional<TaggedFile::Format> TaggedFile::formatOf(const std::string& sPath)
{
    // The format follows the extension alone, compared without case; the content is first examined
    // when TagLib opens the file.
    const std::string sExtension = lowerExtension(sPath);
    if (sExtension == ".mp3")
        return Format::mpeg;
    if (sExtension == ".aif" || sExtension == ".aiff" || sExtension == ".aifc")
        return Format::aiff;
    if (sExtension == ".wav" || sExtension == ".wave")
        return Format::wav;
    if (sExtension == ".flac")
        return Format::flac;
    if (sExtension == ".ogg" || sExtension == ".oga")
        return Format::oggVorbis;
    if (sExtension == ".opus")
        return Format::oggOpus;
    if (sExtension == ".m4a" || sExtension == ".m4b" || sExtension == ".mp4")
        return Format::mp4;
    if (sExtension == ".wma" || sExtension == ".asf")
        return Format::asf;
    return std::nullopt;
}

TaggedFile::TaggedFile(const std::string& sPath)
{
    // Quieted before the first TagLib call, so messages about damaged files never reach stderr.
    silenceTagLib();
    const auto eFormat = formatOf(sPath);
    if (!eFormat)
    {
        const std::string sExtension = lowerExtension(sPath);
        // The dot is dropped from the message: .txt is reported as txt files.
        throw TagError("keyra cannot tag " + (sExtension.empty() ? std::string("files without extension")
                                                                  : sExtension.substr(1) + " files"));
    }
    m_eFormat = *eFormat;
    const TagLib::FileName name(sPath.c_str());
    switch (m_eFormat)
    {
    case Format::mpeg:
        // The false asks TagLib not to read the audio properties, since only the tags are needed.
        m_pFile = std::make_unique<TagLib::MPEG::File>(name, false);
        break;
    case Format::aiff:
        m_pFile = std::make_unique<TagLib::RIFF::AIFF::File>(name, false);
        break;
    case Format::wav:
        m_pFile = std::make_unique<TagLib::RIFF::WAV::File>(name, false);
        break;
    case Format::flac:
        m_pFile = std::make_unique<TagLib::FLAC::File>(name, false);
        break;
    case Format::oggVorbis:
        m_pFile = std::make_unique<TagLib::Ogg::Vorbis::File>(name, false);
        break;
    case Format::oggOpus:
        m_pFile = std::make_unique<TagLib::Ogg::Opus::File>(name, false);
        break;
    case Format::mp4:
        m_pFile = std::make_unique<TagLib::MP4::File>(name, false);
        break;
    case Format::asf:
        m_pFile = std::make_unique<TagLib::ASF::File>(name, false);
        break;
    }
    // isOpen fails when the file cannot be opened at all; isValid fails when TagLib rejects its
    // contents.
    if (!m_pFile->isOpen())
        throw TagError("cannot open the file for its tags");
    if (!m_pFile->isValid())
        throw TagError("its tags or container are damaged (TagLib cannot read them)");
}

TaggedFile::~TaggedFile() = default;

std::optional<std::string> TaggedFile::readKey() const
{
    TagLib::File* pFile = m_pFile.get();
    switch (m_eFormat)
    {
    case Format::mpeg:
        // The false keeps TagLib from creating an empty tag just to read it, and a null tag reads
        // as no key.
        return id3Key(as<TagLib::MPEG::File>(pFile)->ID3v2Tag(false));
    case Format::aiff:
        return id3Key(as<TagLib::RIFF::AIFF::File>(pFile)->tag());
    case Format::wav:
        return id3Key(as<TagLib::RIFF::WAV::File>(pFile)->ID3v2Tag());
    case Format::flac:
        return xiphKey(as<TagLib::FLAC::File>(pFile)->xiphComment(false));
    case Format::oggVorbis:
        return xiphKey(as<TagLib::Ogg::Vorbis::File>(pFile)->tag());
    case Format::oggOpus:
        return xiphKey(as<TagLib::Ogg::Opus::File>(pFile)->tag());
    case Format::mp4:
        return mp4Key(as<TagLib::MP4::File>(pFile)->tag());
    case Format::asf:
        return asfKey(as<TagLib::ASF::File>(pFile)->tag());
    }
    // Reached only for a value outside the enum.
    return std::nullopt;
}

void TaggedFile::writeKey(const std::string& sKey)
{
    // TagLib opens a file read-only when it cannot write to it; refusing here keeps setKey from
    // editing a tag that cannot be saved.
    if (m_pFile->readOnly())
        throw TagError("TagLib opened the copy read-only");
    // Checked before setKey, so a damaged MP4 is refused with nothing changed.
    if (m_eFormat == Format::mp4 && !chunkOffsetTablesFit(*as<TagLib::MP4::File>(m_pFile.get())))
        throw TagError("its chunk offset table is damaged (it claims more entries than it holds)");
    setKey(sKey);
    if (!save())
        throw TagError("TagLib could not save the tags");
}

void TaggedFile::setKey(const std::string& sKey)
{
    TagLib::File* pFile = m_pFile.get();
    // Built once, for the Xiph and ASF branches.
    const TagLib::String text(sKey, TagLib::String::UTF8);
    switch (m_eFormat)
    {
    case Format::mpeg:
        // The true creates an ID3v2 tag when the file has none, so that a first key can be
        // written.
        setId3Key(as<TagLib::MPEG::File>(pFile)->ID3v2Tag(true), sKey);
        return;
    case Format::aiff:
        setId3Key(as<TagLib::RIFF::AIFF::File>(pFile)->tag(), sKey);
        return;
    case Format::wav:
        setId3Key(as<TagLib::RIFF::WAV::File>(pFile)->ID3v2Tag(), sKey);
        return;
    case Format::flac:
        // The final true replaces any existing INITIALKEY values instead of adding another one.
        as<TagLib::FLAC::File>(pFile)->xiphComment(true)->addField(kXiphField, text, true);
        return;
    case Format::oggVorbis:
        as<TagLib::Ogg::Vorbis::File>(pFile)->tag()->addField(kXiphField, text, true);
        return;
    case Format::oggOpus:
        as<TagLib::Ogg::Opus::File>(pFile)->tag()->addField(kXiphField, text, true);
        return;
    case Format::mp4:
        setMp4Key(as<TagLib::MP4::File>(pFile)->tag(), sKey);
        return;
    case Format::asf:
        // setAttribute replaces any earlier value of the attribute.
        as<TagLib::ASF::File>(pFile)->tag()->setAttribute(kAsfAttribute, TagLib::ASF::Attribute(text));
        return;
    }
}

// Every save names the one tag it changes and strips nothing: TagLib's plain save()
// would drop a WAV file's INFO chunk and add an ID3v1 tag to an MP3.
bool TaggedFile::save()
{
    TagLib::File* pFile = m_pFile.get();
    switch (m_eFormat)
    {
    case Format::mpeg:
    {
        auto* pMpeg = as<TagLib::MPEG::File>(pFile);
        // Writes only the ID3v2 tag, strips nothing, keeps the tag's version and does not copy the
        // key into other tag types.
        return pMpeg->save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, id3VersionOf(pMpeg->ID3v2Tag(false)),
                           TagLib::File::DoNotDuplicate);
    }
    case Format::aiff:
    {
        auto* pAiff = as<TagLib::RIFF::AIFF::File>(pFile);
        // Only the ID3v2 version is passed, so the tag keeps the version it came in.
        return pAiff->save(id3VersionOf(pAiff->tag()));
    }
    case Format::wav:
    {
        auto* pWav = as<TagLib::RIFF::WAV::File>(pFile);
        return pWav->save(TagLib::RIFF::WAV::File::ID3v2, TagLib::File::StripNone, id3VersionOf(pWav->ID3v2Tag()));
    }
    case Format::flac:
    case Format::oggVorbis:
    case Format::oggOpus:
    case Format::mp4:
    case Format::asf:
        break;
    }
    // Only MPEG, AIFF and WAV need a save that names its tag; the other formats fall through to
    // here.
    return pFile->save();
}
