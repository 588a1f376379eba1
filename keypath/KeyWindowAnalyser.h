#pragma once

#include "KeyPathSettings.h"
#include "KeyWindow.h"

#include <cstdint>
#include <deque>
#include <vector>

class KeyraIf;

/// Cuts a stream into overlapping windows (one every hop, each a window long) and
/// ranks the 24 keys of each. One engine per window phase: all of them hear the whole
/// stream, and each is reset as a window of its phase starts, so the cost is that many
/// engines' work whatever the length, and memory grows only by one KeyWindow per hop.
class KeyWindowAnalyser
{
public:
    /// Throws std::invalid_argument for settings that are not valid or a format the
    /// engine refuses, std::bad_alloc when out of memory.
    KeyWindowAnalyser(double dSampleRate, int32_t iNumberOfChannels, const KeyPathSettings& settings);
    ~KeyWindowAnalyser();

    KeyWindowAnalyser(const KeyWindowAnalyser&) = delete;
    KeyWindowAnalyser& operator=(const KeyWindowAnalyser&) = delete;

    /// Planar float blocks of any length.
    void process(const float* const* ppfChannels, int64_t iNumberOfFrames);

    /// The windows so far, in time order: every complete one, and where the recording
    /// goes on past the last of them, the open window that started first, up to the
    /// end (for a recording shorter than a window, that is the whole of it). Changes
    /// nothing: the stream may go on.
    std::vector<KeyWindow> getWindows() const;

private:
    struct OpenWindow
    {
        int64_t iIndex;
        int64_t iEndFrame;
        int64_t iSoundFramesAtStart; // m_iSoundFrames when the window started
    };

    void destroyEngines();
    void feed(const float* const* ppfChannels, int32_t iFrames);
    void measureSound(const float* const* ppfChannels, int32_t iFrames);
    void handleBoundaries();
    KeyWindow measure(const OpenWindow& window, int64_t iEndFrame) const;
    int64_t getStartFrame(int64_t iIndex) const { return iIndex * m_iHopFrames; }

    double m_dSampleRate;
    int32_t m_iNumberOfChannels;
    int64_t m_iHopFrames;
    int64_t m_iWindowFrames;
    std::vector<KeyraIf*> m_engines; // one per phase; window i belongs to i % size
    int64_t m_iFrames = 0;
    int64_t m_iNextWindow = 0;
    std::deque<OpenWindow> m_open; // oldest first
    std::vector<KeyWindow> m_complete;
    int64_t m_iCompleteEndFrame = 0; // where the last complete window ended
    std::vector<const float*> m_block;
    // Sound is counted in short pieces of the mono mix, with the engine's threshold.
    int64_t m_iPieceFrames;
    int64_t m_iFramesInPiece = 0;
    double m_dPieceEnergy = 0.0;
    int64_t m_iSoundFrames = 0; // frames in pieces above the threshold so far
};
