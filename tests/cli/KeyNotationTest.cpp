#include "KeyNotation.h"

#include <gtest/gtest.h>

// The ID3 spelling of every key: the fewer accidentals, F# major and Eb minor at six.
TEST(KeyNotation, Id3SpellingOfEveryKey)
{
    const char* const major[12] = {"C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    const char* const minor[12] = {"Cm", "C#m", "Dm", "Ebm", "Em", "Fm", "F#m", "Gm", "G#m", "Am", "Bbm", "Bm"};
    for (int iRoot = 0; iRoot < 12; ++iRoot)
    {
        EXPECT_EQ(KeyNotation::id3(iRoot, false), major[iRoot]) << iRoot;
        EXPECT_EQ(KeyNotation::id3(iRoot, true), minor[iRoot]) << iRoot;
        EXPECT_LE(KeyNotation::id3(iRoot, true).size(), 3u);
    }
}
