/*
 * Streams numpy blocks into a StreamAnalyser and returns keyra's JSON object for what it has
 * heard. process checks dtype and shape with the GIL held, then releases the GIL and, under
 * m_mutex, converts the block slice by slice into per-channel float buffers and passes each slice
 * on. result, reset and getNumberOfFrames take the same mutex, so calls from several threads see
 * one stream at a time; reset replaces the whole StreamAnalyser.
 */
#include "PythonEngine.h"

#include <ResultJson.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace py = pybind11;

namespace
{
// Longer blocks are converted in pieces, so each channel's float buffer stays this size whatever
// the block length.
constexpr int32_t kSliceFrames = 16384;
constexpr double kMinimumRate = 100.0;
constexpr double kMaximumRate = 5e6;

std::string dump(const FileResult& result, KeyraIf::GenreType eKeyPathProfile)
{
    return ResultJson::toJson(result, true, eKeyPathProfile).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}

PythonEngine::PythonEngine(double dSampleRate, int32_t iNumberOfChannels, bool bChannelsLast,
                           const std::optional<KeyPathSettings>& keyPath, int32_t iKeyPathProfile)
    : m_dSampleRate(dSampleRate),
      m_iNumberOfChannels(iNumberOfChannels),
      m_bChannelsLast(bChannelsLast),
      m_keyPath(keyPath),
      m_eKeyPathProfile(static_cast<KeyraIf::GenreType>(iKeyPathProfile))
{
    if (keyPath && !keyPath->isValid())
        throw py::value_error("key path settings out of range: a hop from 0.5 s up to the window and at least 1/64 of it, a window of at "
                              "most 3600 s, a penalty not below 0");
    if (iKeyPathProfile < 0 || iKeyPathProfile > 2)
        throw py::value_error("no such profile");
    // The engine would refuse these too; saying which limit was broken helps more.
    if (!(dSampleRate >= kMinimumRate && dSampleRate <= kMaximumRate))
        throw py::value_error("sample_rate must be a number from 100 to 5000000 Hz, not " + py::str(py::float_(dSampleRate)).cast<std::string>());
    if (iNumberOfChannels < 1)
        throw py::value_error("channels must be at least 1, not " + std::to_string(iNumberOfChannels));
    // The stream is built only once every argument has passed its check.
    reset();
    // m_slicePointers, the planar view handed to the stream, points into these buffers, which are
    // not resized after this.
    m_slices.assign(static_cast<size_t>(iNumberOfChannels), std::vector<float>(kSliceFrames));
    for (const auto& slice : m_slices)
        m_slicePointers.push_back(slice.data());
}

void PythonEngine::reset()
{
    // A new instance, not KeyraIf::reset(): the engine's reset keeps the last moments of
    // audio, and a reset engine must answer exactly as a new one.
    auto pStream = std::make_unique<StreamAnalyser>(m_dSampleRate, m_iNumberOfChannels, m_keyPath);
    // The new analyser is built before locking, so the lock covers only the swap.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pStream = std::move(pStream);
}

int64_t PythonEngine::getNumberOfFrames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pStream->getNumberOfFrames();
}

PythonEngine::Layout PythonEngine::checkLayout(const py::array& block) const
{
    const auto iDimensions = block.ndim();
    if (iDimensions != 1 && iDimensions != 2)
        throw py::value_error("samples must be a 1-D (mono) or 2-D array, not " + std::to_string(iDimensions) + "-D");
    // Strides are in bytes and may be negative or non-contiguous; the channel stride stays 0 for
    // mono.
    Layout layout{static_cast<const char*>(block.data()), 0, 0, 0};
    if (iDimensions == 1)
    {
        if (m_iNumberOfChannels != 1)
            throw py::value_error("a 1-D array is mono, but the engine expects " + std::to_string(m_iNumberOfChannels) +
                                  " channels");
        layout.iFrames = block.shape(0);
        layout.iFrameStride = block.strides(0);
        return layout;
    }
    // With channels_last, a (1024, 2) array holds 1024 frames of 2 channels; otherwise it holds
    // 1024 channels of 2 frames.
    const int iChannelAxis = m_bChannelsLast ? 1 : 0;
    const int iFrameAxis = 1 - iChannelAxis;
    if (block.shape(iChannelAxis) != m_iNumberOfChannels)
        throw py::value_error(std::string("shape (") + std::to_string(block.shape(0)) + ", " + std::to_string(block.shape(1)) +
                              ") has " + std::to_string(block.shape(iChannelAxis)) + " channels in the " +
                              (m_bChannelsLast ? "(frames, channels)" : "(channels, frames)") + " layout, but the engine expects " +
                              std::to_string(m_iNumberOfChannels));
    layout.iFrames = block.shape(iFrameAxis);
    layout.iChannelStride = block.strides(iChannelAxis);
    layout.iFrameStride = block.strides(iFrameAxis);
    return layout;
}

