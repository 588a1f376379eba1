/*
 * Builds throwaway audio and text files for the demo tests inside a temporary folder that belongs
 * to one object and is deleted with it. The WAV and AIFF writers share one routine that renders a
 * sum of sine waves into a buffer and writes it as 16-bit samples through JUCE. encode runs an
 * external ffmpeg process to convert an earlier file into another format in the same folder. Each
 * method returns the file it made and throws std::runtime_error when the file cannot be produced.
 */
#include "TestAudioFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <stdexcept>

namespace
{
// Every channel gets the same mono signal. An empty frequency list leaves every sample at 0.0, so
// it gives silence of the requested length.
void writeSines(juce::AudioFormat& format, const juce::File& file, int numFrames, int numChannels, double sampleRate,
                std::initializer_list<double> frequencies)
{
    // FileOutputStream keeps an existing file's contents and appends to it, so the old file is
    // removed first to start from an empty one.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), sampleRate, static_cast<unsigned int>(numChannels), 16, {}, 0));
    if (writer == nullptr)
        throw std::runtime_error("cannot write " + file.getFullPathName().toStdString());
    // Once createWriterFor succeeds, the writer owns the stream and deletes it, so ownership is
    // dropped here. If the writer is null, the unique_ptr still frees the stream when the
    // exception leaves.
    stream.release();

    juce::AudioBuffer<float> buffer(numChannels, numFrames);
    // Each sine has at most this amplitude, so their sum peaks at 0.5 or less. With three
    // frequencies, each one gets about 0.1667.
    const double gain = 0.5 / static_cast<double>(frequencies.size());
    for (int i = 0; i < numFrames; ++i)
    {
        double value = 0.0;
        for (const double frequency : frequencies)
            value += gain * std::sin(2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);
        for (int channel = 0; channel < numChannels; ++channel)
            buffer.setSample(channel, i, static_cast<float>(value));
    }
    // The writer is destroyed when this function returns, which closes the stream before the
    // caller touches the file.
    writer->writeFromAudioSampleBuffer(buffer, 0, numFrames);
}
}

// Both vector tables' runs of a test go at once, in two processes: a name one process
// found free could be taken by the other before it was made, and one run's clean-up
// removed the other's files. A fresh UUID per object keeps them apart.
TestAudioFiles::TestAudioFiles()
    : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getChildFile("keyra-demo-tests-" + juce::Uuid().toString()))
{
    folder.createDirectory();
}

TestAudioFiles::~TestAudioFiles()
{
    // This also removes anything encode or writeText placed in the folder, so returned File
    // objects must not outlive this object.
    folder.deleteRecursively();
}

juce::File TestAudioFiles::writeWav(const juce::String& name, int numFrames, int numChannels, double sampleRate,
                                    std::initializer_list<double> frequencies)
{
    const auto file = folder.getChildFile(name);
    juce::WavAudioFormat format;
    writeSines(format, file, numFrames, numChannels, sampleRate, frequencies);
    return file;
}

juce::File TestAudioFiles::writeAiff(const juce::String& name, int numFrames, int numChannels, double sampleRate)
{
    const auto file = folder.getChildFile(name);
    juce::AiffAudioFormat format;
    // AIFF files always hold a single 440 Hz tone at the caller's length, channel count and rate.
    writeSines(format, file, numFrames, numChannels, sampleRate, { 440.0 });
    return file;
}

juce::File TestAudioFiles::encode(const juce::File& source, const juce::String& name)
{
    const auto file = folder.getChildFile(name);
    juce::ChildProcess ffmpeg;
    // -nostdin keeps ffmpeg from reading the terminal, -v error limits its output to errors so the
    // captured text is just the message, and -y overwrites an existing target. ffmpeg picks the
    // output format from the extension of name.
    const juce::StringArray command { "ffmpeg", "-nostdin", "-v", "error", "-y", "-i", source.getFullPathName(),
                                      file.getFullPathName() };
    if (!ffmpeg.start(command))
        throw std::runtime_error("cannot start ffmpeg");
    // The output is captured before the wait so that it can go into the exception message.
    const auto output = ffmpeg.readAllProcessOutput();
    ffmpeg.waitForProcessToFinish(-1); // the exit code is only known once it has ended
    // A zero exit code alone is not trusted; the target file must also exist.
    if (ffmpeg.getExitCode() != 0 || !file.existsAsFile())
        throw std::runtime_error("ffmpeg cannot write " + name.toStdString() + ": " + output.toStdString());
    return file;
}

juce::File TestAudioFiles::writeText(const juce::String& name, const juce::String& text)
{
    const auto file = folder.getChildFile(name);
    // Replaces any file of the same name in the folder rather than appending to it.
    file.replaceWithText(text);
    return file;
}
