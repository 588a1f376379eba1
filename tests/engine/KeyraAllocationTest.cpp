/*
 * Checks that resetting a Keyra engine and feeding it audio cause no allocation, at three sample
 * rates. An allocator hook counts engine allocations, and a counter shared with
 * HeapAllocationCounter counts heap allocations. The hook counts only while the shared flag is
 * raised, which happens after createInstance and ends before computeResult, so only reset and
 * process are measured.
 */
#include "HeapAllocationCounter.h"
#include "KeyraIf.h"
#include "SynthesizedMusic.h"
#include "vtrAllocatorIf.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
std::atomic<bool>& g_bCounting = HeapAllocationCounter::counting;
std::atomic<int>& g_iHeapAllocations = HeapAllocationCounter::allocations;
std::atomic<int> g_iEngineAllocations{0};

// Counts only while the flag is set, and always forwards to the default allocator, so installing
// it changes no result.
void* countingMalloc(uint64_t iSize, vtrAlloc::MemoryAlignment_t eAlignment)
{
    if (g_bCounting)
        ++g_iEngineAllocations;
    return vtrAllocator::defaultMalloc(iSize, eAlignment);
}
}

// At 48 and 96 kHz the resampler works from tables made with the instance.
TEST(KeyraAllocation, ProcessAllocatesNothing)
{
    for (const float fRate : {44100.f, 48000.f, 96000.f})
    {
        const std::vector<float> music = synth::render({9, false, fRate});
        vtrAllocatorIf::setCustomAllocator(countingMalloc);
        KeyraIf* pEngine = nullptr;
        ASSERT_EQ(KeyraIf::createInstance(pEngine, fRate, 2), KeyraIf::noError);

        g_iHeapAllocations = 0;
        g_iEngineAllocations = 0;
        g_bCounting = true;
        // Two passes with a reset between, so neither reset nor a second run from reset may
        // allocate.
        for (int iPass = 0; iPass < 2; ++iPass)
        {
            pEngine->reset();
            for (size_t pos = 0; pos + 1000 <= music.size(); pos += 1000)
            {
                const float* channels[] = {music.data() + pos, music.data() + pos};
                pEngine->process(channels, 1000);
            }
        }
        g_bCounting = false;
        EXPECT_EQ(g_iEngineAllocations, 0) << fRate;
        EXPECT_EQ(g_iHeapAllocations, 0) << fRate;

        EXPECT_EQ(pEngine->computeResult(KeyraIf::general).getKeyResult().getKey().getName(), "A:min") << fRate;
        KeyraIf::destroyInstance(pEngine);
        vtrAllocatorIf::setCustomAllocator(vtrAllocator::defaultMalloc);
    }
}