void PythonEngine::process(const py::array& block)
{
    const py::dtype type = block.dtype();
    const char cKind = type.kind();
    const auto iItemSize = static_cast<int>(type.itemsize());
    const bool bNative = type.attr("isnative").cast<bool>();
    // Only float32, float64, int16 and int32 are accepted, and byte-swapped arrays are refused
    // instead of converted.
    const bool bSupported = (cKind == 'f' && (iItemSize == 4 || iItemSize == 8)) || (cKind == 'i' && (iItemSize == 2 || iItemSize == 4));
    if (!bSupported || !bNative)
        throw py::type_error("samples must be float32, float64, int16 or int32 in native byte order, not " +
                             py::str(py::handle(type)).cast<std::string>());
    const Layout layout = checkLayout(block);
    // The layout holds raw pointers into the array, which the caller's reference keeps alive. The
    // GIL is dropped before waiting on the mutex, so a blocked call does not stall other Python
    // threads.
    py::gil_scoped_release release;
    std::lock_guard<std::mutex> lock(m_mutex);
    processLocked(layout, cKind, iItemSize);
}

void PythonEngine::processLocked(const Layout& layout, char cKind, int iItemSize)
{
    for (int64_t iFirst = 0; iFirst < layout.iFrames; iFirst += kSliceFrames)
    {
        // For example, 40000 frames go as slices of 16384, 16384 and 7232.
        const auto iFrames = static_cast<int32_t>(std::min<int64_t>(kSliceFrames, layout.iFrames - iFirst));
        // Integers are scaled into [-1, 1): for int16, -32768 becomes -1.0 and 32767 becomes just
        // under 1.
        if (cKind == 'f' && iItemSize == 4)
            convertSlice<float>(layout, iFirst, iFrames, 1.f);
        else if (cKind == 'f')
            convertSlice<double>(layout, iFirst, iFrames, 1.f);
        else if (iItemSize == 2)
            convertSlice<int16_t>(layout, iFirst, iFrames, 1.f / 32768.f);
        else
            convertSlice<int32_t>(layout, iFirst, iFrames, 1.f / 2147483648.f);
        m_pStream->process(m_slicePointers.data(), iFrames);
    }
}

template <typename T>
void PythonEngine::convertSlice(const Layout& layout, int64_t iFirstFrame, int32_t iFrames, float fScale)
{
    for (int32_t c = 0; c < m_iNumberOfChannels; ++c)
    {
        // Finds the address of channel c at iFirstFrame from byte strides, which works for any
        // layout checkLayout accepted.
        const char* pSource = layout.pData + c * layout.iChannelStride + iFirstFrame * layout.iFrameStride;
        float* pDestination = m_slices[static_cast<size_t>(c)].data();
        // Packed frames are indexed directly; any other stride, including a negative one, takes
        // the byte-offset loop.
        if (layout.iFrameStride == static_cast<int64_t>(sizeof(T)))
        {
            const T* pContiguous = reinterpret_cast<const T*>(pSource);
            for (int32_t i = 0; i < iFrames; ++i)
                pDestination[i] = static_cast<float>(pContiguous[i]) * fScale;
            continue;
        }
        for (int32_t i = 0; i < iFrames; ++i)
            pDestination[i] = static_cast<float>(*reinterpret_cast<const T*>(pSource + i * layout.iFrameStride)) * fScale;
    }
}

std::string PythonEngine::result()
{
    FileResult result;
    {
        py::gil_scoped_release release;
        std::lock_guard<std::mutex> lock(m_mutex);
        // With no frames processed, finish is not called and the default FileResult is kept; if
        // its status is failed, the ValueError below is raised.
        if (m_pStream->getNumberOfFrames() > 0)
        {
            // The rate is rounded for the report, e.g. 44100.4 Hz gives 44100.
            result.iSampleRate = static_cast<int32_t>(std::lround(m_dSampleRate));
            result.iNumberOfChannels = m_iNumberOfChannels;
            m_pStream->finish(result);
        }
    }
    if (result.eStatus == FileResult::Status::failed)
        throw py::value_error("no samples were processed");
    return dump(result, m_eKeyPathProfile);
}
