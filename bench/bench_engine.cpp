// Realtime factor of one engine instance on one thread: 60 s of 44.1 kHz stereo
// music-like signal (cadences of harmonic tones plus a little noise), decoding excluded.
// Arguments: block size in frames, vector table (0 portable, 10 accelerated where the
// processor has it).

#include "KeyraIf.h"
#include "SynthesizedMusic.h"
#include "vtrVecLib.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr float kSampleRate = 44100.f;
constexpr int kSeconds = 60;

// Built once on first use as a function-local static and shared by every benchmark, so the
// synthesis stays outside the timed loops. resize() trims the cadence, or pads it with zeros, to
// exactly 60 s at 44.1 kHz.
const std::vector<std::vector<float>>& stereoMusic()
{
    static const std::vector<std::vector<float>> channels = [] {
        synth::Cadence cadence{9, false, kSampleRate};
        cadence.fSecondsPerChord = 2.5f;
        cadence.iRepeats = 6; // 4 chords x 2.5 s x 6 = 60 s
        std::vector<float> mono = synth::render(cadence);
        mono.resize(static_cast<size_t>(kSeconds * kSampleRate));
        // A fixed seed gives the same noise on every run, so runs can be compared.
        std::mt19937 rng(7);
        std::normal_distribution<float> noise(0.f, 0.003f);
        // Both channels start as copies of the mono signal. The generator advances between them,
        // so each channel gets its own noise and they differ slightly.
        std::vector<std::vector<float>> stereo(2, mono);
        for (auto& ch : stereo)
            for (float& x : ch)
                x += noise(rng);
        return stereo;
    }();
    return channels;
}

void BM_EngineRealtime(benchmark::State& state)
{
    const int iBlock = static_cast<int>(state.range(0));
    // Selects the vector table given by range(1). If the processor cannot provide it, the reported
    // CPU type differs and the run is skipped rather than timing another table.
    vtrVecLibDispatcherClear();
    vtrVecLibDispatcher(static_cast<int>(state.range(1)));
    if (vtrVecLibGetCPUType() != state.range(1))
    {
        state.SkipWithError("table not available on this processor");
        return;
    }
    const auto& music = stereoMusic();
    const size_t iFrames = music[0].size();
    // Every iteration creates an instance, feeds the full minute and takes two results, so the
    // creation and destruction cost is part of the measured time.
    for (auto _ : state)
    {
        KeyraIf* pEngine = nullptr;
        KeyraIf::createInstance(pEngine, kSampleRate, 2);
        for (size_t pos = 0; pos < iFrames; pos += static_cast<size_t>(iBlock))
        {
            // The last block is shorter: 2646000 frames give 161 full blocks of 16384 and one of
            // 8176, or 2583 blocks of 1024 and one of 1008.
            const int n = static_cast<int>(std::min(static_cast<size_t>(iBlock), iFrames - pos));
            const float* channels[] = {music[0].data() + pos, music[1].data() + pos};
            pEngine->process(channels, n);
        }
        // DoNotOptimize keeps the results alive, so the compiler cannot drop the work that
        // produces them.
        benchmark::DoNotOptimize(pEngine->computeResult(KeyraIf::general));
        benchmark::DoNotOptimize(pEngine->computeResult(KeyraIf::electronic));
        KeyraIf::destroyInstance(pEngine);
    }
    // Audio seconds analysed per second of CPU time.
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(kSeconds) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
}

// Four runs, block sizes 1024 and 16384 crossed with tables 0 and 10, timed in process CPU time.
BENCHMARK(BM_EngineRealtime)->ArgsProduct({{1024, 16384}, {0, 10}})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// ---- One result for each profile, from an engine that has heard a minute of music.

void BM_ComputeResult(benchmark::State& state)
{
    const auto& music = stereoMusic();
    // The engine hears the minute once, outside the timed loop; only computeResult() is timed,
    // repeatedly on the same state.
    KeyraIf* pEngine = nullptr;
    KeyraIf::createInstance(pEngine, kSampleRate, 2);
    for (size_t pos = 0; pos < music[0].size(); pos += 16384)
    {
        const int n = static_cast<int>(std::min<size_t>(16384, music[0].size() - pos));
        const float* channels[] = {music[0].data() + pos, music[1].data() + pos};
        pEngine->process(channels, n);
    }
    // The range values 0, 1 and 2 from DenseRange are cast to the three GenreType profiles.
    const auto eGenre = static_cast<KeyraIf::GenreType>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(pEngine->computeResult(eGenre));
    KeyraIf::destroyInstance(pEngine);
}
BENCHMARK(BM_ComputeResult)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// ---- Memory of one instance: bytes from the engine allocator (all requests, and what
// stays live) and from the heap at construction, and what processing 10 s and 10 min
// of audio adds (nothing).

#include "HeapAllocationCounter.h"
#include "vtrAllocatorIf.h"

#include <cstring>

