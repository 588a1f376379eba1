/*
 * Tests the public Keyra key-detection engine. It covers argument checks in the factory and in
 * process, the fixed result for silence, and that channel mixing, block splitting, reset and
 * non-finite samples neither change nor corrupt the analysis. It also checks that synthesized
 * cadences are named with their key and tuning. Engines are held in a unique_ptr whose deleter
 * calls destroyInstance. Audio goes in through push in fixed-size blocks, and computeResult is
 * called per genre profile once input is complete.
 */
#include "KeyraIf.h"
#include "SynthesizedMusic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Indexed by pitch class from C = 0, so tonic 9 gives "A" and keyName(9, false) gives "A:min".
const char* const kNames[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};

std::string keyName(int iTonic, bool bMajor)
{
    return std::string(kNames[iTonic]) + (bMajor ? ":maj" : ":min");
}

struct EngineDeleter
{
    void operator()(KeyraIf* p) const { KeyraIf::destroyInstance(p); }
};
using Engine = std::unique_ptr<KeyraIf, EngineDeleter>;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; on failure p stays
// null, the Engine is empty and unique_ptr never calls the deleter for it.
Engine makeEngine(float fSampleRate, int iChannels)
{
    KeyraIf* p = nullptr;
    EXPECT_EQ(KeyraIf::createInstance(p, fSampleRate, iChannels), KeyraIf::noError);
    return Engine(p);
}

/// Pushes the mono signal into every channel (scaled per channel, so the mean is
/// the signal itself), in blocks of iBlock frames.
void push(KeyraIf& engine, const std::vector<float>& mono, int iChannels, int iBlock)
{
    std::vector<std::vector<float>> channels(static_cast<size_t>(iChannels));
    std::vector<const float*> pointers(static_cast<size_t>(iChannels));
    // The last block holds what is left, e.g. 10000 samples in blocks of 4096 go in as 4096, 4096
    // and 1808 frames.
    for (size_t pos = 0; pos < mono.size(); pos += static_cast<size_t>(iBlock))
    {
        const int iFrames = static_cast<int>(std::min(mono.size() - pos, static_cast<size_t>(iBlock)));
        for (int c = 0; c < iChannels; ++c)
        {
            // Channel weights 2c+1 normalised to a mean of 1.
            const float fWeight = static_cast<float>(2 * c + 1) / static_cast<float>(iChannels);
            // E.g. three channels get weights 1/3, 1 and 5/3, which average to 1; the buffers are
            // reused from block to block.
            auto& ch = channels[static_cast<size_t>(c)];
            ch.assign(mono.begin() + static_cast<long>(pos), mono.begin() + static_cast<long>(pos) + iFrames);
            for (float& x : ch)
                x *= fWeight;
            pointers[static_cast<size_t>(c)] = ch.data();
        }
        // ASSERT returns from push only; the calling test goes on with a partly fed engine.
        ASSERT_EQ(engine.process(pointers.data(), iFrames), KeyraIf::noError);
    }
}

void expectSameResult(const KeyraResultIf& a, const KeyraResultIf& b, float fTolerance)
{
    // Tuning tolerance is 100 times the probability tolerance, e.g. 1e-5 allows 1e-3 Hz; a
    // tolerance of 0 demands equal values.
    EXPECT_NEAR(a.getTuningFrequencyInHz(), b.getTuningFrequencyInHz(), fTolerance * 100.f);
    const auto ra = a.getAllKeyResults(), rb = b.getAllKeyResults();
    ASSERT_EQ(ra.size(), rb.size());
    for (size_t i = 0; i < ra.size(); ++i)
    {
        // Key names are compared only for exact runs; with a tolerance, entries are matched by
        // position alone.
        if (fTolerance == 0.f)
        {
            EXPECT_EQ(ra[i].getKey().getName(), rb[i].getKey().getName());
        }
        EXPECT_NEAR(ra[i].getProbability(), rb[i].getProbability(), fTolerance);
    }
}

