// Keyra beside qm-dsp's key detector (GetKeyMode, the one in Sonic Visualiser's and
// Mixxx's key plugins) on the same decoded audio, one thread, alternating rounds.
//
//   bench_side_by_side [--rounds N] [--block FRAMES] [FILE|FOLDER...]
//
// Files are decoded once into memory (folders: every regular file in them, sorted);
// without any, ten synthesized 30-s cadences stand in. Each round runs Keyra with the
// best table this processor has and qm-dsp piece by piece, the two one right after the
// other on each piece (which goes first turns with every piece), then Keyra with the
// portable table on all pieces, and prints their realtime factors (audio seconds per
// CPU second of this thread) and Keyra's ratios to qm-dsp. Pairing the two on every
// piece keeps a shared machine's slow spells from landing on one side only. Analysis
// only: decoding is outside the timing.
//
// qm-dsp is fed as its hosts feed it: its default configuration (the sample rate, A4 =
// 440 Hz, and the averaging lengths of its Vamp plugin's defaults), blocks of
// getBlockSize() advanced by getHopSize(), the mean of the channels as mono.
//
// This program links qm-dsp and FFmpeg, which are GPL: it is a measuring tool only, never
// installed, and nothing else in the project links either through it.

#include "AudioDecoder.h"
#include "DecodeError.h"
#include "KeyraIf.h"
#include "SynthesizedMusic.h"
#include "vtrVecLib.h"

#include <dsp/keydetection/GetKeyMode.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct Piece
{
    std::string sName;
    float fSampleRate = 0.f;
    std::vector<std::vector<float>> channels;
    double seconds() const { return static_cast<double>(channels[0].size()) / fSampleRate; }
};

double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

bool decodeInto(const std::string& sPath, std::vector<Piece>& pieces)
{
    try
    {
        auto pDecoder = AudioDecoder::open(sPath);
        Piece piece;
        piece.sName = sPath;
        piece.fSampleRate = static_cast<float>(pDecoder->getSampleRate());
        const int iChannels = pDecoder->getNumberOfChannels();
        piece.channels.resize(static_cast<size_t>(iChannels));
        constexpr int kChunk = 16384;
        std::vector<std::vector<float>> chunk(static_cast<size_t>(iChannels), std::vector<float>(kChunk));
        std::vector<float*> pointers;
        for (auto& c : chunk)
            pointers.push_back(c.data());
        for (int32_t n; (n = pDecoder->read(pointers.data(), kChunk)) > 0;)
            for (int c = 0; c < iChannels; ++c)
                piece.channels[static_cast<size_t>(c)].insert(piece.channels[static_cast<size_t>(c)].end(),
                                                              chunk[static_cast<size_t>(c)].begin(),
                                                              chunk[static_cast<size_t>(c)].begin() + n);
        if (piece.channels.empty() || piece.channels[0].empty())
            return false;
        pieces.push_back(std::move(piece));
        return true;
    }
    catch (const DecodeError& e)
    {
        std::fprintf(stderr, "skipped %s: %s\n", sPath.c_str(), e.what());
        return false;
    }
}

std::vector<Piece> synthesizedPieces()
{
    std::vector<Piece> pieces;
    for (int k = 0; k < 10; ++k)
    {
        synth::Cadence cadence{(k * 7) % 12, k % 2 == 0, 44100.f};
        cadence.fSecondsPerChord = 2.5f;
        cadence.iRepeats = 1;
        const std::vector<float> once = synth::render(cadence);
        Piece piece;
        piece.sName = "cadence " + std::to_string(k);
        piece.fSampleRate = 44100.f;
        std::vector<float> mono;
        for (int r = 0; r < 3; ++r)
            mono.insert(mono.end(), once.begin(), once.end());
        piece.channels = {mono, mono};
        for (size_t i = 0; i < mono.size(); ++i) // a little width, so that the channels differ
            piece.channels[1][i] *= 0.9f;
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

void selectTable(int iTable)
{
    vtrVecLibDispatcherClear();
    vtrVecLibDispatcher(iTable);
}

// Returns the CPU seconds Keyra needs for the piece; iChecksum collects the keys.
double runKeyra(const Piece& piece, int iBlock, long& iChecksum)
{
    const double dStart = threadSeconds();
    KeyraIf* pEngine = nullptr;
    if (KeyraIf::createInstance(pEngine, piece.fSampleRate, static_cast<int>(piece.channels.size())) != KeyraIf::noError)
        std::abort();
    std::vector<const float*> pointers(piece.channels.size());
    const size_t iFrames = piece.channels[0].size();
    for (size_t pos = 0; pos < iFrames; pos += static_cast<size_t>(iBlock))
    {
        for (size_t c = 0; c < pointers.size(); ++c)
            pointers[c] = piece.channels[c].data() + pos;
        pEngine->process(pointers.data(), static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(iBlock), iFrames - pos)));
    }
    const KeyraResultIf::Key key = pEngine->computeResult(KeyraIf::general).getKeyResult().getKey();
    iChecksum += static_cast<long>(key.getRootPitchClass()) + 12 * static_cast<long>(key.getType());
    KeyraIf::destroyInstance(pEngine);
    return threadSeconds() - dStart;
}