namespace
{
// Hooks that keep a count of the engine allocator's live bytes (size stored in front).
std::atomic<long long> g_llLiveEngineBytes{0};
// Each block handed out starts kHeader bytes past the malloc'd block; the requested size is kept
// in the first eight bytes of that header.
constexpr size_t kHeader = 16;

void* liveMalloc(uint64_t iSize, vtrAlloc::MemoryAlignment_t)
{
    auto* p = static_cast<unsigned char*>(std::malloc(iSize + kHeader));
    if (p == nullptr)
        return nullptr;
    std::memcpy(p, &iSize, sizeof iSize);
    g_llLiveEngineBytes += static_cast<long long>(iSize);
    return p + kHeader;
}

// Reads the size back from the header to subtract it from the live count, then frees the whole
// block including the header.
void liveFree(void* pMemory)
{
    if (pMemory == nullptr)
        return;
    auto* p = static_cast<unsigned char*>(pMemory) - kHeader;
    uint64_t iSize = 0;
    std::memcpy(&iSize, p, sizeof iSize);
    g_llLiveEngineBytes -= static_cast<long long>(iSize);
    std::free(p);
}

// Allocates anew, copies the smaller of the old and new size and frees the old block. If the
// allocation fails, nullptr is returned and the old block stays as it was.
void* liveRealloc(void* pMemory, uint64_t iSize, vtrAlloc::MemoryAlignment_t eAlignment)
{
    void* pNew = liveMalloc(iSize, eAlignment);
    if (pNew != nullptr && pMemory != nullptr)
    {
        uint64_t iOld = 0;
        std::memcpy(&iOld, static_cast<unsigned char*>(pMemory) - kHeader, sizeof iOld);
        std::memcpy(pNew, pMemory, std::min(iOld, iSize));
        liveFree(pMemory);
    }
    return pNew;
}
}

namespace
{
void BM_EngineMemory(benchmark::State& state)
{
    const auto& music = stereoMusic();
    const int iSeconds = static_cast<int>(state.range(0));
    long long llEngineBytes = 0, llLiveBytes = 0, llHeapBytes = 0, llProcessBytes = 0;
    for (auto _ : state)
    {
        // The counters and hooks are set before the instance is created, so every allocation
        // during construction and processing is seen.
        HeapAllocationCounter::bytes = 0;
        HeapAllocationCounter::counting = true;
        vtrAllocatorIf::setCustomAllocator(liveMalloc);
        vtrAllocatorIf::setCustomReallocator(liveRealloc);
        vtrAllocatorIf::setCustomDeallocator(liveFree);
        // The change in the live count is what the instance still holds after construction, while
        // the change in getNumOfBytesAllocated covers every request.
        const long long llLiveBefore = g_llLiveEngineBytes;
        const int64_t iBefore = vtrAllocator::getNumOfBytesAllocated();
        KeyraIf* pEngine = nullptr;
        KeyraIf::createInstance(pEngine, kSampleRate, 2);
        const int64_t iAfterCreate = vtrAllocator::getNumOfBytesAllocated();
        llHeapBytes = HeapAllocationCounter::bytes;
        llLiveBytes = g_llLiveEngineBytes - llLiveBefore;

        const size_t iTotal = static_cast<size_t>(iSeconds * kSampleRate);
        for (size_t done = 0; done < iTotal; done += 1024)
        {
            // Wraps around the minute of music: pos stays below size - 1024, so each 1024-frame
            // read stays in range, and 600 s reuse the signal many times.
            const size_t pos = done % (music[0].size() - 1024);
            const float* channels[] = {music[0].data() + pos, music[1].data() + pos};
            pEngine->process(channels, 1024);
        }
        // Growth of the engine allocator and of the heap after construction; the benchmark expects
        // it to be zero.
        llProcessBytes = (vtrAllocator::getNumOfBytesAllocated() - iAfterCreate) + (HeapAllocationCounter::bytes - llHeapBytes);
        HeapAllocationCounter::counting = false;
        llEngineBytes = iAfterCreate - iBefore;
        KeyraIf::destroyInstance(pEngine);
        // The defaults go back only after the instance is destroyed, so its blocks are freed by
        // liveFree, which matches liveMalloc's header.
        vtrAllocatorIf::setCustomAllocator(vtrAllocator::defaultMalloc);
        vtrAllocatorIf::setCustomReallocator(vtrAllocator::defaultRealloc);
        vtrAllocatorIf::setCustomDeallocator(vtrAllocator::defaultFree);
    }
    state.counters["engine_allocator_live_bytes"] = static_cast<double>(llLiveBytes);
    state.counters["engine_allocator_bytes"] = static_cast<double>(llEngineBytes);
    state.counters["heap_bytes"] = static_cast<double>(llHeapBytes);
    state.counters["bytes_added_by_process"] = static_cast<double>(llProcessBytes);
}
}

// Ten seconds and ten minutes of audio, one iteration each.
BENCHMARK(BM_EngineMemory)->Arg(10)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Cost of making and destroying one instance: a batch analyser pays it per file.
namespace
{
// Creates and destroys an instance with no audio, the fixed cost each file pays when every file
// gets its own engine.
void BM_EngineCreate(benchmark::State& state)
{
    for (auto _ : state)
    {
        KeyraIf* pEngine = nullptr;
        KeyraIf::createInstance(pEngine, 44100.f, 2);
        benchmark::DoNotOptimize(pEngine);
        KeyraIf::destroyInstance(pEngine);
    }
}
}

BENCHMARK(BM_EngineCreate)->Unit(benchmark::kMicrosecond);