// Silence means exactly 440 Hz, each of the twelve minor keys at 1/12 and each major key at 0, so
// the probabilities still sum to 1.
void expectSilenceResult(const KeyraResultIf& result)
{
    EXPECT_EQ(result.getTuningFrequencyInHz(), 440.f);
    for (const auto& keyResult : result.getAllKeyResults())
    {
        const bool bMinor = keyResult.getKey().getType() == KeyraResultIf::Key::minor;
        EXPECT_NEAR(keyResult.getProbability(), bMinor ? 1.f / 12.f : 0.f, 1e-4f);
    }
}
}

TEST(KeyraFactory, RejectsBadArgumentsAndLeavesPointer)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case { float fRate; int iChannels; };
    // Each case breaks one argument; 99 Hz and 5000001 Hz lie just outside the rates 100 Hz and
    // 5000000 Hz that the loop below accepts.
    const Case cases[] = {{44100.f, 0}, {44100.f, -1}, {0.f, 2},     {-44100.f, 2}, {kNaN, 2},
                          {kInf, 2},    {-kInf, 1},    {99.f, 1},    {5000001.f, 1}};
    // Non-null value that is never dereferenced; a failed createInstance must leave the caller's
    // pointer at it.
    KeyraIf* const pSentinel = reinterpret_cast<KeyraIf*>(0x1234);
    for (const Case& c : cases)
    {
        KeyraIf* p = pSentinel;
        EXPECT_EQ(KeyraIf::createInstance(p, c.fRate, c.iChannels), KeyraIf::invalidArgumentError)
            << c.fRate << " Hz, " << c.iChannels << " channels";
        EXPECT_EQ(p, pSentinel);
    }
    for (float fRate : {100.f, 8000.f, 5000000.f})
        EXPECT_NE(makeEngine(fRate, 1), nullptr) << fRate;
}

TEST(KeyraFactory, DestroyNullsThePointer)
{
    KeyraIf* p = nullptr;
    // destroyInstance accepts a null pointer and leaves it null.
    KeyraIf::destroyInstance(p);
    EXPECT_EQ(p, nullptr);
    ASSERT_EQ(KeyraIf::createInstance(p, 44100.f, 2), KeyraIf::noError);
    // The per-call frame limit that process enforces in the frame-limit test.
    EXPECT_EQ(p->getMaximumNumberOfInputFrames(), 16384);
    KeyraIf::destroyInstance(p);
    EXPECT_EQ(p, nullptr);
}

TEST(KeyraFactory, VersionAndBuildDate)
{
    EXPECT_STREQ(KeyraIf::getVersion(), "3.1.6+9b9803a");
    // The date must have the 11-character layout "Mmm dd yyyy": a month abbreviation, a day whose
    // first character is a space or 1 to 3, and a four-digit year.
    const std::string date = KeyraIf::getBuildDate();
    EXPECT_EQ(date.size(), 11u);
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // A match must start at a multiple of 3, so a string straddling two months such as "anF"
    // fails. npos, 2^32 − 1 or 2^64 − 1, is itself divisible by 3, hence the separate npos check.
    EXPECT_EQ(months.find(date.substr(0, 3)) % 3, 0u) << date;
    EXPECT_NE(months.find(date.substr(0, 3)), std::string::npos) << date;
    EXPECT_EQ(date[3], ' ');
    EXPECT_TRUE(date[4] == ' ' || (date[4] >= '1' && date[4] <= '3')) << date;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(date[5]))) << date;
    EXPECT_EQ(date[6], ' ');
    for (int i = 7; i < 11; ++i)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(date[static_cast<size_t>(i)]))) << date;
}

