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
    prefetchNextBlock(ppfChannels, iNumberOfFrames);
    vtrfSetZero(pfOut, iNumberOfFrames);
    for (int c = 0; c < m_iNumberOfChannels; ++c)
        vtrfRealAdd_I(pfOut, ppfChannels[c], iNumberOfFrames);
    vtrfRealMulC_I(pfOut, 1.0f / static_cast<float>(m_iNumberOfChannels), iNumberOfFrames);
}

// Hosts mostly pass a recording in consecutive blocks of one large array, and the
// hardware's own prefetch stops at every 4-KB page: asking for the next block's lines
// now lets them arrive while this block is analysed instead of stalling the next call on
// memory. The addresses are worked out as integers, since they may lie past the block,
// where a prefetch does no harm (it never faults).
void Downmix::prefetchNextBlock(const float* const* ppfChannels, int iNumberOfFrames) const
{
#if defined(__GNUC__) || defined(__clang__)
    constexpr uintptr_t kLineBytes = 64;
    const uintptr_t iBytes = static_cast<uintptr_t>(iNumberOfFrames) * sizeof(float);
    for (int c = 0; c < m_iNumberOfChannels; ++c)
    {
        const uintptr_t iNext = reinterpret_cast<uintptr_t>(ppfChannels[c]) + iBytes;
        for (uintptr_t i = 0; i < iBytes; i += kLineBytes)
            __builtin_prefetch(reinterpret_cast<const void*>(iNext + i));
    }
#else
    (void)ppfChannels;
    (void)iNumberOfFrames;
#endif
}