double runQm(const Piece& piece, long& iChecksum)
{
    const double dStart = threadSeconds();
    // The defaults of qm-dsp's key detector plugin: A4 = 440 Hz, 10 frames of chroma
    // averaging and 10 of median filtering.
    GetKeyMode keyMode(static_cast<int>(piece.fSampleRate + 0.5f), 440.f, 10, 10);
    const size_t iBlock = keyMode.getBlockSize();
    const size_t iHop = keyMode.getHopSize();
    const size_t iFrames = piece.channels[0].size();
    const double dScale = 1.0 / static_cast<double>(piece.channels.size());
    std::vector<double> block(iBlock);
    int iKey = 0;
    for (size_t pos = 0; pos + iBlock <= iFrames; pos += iHop)
    {
        for (size_t i = 0; i < iBlock; ++i)
        {
            double dSum = 0.0;
            for (const auto& channel : piece.channels)
                dSum += channel[pos + i];
            block[i] = dSum * dScale;
        }
        iKey = keyMode.process(block.data());
    }
    iChecksum += iKey;
    return threadSeconds() - dStart;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void addPath(const std::string& sPath, std::vector<Piece>& pieces)
{
    namespace fs = std::filesystem;
    if (!fs::is_directory(sPath))
    {
        decodeInto(sPath, pieces);
        return;
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(sPath))
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
        decodeInto(f, pieces);
}
}

int main(int argc, char** argv)
{
    int iRounds = 5;
    int iBlock = 1024;
    std::vector<Piece> pieces;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            iRounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--block") == 0 && i + 1 < argc)
            iBlock = std::clamp(std::atoi(argv[++i]), 1, 16384);
        else
            addPath(argv[i], pieces);
    }
    if (pieces.empty())
        pieces = synthesizedPieces();

    double dSeconds = 0.0;
    for (const Piece& p : pieces)
        dSeconds += p.seconds();
    vtrVecLibDispatcher(kUsedCPUExtensionAuto);
    const int iBest = vtrVecLibGetCPUType();
    std::printf("%zu pieces, %.0f s of audio, %d-frame blocks, best table %d, %d rounds\n", pieces.size(), dSeconds,
                iBlock, iBest, iRounds);
    std::printf("round  keyra portable  keyra best  qm-dsp   best/qm  portable/qm\n");

    std::vector<double> portable, best, qm;
    long iKeyraChecksum = 0, iQmChecksum = 0;
    for (int r = 0; r < iRounds; ++r)
    {
        double dPortable = 0.0, dBest = 0.0, dQm = 0.0;
        selectTable(iBest);
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            if ((i + static_cast<size_t>(r)) % 2 == 0)
            {
                dBest += runKeyra(pieces[i], iBlock, iKeyraChecksum);
                dQm += runQm(pieces[i], iQmChecksum);
            }
            else
            {
                dQm += runQm(pieces[i], iQmChecksum);
                dBest += runKeyra(pieces[i], iBlock, iKeyraChecksum);
            }
        }
        selectTable(kUsedCPUExtensionGeneric);
        for (const Piece& piece : pieces)
            dPortable += runKeyra(piece, iBlock, iKeyraChecksum);
        portable.push_back(dSeconds / dPortable);
        best.push_back(dSeconds / dBest);
        qm.push_back(dSeconds / dQm);
        std::printf("%5d  %13.0fx  %9.0fx  %6.0fx  %7.2f  %11.2f\n", r + 1, portable.back(), best.back(), qm.back(),
                    best.back() / qm.back(), portable.back() / qm.back());
        std::fflush(stdout);
    }
    std::vector<double> ratios, portableRatios;
    for (size_t i = 0; i < qm.size(); ++i)
    {
        ratios.push_back(best[i] / qm[i]);
        portableRatios.push_back(portable[i] / qm[i]);
    }
    std::printf("median %12.0fx  %9.0fx  %6.0fx  %7.2f  %11.2f\n", median(portable), median(best), median(qm),
                median(ratios), median(portableRatios));
    std::printf("(checksums %ld %ld)\n", iKeyraChecksum, iQmChecksum);
    return 0;
}