TEST(KeyraProcess, FrameLimitsLeaveStateUnchanged)
{
    Engine engine = makeEngine(44100.f, 1);
    const std::vector<float> music = synth::render({9, false, 44100.f});
    // A recording goes in first, so the unchanged-state check compares a non-trivial result.
    push(*engine, music, 1, 4096);
    const KeyraResultIf before = engine->computeResult(KeyraIf::general);

    std::vector<float> block(16385, 0.5f);
    const float* channels[] = {block.data()};
    // 16385 is one above the limit; rejected and zero-length calls must leave the analysis exactly
    // as it was, checked with tolerance 0.
    EXPECT_EQ(engine->process(channels, 16385), KeyraIf::invalidArgumentError);
    EXPECT_EQ(engine->process(channels, -1), KeyraIf::invalidArgumentError);
    EXPECT_EQ(engine->process(channels, 0), KeyraIf::noError);
    expectSameResult(engine->computeResult(KeyraIf::general), before, 0.f);
    // The limit itself, 16384 frames, is accepted.
    EXPECT_EQ(engine->process(channels, 16384), KeyraIf::noError);
}

TEST(KeyraProcess, EmptyFirstBlockDoesNotSkewTheAnalysis)
{
    const std::vector<float> music = synth::render({2, true, 44100.f});
    Engine plain = makeEngine(44100.f, 1), startsEmpty = makeEngine(44100.f, 1);
    const float* none[] = {music.data()};
    // A zero-frame call before any audio must leave the result identical to that of an engine that
    // never saw it.
    EXPECT_EQ(startsEmpty->process(none, 0), KeyraIf::noError);
    push(*plain, music, 1, 1024);
    push(*startsEmpty, music, 1, 1024);
    expectSameResult(startsEmpty->computeResult(KeyraIf::general), plain->computeResult(KeyraIf::general), 0.f);
}

TEST(KeyraProcess, NoInputAndCancellingChannelsGiveTheSilenceResult)
{
    Engine engine = makeEngine(48000.f, 2);
    expectSilenceResult(engine->computeResult(KeyraIf::general));
    expectSilenceResult(engine->computeResult(KeyraIf::electronic));
    expectSilenceResult(engine->computeResult(KeyraIf::classical));

    const std::vector<float> x = synth::render({4, true, 48000.f});
    std::vector<float> minusX(x);
    for (float& v : minusX)
        v = -v;
    // Only whole 1024-frame blocks are fed; x and −x cancel in every frame, so the mix is silent
    // and must give exactly the no-input result.
    for (size_t pos = 0; pos + 1024 <= x.size(); pos += 1024)
    {
        const float* channels[] = {x.data() + pos, minusX.data() + pos};
        ASSERT_EQ(engine->process(channels, 1024), KeyraIf::noError);
    }
    expectSilenceResult(engine->computeResult(KeyraIf::general));
}

TEST(KeyraProcess, IdenticalChannelsEqualMono)
{
    const std::vector<float> x = synth::render({7, false, 22050.f});
    Engine mono = makeEngine(22050.f, 1), stereo = makeEngine(22050.f, 2);
    // Averaging two equal floats gives the same float, so a stereo engine fed identical channels
    // can match mono bit for bit, as the zero tolerance demands.
    for (size_t pos = 0; pos + 2000 <= x.size(); pos += 2000)
    {
        const float* one[] = {x.data() + pos};
        const float* two[] = {x.data() + pos, x.data() + pos};
        ASSERT_EQ(mono->process(one, 2000), KeyraIf::noError);
        ASSERT_EQ(stereo->process(two, 2000), KeyraIf::noError);
    }
    expectSameResult(stereo->computeResult(KeyraIf::general), mono->computeResult(KeyraIf::general), 0.f);
}

TEST(KeyraResult, ProfilesShareTheTuningAndResultsAreRepeatable)
{
    Engine engine = makeEngine(44100.f, 2);
    push(*engine, synth::render({0, true, 44100.f}), 2, 1024);
    const KeyraResultIf general = engine->computeResult(KeyraIf::general);
    const KeyraResultIf electronic = engine->computeResult(KeyraIf::electronic);
    // Genre profiles share one tuning; general and classical also share the chroma, and calling
    // computeResult again gives an identical result.
    EXPECT_EQ(general.getTuningFrequencyInHz(), electronic.getTuningFrequencyInHz());
    expectSameResult(engine->computeResult(KeyraIf::general), general, 0.f);
    const KeyraResultIf classical = engine->computeResult(KeyraIf::classical);
    EXPECT_EQ(general.getTuningFrequencyInHz(), classical.getTuningFrequencyInHz());
    EXPECT_EQ(general.getChroma(), classical.getChroma());
    // A genre value outside the three defined ones throws std::invalid_argument instead of
    // returning an error code.
    EXPECT_THROW(engine->computeResult(static_cast<KeyraIf::GenreType>(3)), std::invalid_argument);
}

