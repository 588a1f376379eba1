// Times the engine on a planar float32 file the way keyra.analyze uses it: a new
// instance, 16384-frame blocks, a result for every profile. Prints the median and the
// fastest of the repetitions in wall time, then the fastest in thread CPU time (which
// other work on a shared machine disturbs least), so the Python benchmark compares
// like with like.
//   keyra_array_timing FILE CHANNELS SAMPLE_RATE REPETITIONS

#include "KeyraIf.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace
{
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double analyseOnce(const std::vector<std::vector<float>>& channels, float fSampleRate, double& dCpuSeconds)
{
    const double dCpuStart = threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    KeyraIf* pEngine = nullptr;
    if (KeyraIf::createInstance(pEngine, fSampleRate, static_cast<int32_t>(channels.size())) != KeyraIf::noError)
        std::exit(1);
    const int64_t iFrames = static_cast<int64_t>(channels.front().size());
    const int32_t iBlock = pEngine->getMaximumNumberOfInputFrames();
    std::vector<const float*> pointers(channels.size());
    for (int64_t iFirst = 0; iFirst < iFrames; iFirst += iBlock)
    {
        for (size_t c = 0; c < channels.size(); ++c)
            pointers[c] = channels[c].data() + iFirst;
        pEngine->process(pointers.data(), static_cast<int32_t>(std::min<int64_t>(iBlock, iFrames - iFirst)));
    }
    float fSink = 0.f;
    for (const auto eGenre : {KeyraIf::general, KeyraIf::electronic, KeyraIf::classical})
        fSink += pEngine->computeResult(eGenre).getKeyResult().getProbability();
    KeyraIf::destroyInstance(pEngine);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    dCpuSeconds = threadCpuSeconds() - dCpuStart;
    return fSink >= 0.f ? elapsed.count() : 0.0;
}
}

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: %s FILE CHANNELS SAMPLE_RATE REPETITIONS\n", argv[0]);
        return 2;
    }
    const int iChannels = std::atoi(argv[2]);
    const float fSampleRate = static_cast<float>(std::atof(argv[3]));
    const int iRepetitions = std::max(1, std::atoi(argv[4]));
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    const auto iBytes = static_cast<size_t>(in.tellg());
    const size_t iFrames = iBytes / sizeof(float) / static_cast<size_t>(std::max(iChannels, 1));
    if (!in || iChannels < 1 || iFrames == 0)
        return 1;
    in.seekg(0);
    std::vector<std::vector<float>> channels(static_cast<size_t>(iChannels), std::vector<float>(iFrames));
    for (auto& channel : channels)
        in.read(reinterpret_cast<char*>(channel.data()), static_cast<std::streamsize>(iFrames * sizeof(float)));

    std::vector<double> times;
    std::vector<double> cpuTimes(static_cast<size_t>(iRepetitions));
    for (int i = 0; i < iRepetitions; ++i)
        times.push_back(analyseOnce(channels, fSampleRate, cpuTimes[static_cast<size_t>(i)]));
    std::sort(times.begin(), times.end());
    std::printf("%.6f %.6f %.6f\n", times[times.size() / 2], times.front(),
                *std::min_element(cpuTimes.begin(), cpuTimes.end()));
    return 0;
}
