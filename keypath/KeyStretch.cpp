#include "KeyStretch.h"

std::string KeyStretch::getName() const
{
    // The engine's spelling: black keys by their flat.
    static const char* const kTonics[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    return std::string(kTonics[getRootPitchClass()]) + (isMinor() ? ":min" : ":maj");
}