TEST(KeyraResult, OutlivesTheEngine)
{
    KeyraIf* p = nullptr;
    ASSERT_EQ(KeyraIf::createInstance(p, 44100.f, 1), KeyraIf::noError);
    push(*p, synth::render({5, true, 44100.f}), 1, 8192);
    const KeyraResultIf result = p->computeResult(KeyraIf::general);
    // The result is read only after destroyInstance, so it must stay valid without the engine; its
    // 24 entries are 12 tonics, each major and minor.
    KeyraIf::destroyInstance(p);
    EXPECT_EQ(result.getKeyResult().getKey().getName(), "F:maj");
    EXPECT_EQ(result.getAllKeyResults().size(), 24u);
}

TEST(KeyraReset, IsIdempotentAndStartsANewRecording)
{
    Engine engine = makeEngine(44100.f, 1);
    // Resetting a fresh engine twice still leaves the silence result.
    engine->reset();
    engine->reset();
    expectSilenceResult(engine->computeResult(KeyraIf::general));

    push(*engine, synth::render({11, false, 44100.f}), 1, 4096);
    EXPECT_EQ(engine->computeResult(KeyraIf::general).getKeyResult().getKey().getName(), "B:min");
    // After B minor, reset must drop that recording entirely: the next result is silence, then Eb
    // major alone.
    engine->reset();
    expectSilenceResult(engine->computeResult(KeyraIf::general));
    push(*engine, synth::render({3, true, 44100.f}), 1, 4096);
    EXPECT_EQ(engine->computeResult(KeyraIf::general).getKeyResult().getKey().getName(), "Eb:maj");
}

TEST(KeyraRecognition, CadencesRankTheirKeyFirst)
{
    struct Case { int iTonic; bool bMajor; float fRate; int iChannels; };
    // Rates from 8000 to 96000 Hz and one to six channels; every case is checked under all three
    // genre profiles.
    const Case cases[] = {
        {0, true, 44100.f, 2},  {9, false, 44100.f, 2}, {7, true, 48000.f, 1}, {4, false, 8000.f, 1},
        {2, true, 96000.f, 6},  {5, false, 22050.f, 3}, {10, true, 11025.f, 4}, {1, false, 32000.f, 2},
        {6, true, 16000.f, 5},  {8, false, 88200.f, 2},
    };
    for (const Case& c : cases)
    {
        Engine engine = makeEngine(c.fRate, c.iChannels);
        push(*engine, synth::render({c.iTonic, c.bMajor, c.fRate}), c.iChannels, 1024);
        for (KeyraIf::GenreType eGenre : {KeyraIf::general, KeyraIf::electronic, KeyraIf::classical})
        {
            const KeyraResultIf result = engine->computeResult(eGenre);
            EXPECT_EQ(result.getKeyResult().getKey().getName(), keyName(c.iTonic, c.bMajor))
                << c.fRate << " Hz, " << c.iChannels << " channels, genre " << eGenre;
            // A tolerance of 6 cents: 440 · (2^(6/1200) − 1) ≈ 1.53 Hz.
            EXPECT_NEAR(result.getTuningFrequencyInHz(), 440.f, 440.f * (std::pow(2.f, 6.f / 1200.f) - 1.f));
        }
    }
}

