// The engine through its public interface: the input chooses the sample rate, the
// channel count, the blocks and their samples, and when results and resets happen.
#include "FuzzSupport.h"
#include "KeyraIf.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// The cost is in analysis blocks, that is in seconds of audio: a few seconds give
// several blocks at any rate and keep an input fast.
constexpr int64_t kFrameBudget = 1 << 15;
constexpr double kSecondsBudget = 1.0;
// Top of the wide channel draw, which also reaches −2..0 so that invalid counts get to
// createInstance.
constexpr int kMaxChannels = 64;

float pickSampleRate(FuzzedDataProvider& in)
{
    // Rates sit inside the accepted range 100..5000000, just past either end (99.99999,
    // 5000000.5), and at 0, at a negative value and at 1.
    static const float kRates[] = {100.f, 8000.f, 11025.f, 22050.f, 44100.f, 48000.f, 96000.f, 192000.f,
                                   5000000.f, 99.99999f, 5000000.5f, 0.f, -44100.f, 1.f};
    constexpr size_t kCount = sizeof kRates / sizeof kRates[0];
    if (in.ConsumeBool())
        return kRates[in.ConsumeIntegralInRange<size_t>(0, kCount - 1)];
    return fuzz::hostileFloat(in);
}

int pickFrames(FuzzedDataProvider& in)
{
    static const int kFrames[] = {0, 1, 2, 16383, 16384, 16385, -1, -16384, 1 << 20,
                                  std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    constexpr size_t kCount = sizeof kFrames / sizeof kFrames[0];
    if (in.ConsumeBool())
        return kFrames[in.ConsumeIntegralInRange<size_t>(0, kCount - 1)];
    return in.ConsumeIntegralInRange<int>(0, 16384);
}

/// A short pattern repeated over the block, scaled per channel: enough variety for
/// every sample class without spending input bytes on each sample.
void fillBlock(FuzzedDataProvider& in, std::vector<std::vector<float>>& channels, int iFrames)
{
    // The pattern holds 1..64 samples, each either a hostile float or an int16 scaled into
    // −1..32767/32768.
    std::vector<float> pattern(in.ConsumeIntegralInRange<size_t>(1, 64));
    for (float& f : pattern)
        f = in.ConsumeBool() ? fuzz::hostileFloat(in) : static_cast<float>(in.ConsumeIntegral<int16_t>()) / 32768.f;
    for (size_t c = 0; c < channels.size(); ++c)
    {
        // Channel 0 always carries the pattern as drawn; every other channel gets its own drawn
        // gain, so the channels differ.
        const float fGain = c == 0 ? 1.f : fuzz::hostileFloat(in);
        auto& channel = channels[c];
        channel.resize(static_cast<size_t>(iFrames));
        // A 3-sample pattern over 7 frames repeats indices 0,1,2,0,1,2,0.
        for (int i = 0; i < iFrames; ++i)
            channel[static_cast<size_t>(i)] = pattern[static_cast<size_t>(i) % pattern.size()] * fGain;
    }
}

// Checks what any result must satisfy, whatever audio came before. fPrevious starts at infinity so
// that the first key passes the ranking test, and the 24 probabilities are summed in double.
void checkResult(const KeyraResultIf& result)
{
    fuzz::check(std::isfinite(result.getTuningFrequencyInHz()) && result.getTuningFrequencyInHz() > 0.f,
                "tuning frequency is a positive number");
    const std::vector<KeyraResultIf::KeyResult> keys = result.getAllKeyResults();
    fuzz::check(keys.size() == 24, "24 ranked keys");
    std::set<std::string> names;
    double dSum = 0.0;
    float fPrevious = std::numeric_limits<float>::infinity();
    for (const auto& key : keys)
    {
        const float p = key.getProbability();
        fuzz::check(p >= 0.f && p <= 1.f, "probability within 0..1");
        fuzz::check(p <= fPrevious, "ranked most probable first");
        fPrevious = p;
        dSum += p;
        names.insert(key.getKey().getName());
    }
    // The set collapses repeated names, so a size of 24 means no key appears twice.
    fuzz::check(names.size() == 24, "every key once");
    fuzz::check(std::fabs(dSum - 1.0) < 1e-3, "probabilities sum to 1");
    fuzz::check(result.getKeyResult().getKey().getName() == keys.front().getKey().getName(),
                "the best key is the first");
}

struct Destroy
{
    // Engines are released through destroyInstance, not delete.
    void operator()(KeyraIf* p) const { KeyraIf::destroyInstance(p); }
};
using EnginePtr = std::unique_ptr<KeyraIf, Destroy>;

/// Engines already made, by rate and channel count. Making one costs more than most
/// inputs spend processing, and a reset engine must behave as a new one, so reusing
/// them after a reset multiplies the executions and puts reset itself under test.
class EngineCache
{
public:
    KeyraIf* find(float fRate, int iChannels)
    {
        // Exact float comparison; a NaN rate is refused by makeEngine, so it is never stored and
        // could never match itself anyway.
        for (auto& entry : m_entries)
            if (entry.fRate == fRate && entry.iChannels == iChannels)
                return entry.engine.get();
        return nullptr;
    }

    KeyraIf* keep(float fRate, int iChannels, EnginePtr engine)
    {
        // At 32 entries the oldest insertion is dropped; find does not reorder entries, so this is
        // first-in, first-out. The returned pointer stays valid until that entry is evicted.
        if (m_entries.size() == kCapacity)
            m_entries.erase(m_entries.begin());
        m_entries.push_back({fRate, iChannels, std::move(engine)});
        return m_entries.back().engine.get();
    }

private:
    static constexpr size_t kCapacity = 32;
    struct Entry
    {
        float fRate;
        int iChannels;
        EnginePtr engine;
    };
    std::vector<Entry> m_entries;
};

KeyraIf* makeEngine(float fRate, int iChannels)
{
    KeyraIf* const pSentinel = reinterpret_cast<KeyraIf*>(static_cast<uintptr_t>(0x5eed));
    KeyraIf* p = pSentinel;
    const int32_t iError = KeyraIf::createInstance(p, fRate, iChannels);
    // NaN fails both comparisons and counts as invalid, just as a rate outside 100..5000000 or a
    // channel count below 1 does.
    const bool bValid = fRate >= 100.f && fRate <= 5000000.f && iChannels >= 1;
    if (!bValid)
    {
        fuzz::check(iError == KeyraIf::invalidArgumentError && p == pSentinel, "bad arguments are refused");
        return nullptr;
    }
    fuzz::check(iError == KeyraIf::noError && p != pSentinel && p != nullptr, "good arguments make an engine");
    fuzz::check(p->getMaximumNumberOfInputFrames() == 16384, "block limit");
    return p;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t iSize)
{
    FuzzedDataProvider in(pData, iSize);
    const float fRate = pickSampleRate(in);
    // Half the inputs draw −2..64 channels, invalid counts included; the other half draw 1 or 2.
    const int iChannels = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(-2, kMaxChannels)
                                           : in.ConsumeIntegralInRange<int>(1, 2);

    // Static, so engines persist across the inputs of one fuzzing process.
    static EngineCache cache;
    KeyraIf* engine = cache.find(fRate, iChannels);
    // A reused engine is reset first so that it must behave as a newly made one.
    if (engine != nullptr)
        engine->reset();
    else if (KeyraIf* pNew = makeEngine(fRate, iChannels))
        engine = cache.keep(fRate, iChannels, EnginePtr(pNew));
    else
        return 0;

    std::vector<std::vector<float>> channels(static_cast<size_t>(iChannels));
    std::vector<const float*> pointers(static_cast<size_t>(iChannels));
    // Here iChannels >= 1, because only valid engines get this far. At 44100 Hz mono this is
    // min(32768, 44100) = 32768; at 100 Hz stereo it is min(16384, 100) = 100.
    int64_t iFramesLeft = std::min<int64_t>(kFrameBudget / iChannels, static_cast<int64_t>(kSecondsBudget * fRate));
    for (int iOp = 0; iOp < 64 && in.remaining_bytes() > 0; ++iOp)
    {
        // Case 5 computes a result, case 6 resets, and the other six values process a block, so
        // audio dominates.
        switch (in.ConsumeIntegralInRange<int>(0, 7))
        {
        case 5:
        {
            const int iGenre = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(0, 2) : fuzz::hostileInt(in);
            // Genres 0..2 take the checked path; any other value must throw std::invalid_argument.
            // A normal return reaches fuzz::fail, and any other exception escapes the fuzz target.
            if (iGenre >= 0 && iGenre <= 2)
            {
                checkResult(engine->computeResult(static_cast<KeyraIf::GenreType>(iGenre)));
                break;
            }
            try
            {
                engine->computeResult(static_cast<KeyraIf::GenreType>(iGenre));
                fuzz::fail("an unknown genre throws");
            }
            catch (const std::invalid_argument&)
            {
            }
            break;
        }
        case 6:
            engine->reset();
            break;
        default:
        {
            const int iFrames = pickFrames(in);
            const bool bAccepted = iFrames >= 0 && iFrames <= 16384;
            // An accepted block larger than what the budget has left is skipped without calling
            // process. Refused counts cost nothing and always go through.
            if (bAccepted && iFrames > iFramesLeft)
                break;
            // A refused block gets null channels: reading them would be a finding.
            if (bAccepted)
            {
                fillBlock(in, channels, iFrames);
                // With 16384 frames left, a 16384-frame block leaves 0, after which only empty
                // blocks and refused counts are processed.
                iFramesLeft -= iFrames;
            }
            for (size_t c = 0; c < channels.size(); ++c)
                pointers[c] = bAccepted ? channels[c].data() : nullptr;
            const int32_t iResult = engine->process(pointers.data(), iFrames);
            fuzz::check(iResult == (bAccepted ? KeyraIf::noError : KeyraIf::invalidArgumentError),
                        "process accepts exactly 0..16384 frames");
        }
        }
    }
    // Runs on every input, including when no block was processed, so a fresh or reset engine must
    // also give a valid result.
    checkResult(engine->computeResult(KeyraIf::general));
    return 0;
}
