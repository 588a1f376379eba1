#pragma once

#include <KeyPathSettings.h>
#include <StreamAnalyser.h>

#include <pybind11/numpy.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

/// keyra.Engine: a StreamAnalyser fed from numpy arrays of any supported dtype,
/// layout and strides. Blocks are converted to planar float a slice at a time, with
/// the GIL released; a mutex keeps two Python threads from feeding one engine at once.
class PythonEngine
{
public:
    /// With keyPath, results carry the key path of the profile iKeyPathProfile
    /// (a KeyraIf::GenreType value).
    PythonEngine(double dSampleRate, int32_t iNumberOfChannels, bool bChannelsLast,
                 const std::optional<KeyPathSettings>& keyPath = std::nullopt, int32_t iKeyPathProfile = 1);

    void process(const pybind11::array& block);
    /// keyra's JSON object for what was processed so far, without a path.
    std::string result();
    void reset();

    double getSampleRate() const { return m_dSampleRate; }
    int32_t getNumberOfChannels() const { return m_iNumberOfChannels; }
    bool isChannelsLast() const { return m_bChannelsLast; }
    int64_t getNumberOfFrames();

private:
    struct Layout
    {
        const char* pData;
        int64_t iFrames;
        int64_t iChannelStride; // bytes
        int64_t iFrameStride; // bytes
    };

    Layout checkLayout(const pybind11::array& block) const;
    void processLocked(const Layout& layout, char cKind, int iItemSize);
    template <typename T>
    void convertSlice(const Layout& layout, int64_t iFirstFrame, int32_t iFrames, float fScale);

    double m_dSampleRate;
    int32_t m_iNumberOfChannels;
    bool m_bChannelsLast;
    std::optional<KeyPathSettings> m_keyPath;
    KeyraIf::GenreType m_eKeyPathProfile;
    std::mutex m_mutex;
    std::unique_ptr<StreamAnalyser> m_pStream;
    std::vector<std::vector<float>> m_slices;
    std::vector<const float*> m_slicePointers;
};
