/*
 * Checks that two files carry identical audio by demuxing both with libavformat and comparing
 * their audio packets in lockstep, byte for byte, without decoding them. PacketReader opens one
 * file, records which streams are audio and hands out one audio packet per next() call, reusing a
 * single packet. expectSame compares the audio stream counts, then pairs packets until both files
 * end together, and throws TagError at the first mismatch or when one file ends first.
 */
#include "AudioPackets.h"

#include "TagError.h"

extern "C"
{
#include <libavformat/avformat.h>
}

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
struct InputCloser
{
    // avformat_close_input needs the pointer's address so that it can null it, so the deleter
    // passes the address of its own copy.
    void operator()(AVFormatContext* pContext) const { avformat_close_input(&pContext); }
};
struct PacketFreer
{
    void operator()(AVPacket* pPacket) const { av_packet_free(&pPacket); }
};

/// Reads the audio packets of one file, one at a time.
class PacketReader
{
public:
    PacketReader(const std::string& sPath, const char* pcRole) : m_pPacket(av_packet_alloc())
    {
        // Damaged files are reported in keyra's words, not FFmpeg's.
        static std::once_flag once;
        // Lowers FFmpeg's log level for the whole process, once only, even when readers are made
        // on several threads.
        std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
        AVFormatContext* pContext = nullptr;
        if (m_pPacket == nullptr || avformat_open_input(&pContext, sPath.c_str(), nullptr, nullptr) < 0)
            throw TagError(std::string("cannot demux the ") + pcRole);
        // Owned from here on, so the throws below still close the input.
        m_pContext.reset(pContext);
        if (avformat_find_stream_info(pContext, nullptr) < 0)
            throw TagError(std::string("cannot read the streams of the ") + pcRole);
        for (unsigned i = 0; i < pContext->nb_streams; ++i)
        {
            const bool bAudio = pContext->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
            m_audio.push_back(bAudio);
            m_iAudioStreams += bAudio ? 1 : 0;
        }
        if (m_iAudioStreams == 0)
            throw TagError(std::string("no audio stream in the ") + pcRole);
    }

    int getNumberOfAudioStreams() const { return m_iAudioStreams; }

    /// The next audio packet, or nullptr at the end of the file.
    const AVPacket* next()
    {
        // Unreferencing first releases the packet handed out last time, so a returned pointer
        // stays valid only until the next call.
        av_packet_unref(m_pPacket.get());
        while (av_read_frame(m_pContext.get(), m_pPacket.get()) >= 0)
        {
            const auto iStream = static_cast<size_t>(m_pPacket->stream_index);
            // The bound check skips packets of streams that appear after the scan and therefore
            // have no flag.
            if (iStream < m_audio.size() && m_audio[iStream])
                return m_pPacket.get();
            av_packet_unref(m_pPacket.get());
        }
        return nullptr;
    }

private:
    std::unique_ptr<AVFormatContext, InputCloser> m_pContext;
    std::unique_ptr<AVPacket, PacketFreer> m_pPacket;
    std::vector<bool> m_audio;
    int m_iAudioStreams = 0;
};

bool samePacket(const AVPacket& a, const AVPacket& b)
{
    // Empty packets compare equal without their data being touched.
    return a.stream_index == b.stream_index && a.size == b.size &&
           (a.size == 0 || std::memcmp(a.data, b.data, static_cast<size_t>(a.size)) == 0);
}
}

void AudioPackets::expectSame(const std::string& sOriginal, const std::string& sCopy)
{
    PacketReader original(sOriginal, "original");
    PacketReader copy(sCopy, "tagged copy");
    if (original.getNumberOfAudioStreams() != copy.getNumberOfAudioStreams())
        throw TagError("the tagged copy has a different number of audio streams");
    // iPacket counts the audio packets of all streams together, starting from 0, for the error
    // message.
    for (long iPacket = 0;; ++iPacket)
    {
        const AVPacket* pOriginal = original.next();
        const AVPacket* pCopy = copy.next();
        if (pOriginal == nullptr && pCopy == nullptr)
            return;
        if (pOriginal == nullptr || pCopy == nullptr || !samePacket(*pOriginal, *pCopy))
            throw TagError("audio packet " + std::to_string(iPacket) + " of the tagged copy differs from the original");
    }
}
