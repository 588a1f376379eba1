/*
 * Turns a key, given as root pitch class and mode, into a DJ wheel code or an ID3 spelling.
 * camelot() and openKey() both go through fifthsFromC, which moves a minor key to its relative
 * major and counts fifths from C. format() picks one notation for a RankedKey and otherwise falls
 * back to the engine's own name.
 */
#include "KeyNotation.h"

namespace
{
// Steps of a fifth from C of the key itself (major) or of its relative major (minor).
int fifthsFromC(int iRootPitchClass, bool bMinor)
{
    // Adding 3 semitones gives the relative major: A minor (9) becomes (9 + 3) % 12 = 0, which is
    // C.
    const int iMajorRoot = (iRootPitchClass + (bMinor ? 3 : 0)) % 12;
    // Multiplying by 7 modulo 12 counts fifths: G (7) gives 49 % 12 = 1, and D (2) gives 14 % 12 =
    // 2.
    return (iMajorRoot * 7) % 12;
}
}

std::string KeyNotation::camelot(int iRootPitchClass, bool bMinor)
{
    // Camelot puts C at 8, so the count is shifted by 7: C major gives (0 + 7) % 12 + 1 = 8, which
    // is "8B", and A minor gives "8A".
    const int iNumber = (fifthsFromC(iRootPitchClass, bMinor) + 7) % 12 + 1;
    return std::to_string(iNumber) + (bMinor ? "A" : "B");
}

std::string KeyNotation::openKey(int iRootPitchClass, bool bMinor)
{
    // Open Key puts C at 1: G major gives 1 + 1 = 2, which is "2d", and E minor, whose relative is
    // G, gives "2m".
    const int iNumber = fifthsFromC(iRootPitchClass, bMinor) + 1;
    return std::to_string(iNumber) + (bMinor ? "m" : "d");
}

std::string KeyNotation::id3(int iRootPitchClass, bool bMinor)
{
    static const char* const kMajor[12] = {"C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    static const char* const kMinor[12] = {"Cm", "C#m", "Dm", "Ebm", "Em", "Fm", "F#m", "Gm", "G#m", "Am", "Bbm", "Bm"};
    // Brings a negative root into 0..11 before indexing: -1 becomes 11.
    const int iRoot = ((iRootPitchClass % 12) + 12) % 12;
    return bMinor ? kMinor[iRoot] : kMajor[iRoot];
}

std::string KeyNotation::format(const RankedKey& key, Notation eNotation)
{
    switch (eNotation)
    {
    case Notation::camelot:
        return camelot(key.iRootPitchClass, key.bMinor);
    case Notation::openKey:
        return openKey(key.iRootPitchClass, key.bMinor);
    case Notation::standard:
        break;
    }
    return key.sName;
}
