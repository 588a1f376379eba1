#include "Downmix.h"

#include "vtrVecLib.h"

#include <cstdint>
#include <stdexcept>

Downmix::Downmix(int iNumberOfChannels) : m_iNumberOfChannels(iNumberOfChannels)
{
    if (iNumberOfChannels <= 0)
        throw std::invalid_argument("iNumberOfChannels");
    vtrVecLibDispatcher(kUsedCPUExtensionAuto);
}

void Downmix::downmix(const float* const* ppfChannels, int iNumberOfFrames, float* pfOut) const
{
    prefetchBlockAfterNext(ppfChannels, iNumberOfFrames);
    vtrfSetZero(pfOut, iNumberOfFrames);
    for (int c = 0; c < m_iNumberOfChannels; ++c)
        vtrfRealAdd_I(pfOut, ppfChannels[c], iNumberOfFrames);
    vtrfRealMulC_I(pfOut, 1.0f / static_cast<float>(m_iNumberOfChannels), iNumberOfFrames);
}

// Hosts mostly pass a recording in consecutive blocks of one large array, and the
// hardware's own prefetch stops at every 4-KB page: asking for a coming block's lines now
// lets them arrive while the engine works instead of stalling a later call on memory.
// Two blocks ahead, into the second-level cache: with short blocks only every other call
// carries an analysis, so lines asked for one block ahead came too late after a light
// call, and an analysis's own arrays would push them out of the first-level cache. The
// addresses are worked out as integers, since they may lie past the recording, where a
// prefetch does no harm (it never faults).
void Downmix::prefetchBlockAfterNext(const float* const* ppfChannels, int iNumberOfFrames) const
{
#if defined(__GNUC__) || defined(__clang__)
    constexpr uintptr_t kLineBytes = 64;
    const uintptr_t iBytes = static_cast<uintptr_t>(iNumberOfFrames) * sizeof(float);
    for (int c = 0; c < m_iNumberOfChannels; ++c)
    {
        const uintptr_t iAhead = reinterpret_cast<uintptr_t>(ppfChannels[c]) + 2 * iBytes;
        for (uintptr_t i = 0; i < iBytes; i += kLineBytes)
            __builtin_prefetch(reinterpret_cast<const void*>(iAhead + i), 0, 2);
    }
#else
    (void)ppfChannels;
    (void)iNumberOfFrames;
#endif
}
