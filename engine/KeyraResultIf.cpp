/*
 * Implements the pimpl handles of the result types. Key, KeyResult and KeyraResultIf each own one
 * heap Impl: cloneImpl copies it deeply, a move transfers it, and the destructor deletes it. A
 * null Impl, left by default construction or by a move, makes every getter return a fixed fallback
 * instead of dereferencing: C, major, empty name, probability 0, 440 Hz, no keys, or twelve zeros.
 * Getters hand out copies, so a result shares no state with the engine or with other results.
 */
#include "KeyraResultIfImpl.h"

#include <utility>

namespace
{
template <typename ImplT>
ImplT* cloneImpl(const ImplT* pImpl)
{
    // The Impl's copy constructor copies Key, KeyResult and vectors of them, and those handles
    // clone in turn, so the whole tree is duplicated. A null Impl stays null.
    return pImpl != nullptr ? new ImplT(*pImpl) : nullptr;
}
}

// ---- Key::Impl

std::string KeyraResultIf::Key::Impl::convertRootPitchClassToString(RootPitchClass eRoot)
{
    static const char* const kNames[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb"};
    const auto iIndex = static_cast<uint32_t>(eRoot);
    // The unsigned cast sends the eleven tabled values to kNames and every other value to "B". For
    // example, Bb (10) gives "Bb" and B (11) gives "B".
    return iIndex < 11 ? kNames[iIndex] : "B";
}

std::string KeyraResultIf::Key::Impl::convertTypeToString(Type eType)
{
    return eType == major ? "maj" : "min";
}

std::string KeyraResultIf::Key::Impl::getName() const
{
    // Root and type joined by a colon; for example, Eb minor gives "Eb:min".
    return convertRootPitchClassToString(m_eRootPitchClass) + ":" + convertTypeToString(m_eType);
}

// ---- Key

KeyraResultIf::Key::Key() : m_pImpl(nullptr) {}
KeyraResultIf::Key::Key(Impl* pImpl) : m_pImpl(pImpl) {}
KeyraResultIf::Key::Key(const Key& other) : m_pImpl(cloneImpl(other.m_pImpl)) {}
KeyraResultIf::Key::Key(Key&& other) noexcept : m_pImpl(std::exchange(other.m_pImpl, nullptr)) {}

KeyraResultIf::Key& KeyraResultIf::Key::operator=(const Key& other)
{
    if (this != &other)
    {
        delete m_pImpl;
        // Nulled before cloning so that if cloneImpl throws bad_alloc, the object is left empty
        // instead of holding a deleted pointer; the other two handles repeat this.
        m_pImpl = nullptr;
        m_pImpl = cloneImpl(other.m_pImpl);
    }
    return *this;
}

KeyraResultIf::Key& KeyraResultIf::Key::operator=(Key&& other) noexcept
{
    // The other handle takes this one's old Impl and deletes it when destroyed, so nothing leaks
    // and no self-check is needed.
    std::swap(m_pImpl, other.m_pImpl);
    return *this;
}

KeyraResultIf::Key::~Key() { delete m_pImpl; }

KeyraResultIf::Key::RootPitchClass KeyraResultIf::Key::getRootPitchClass() const
{
    return m_pImpl != nullptr ? m_pImpl->m_eRootPitchClass : C;
}

KeyraResultIf::Key::Type KeyraResultIf::Key::getType() const
{
    return m_pImpl != nullptr ? m_pImpl->m_eType : major;
}

std::string KeyraResultIf::Key::getName() const
{
    return m_pImpl != nullptr ? m_pImpl->getName() : std::string();
}

// ---- KeyResult

KeyraResultIf::KeyResult::Impl::Impl() : m_key(new Key::Impl()) {}

KeyraResultIf::KeyResult::KeyResult() : m_pImpl(nullptr) {}
KeyraResultIf::KeyResult::KeyResult(Impl* pImpl) : m_pImpl(pImpl) {}
KeyraResultIf::KeyResult::KeyResult(const KeyResult& other) : m_pImpl(cloneImpl(other.m_pImpl)) {}
KeyraResultIf::KeyResult::KeyResult(KeyResult&& other) noexcept : m_pImpl(std::exchange(other.m_pImpl, nullptr)) {}

KeyraResultIf::KeyResult& KeyraResultIf::KeyResult::operator=(const KeyResult& other)
{
    if (this != &other)
    {
        delete m_pImpl;
        m_pImpl = nullptr;
        m_pImpl = cloneImpl(other.m_pImpl);
    }
    return *this;
}

KeyraResultIf::KeyResult& KeyraResultIf::KeyResult::operator=(KeyResult&& other) noexcept
{
    std::swap(m_pImpl, other.m_pImpl);
    return *this;
}

KeyraResultIf::KeyResult::~KeyResult() { delete m_pImpl; }

KeyraResultIf::Key KeyraResultIf::KeyResult::getKey() const
{
    // A deep copy of the stored key. A null Impl gives a default Key, whose name is empty.
    return m_pImpl != nullptr ? m_pImpl->m_key : Key();
}

float KeyraResultIf::KeyResult::getProbability() const
{
    return m_pImpl != nullptr ? m_pImpl->m_fProbability : 0.f;
}

// ---- KeyraResultIf

KeyraResultIf::KeyraResultIf() : m_pImpl(nullptr) {}
KeyraResultIf::KeyraResultIf(Impl* pImpl) : m_pImpl(pImpl) {}
KeyraResultIf::KeyraResultIf(const KeyraResultIf& other) : m_pImpl(cloneImpl(other.m_pImpl)) {}
KeyraResultIf::KeyraResultIf(KeyraResultIf&& other) noexcept : m_pImpl(std::exchange(other.m_pImpl, nullptr)) {}

KeyraResultIf& KeyraResultIf::operator=(const KeyraResultIf& other)
{
    if (this != &other)
    {
        delete m_pImpl;
        m_pImpl = nullptr;
        m_pImpl = cloneImpl(other.m_pImpl);
    }
    return *this;
}

KeyraResultIf& KeyraResultIf::operator=(KeyraResultIf&& other) noexcept
{
    std::swap(m_pImpl, other.m_pImpl);
    return *this;
}

KeyraResultIf::~KeyraResultIf() { delete m_pImpl; }

float KeyraResultIf::getTuningFrequencyInHz() const
{
    return m_pImpl != nullptr ? m_pImpl->m_fTuningFrequencyInHz : 440.f;
}

std::vector<KeyraResultIf::KeyResult> KeyraResultIf::getAllKeyResults() const
{
    // The whole ranked vector is copied, cloning each KeyResult, on every call.
    return m_pImpl != nullptr ? m_pImpl->m_keyResults : std::vector<KeyResult>();
}

namespace
{
std::vector<float> twelveValues(const std::vector<float>* pValues)
{
    // Stored values pass only at exactly twelve entries. An Impl built without chroma holds empty
    // vectors, so this size check, not the null check alone, yields the twelve zeros.
    return pValues != nullptr && pValues->size() == 12 ? *pValues : std::vector<float>(12, 0.f);
}
}

std::vector<float> KeyraResultIf::getChroma() const
{
    return twelveValues(m_pImpl != nullptr ? &m_pImpl->m_chroma : nullptr);
}

std::vector<float> KeyraResultIf::getOpeningChroma() const
{
    return twelveValues(m_pImpl != nullptr ? &m_pImpl->m_openingChroma : nullptr);
}

KeyraResultIf::KeyResult KeyraResultIf::getKeyResult() const
{
    if (m_pImpl == nullptr || m_pImpl->m_keyResults.empty())
        return KeyResult();
    // front() is the top of the ranking, since results are stored most probable first.
    return m_pImpl->m_keyResults.front();
}
