// The whole engine at the common input rates, on the same synthesized music rendered at
// each rate: 30 s of stereo, 4096-frame blocks, decoding excluded. "realtime" is audio
// seconds analysed per second of CPU time; the resampler is what differs between rates.
// Arguments: input rate, vector table (0 portable, 10 accelerated where the processor has
// it). Run with --benchmark_repetitions and --benchmark_enable_random_interleaving so
// that the rates alternate and the machine's drift falls on all of them alike.

#include "HeapAllocationCounter.h"
#include "KeyraIf.h"
#include "SynthesizedMusic.h"
#include "vtrAllocator.h"
#include "vtrVecLib.h"

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace
{
constexpr int kSeconds = 30;
constexpr int kBlock = 4096;

const std::vector<std::vector<float>>& stereoMusic(float fRate)
{
    static std::map<float, std::vector<std::vector<float>>> cache;
    auto it = cache.find(fRate);
    if (it != cache.end())
        return it->second;
    synth::Cadence cadence{9, false, fRate};
    cadence.fSecondsPerChord = 2.5f;
    cadence.iRepeats = 3; // 4 chords x 2.5 s x 3 = 30 s
    std::vector<float> left = synth::render(cadence);
    left.resize(static_cast<size_t>(kSeconds * fRate));
    std::vector<float> right(left.size());
    for (size_t i = 0; i < left.size(); ++i)
        right[i] = 0.7f * left[i] + 0.003f * static_cast<float>((i * 7919) % 101) / 101.f;
    return cache.emplace(fRate, std::vector<std::vector<float>>{left, right}).first->second;
}

void BM_EngineAtRate(benchmark::State& state)
{
    const float fRate = static_cast<float>(state.range(0));
    vtrVecLibDispatcherClear();
    vtrVecLibDispatcher(static_cast<int>(state.range(1)));
    if (vtrVecLibGetCPUType() != state.range(1))
    {
        state.SkipWithError("table not available on this processor");
        return;
    }
    const auto& music = stereoMusic(fRate);
    const size_t iFrames = music[0].size();
    long long llEngineBytes = 0, llHeapBytes = 0;
    for (auto _ : state)
    {
        const int64_t iBefore = vtrAllocator::getNumOfBytesAllocated();
        HeapAllocationCounter::bytes = 0;
        HeapAllocationCounter::counting = true;
        KeyraIf* pEngine = nullptr;
        KeyraIf::createInstance(pEngine, fRate, 2);
        HeapAllocationCounter::counting = false;
        llEngineBytes = vtrAllocator::getNumOfBytesAllocated() - iBefore;
        llHeapBytes = HeapAllocationCounter::bytes;
        for (size_t pos = 0; pos < iFrames; pos += kBlock)
        {
            const int n = static_cast<int>(std::min<size_t>(kBlock, iFrames - pos));
            const float* channels[] = {music[0].data() + pos, music[1].data() + pos};
            pEngine->process(channels, n);
        }
        benchmark::DoNotOptimize(pEngine->computeResult(KeyraIf::general));
        KeyraIf::destroyInstance(pEngine);
    }
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(kSeconds) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["instance_bytes"] = static_cast<double>(llEngineBytes + llHeapBytes);
}
}

BENCHMARK(BM_EngineAtRate)
    ->ArgsProduct({{44100, 48000, 96000}, {0, 10}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