TEST(KeyraRecognition, ClassicalNamesEveryKeyInTuneAndDetuned)
{
    for (float fCents : {0.f, 40.f, -40.f})
    {
        // Keys 0 to 11 are major and 12 to 23 minor, with tonic iKey % 12, so 3 tunings × 24 keys
        // give the 72 cadences.
        for (int iKey = 0; iKey < 24; ++iKey)
        {
            // At the analysis rate, so that 72 cadences stay quick to make.
            synth::Cadence cadence{iKey % 12, iKey < 12, 11025.f};
            cadence.fTuningA4 = 440.f * std::pow(2.f, fCents / 1200.f);
            cadence.iRepeats = 1;
            Engine engine = makeEngine(cadence.fSampleRate, 1);
            push(*engine, synth::render(cadence), 1, 4096);
            EXPECT_EQ(engine->computeResult(KeyraIf::classical).getKeyResult().getKey().getName(),
                      keyName(cadence.iTonicPitchClass, cadence.bMajor))
                << fCents << " cents";
        }
    }
}

TEST(KeyraTuning, DetunedRecordingsWithinSixCents)
{
    for (float fCents : {30.f, -30.f, 12.f})
    {
        const float fTrueA4 = 440.f * std::pow(2.f, fCents / 1200.f);
        synth::Cadence cadence{9, false, 44100.f};
        cadence.fTuningA4 = fTrueA4;
        Engine engine = makeEngine(44100.f, 2);
        push(*engine, synth::render(cadence), 2, 1024);
        const KeyraResultIf result = engine->computeResult(KeyraIf::general);
        // Error in cents from the frequency ratio: at +30 cents the true A4 is about 447.69 Hz,
        // and an estimate of 449 Hz would be about 5.1 cents off.
        const float fErrorCents = 1200.f * std::log2(result.getTuningFrequencyInHz() / fTrueA4);
        EXPECT_LT(std::fabs(fErrorCents), 6.f) << fCents << " cents: " << result.getTuningFrequencyInHz() << " Hz";
        EXPECT_EQ(result.getKeyResult().getKey().getName(), "A:min") << fCents;
    }
}

TEST(KeyraProcess, ResultDoesNotDependOnBlockSplitting)
{
    const std::vector<float> music = synth::render({8, true, 44100.f});
    Engine reference = makeEngine(44100.f, 1);
    // The reference feeds the largest allowed block; the others include single frames and 477, a
    // size that is not a power of two.
    push(*reference, music, 1, 16384);
    const KeyraResultIf expected = reference->computeResult(KeyraIf::general);
    for (int iBlock : {1, 477, 1024, 16383})
    {
        Engine engine = makeEngine(44100.f, 1);
        push(*engine, music, 1, iBlock);
        // 1e-5 on each probability, and so 1e-3 Hz on the tuning.
        expectSameResult(engine->computeResult(KeyraIf::general), expected, 1e-5f);
    }
}

TEST(KeyraProcess, NonFiniteSamplesNeitherCrashNorPoison)
{
    std::vector<float> music = synth::render({9, false, 44100.f});
    const float kBad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
    // Bad samples at frames 20000, 50000 and 80000; push scales them per channel, which keeps them
    // NaN or infinite in every channel.
    for (size_t i = 0; i < 3; ++i)
        music[20000 + i * 30000] = kBad[i];
    Engine engine = makeEngine(44100.f, 2);
    push(*engine, music, 2, 1024);
    for (KeyraIf::GenreType eGenre : {KeyraIf::general, KeyraIf::electronic, KeyraIf::classical})
    {
        const KeyraResultIf result = engine->computeResult(eGenre);
        EXPECT_TRUE(std::isfinite(result.getTuningFrequencyInHz()));
        EXPECT_EQ(result.getKeyResult().getKey().getName(), "A:min");
        for (const auto& keyResult : result.getAllKeyResults())
            EXPECT_FALSE(std::isnan(keyResult.getProbability()));
    }

    // All-NaN input is skipped like silence.
    std::vector<float> nan(16384, std::numeric_limits<float>::quiet_NaN());
    Engine nanEngine = makeEngine(44100.f, 1);
    const float* channels[] = {nan.data()};
    // Four blocks at the frame limit, 65536 NaN frames in all.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(nanEngine->process(channels, 16384), KeyraIf::noError);
    expectSilenceResult(nanEngine->computeResult(KeyraIf::general));
}
