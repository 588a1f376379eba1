/*
 * Exposes the converter as free functions on an untyped handle. Each call checks the handle and
 * casts it to CResampleBase, whose virtual methods act for the sample type chosen at creation. A
 * null handle yields 0 frames or kInvalidArgError, depending on the call. ResampleCreateInstance
 * must come before the other calls, and ResampleDestroyInstance ends the handle's life.
 */
#include "ResampleInterface.h"

#include "CResampleBase.h"

#include <new>

namespace
{
CResampleBase* instanceOf(void* pInstance)
{
    return static_cast<CResampleBase*>(pInstance);
}
}

const char* ResampleGetVersion()
{
    return "3.1.9+89aa72f";
}

const char* ResampleGetBuildDate()
{
    return "Nov 24 2023";
}

int ResampleCreateInstance(void** ppInstance, int iOrder, int iMaxFrames, int iNumChannels, int iSampleType,
                           int iOption)
{
    // A bad order returns before the handle is written, so the handle keeps its old value.
    if (ppInstance == nullptr || iOrder < 1 || iOrder > 120)
        return CResampleBase::kInvalidArgError;
    *ppInstance = nullptr;
    CResampleBase* pNew = nullptr;
    // Whatever Create leaves in pNew, which starts as null, reaches the handle even when Create
    // returns an error.
    const int iError = CResampleBase::Create(pNew, iSampleType, iOrder, iMaxFrames, iNumChannels, iOption != 0);
    *ppInstance = pNew;
    return iError;
}

int Resample(void* pInstance, const void* pIn, void* pOut, int iNumChannels, int iNumFrames,
             float fInputSampleRate, float fOutputSampleRate)
{
    // Negative counts are refused here, before the casts to unsigned would turn them into huge
    // values.
    if (pInstance == nullptr || iNumChannels <= 0 || iNumFrames < 0)
        return 0;
    return instanceOf(pInstance)->Process(static_cast<const char*>(pIn), static_cast<char*>(pOut), fInputSampleRate,
                                          fOutputSampleRate, static_cast<unsigned int>(iNumChannels),
                                          static_cast<unsigned int>(iNumFrames));
}

// Only the handle is checked here; ProcessFixedOutput receives the raw pointers and the signed
// counts.
int ResampleFixedOutput(void* pInstance, const void* pIn, void* pOut, int iNumChannels, int iInFrames,
                        int iOutFrames, float fInputSampleRate, float fOutputSampleRate)
{
    if (pInstance == nullptr)
        return 0;
    return instanceOf(pInstance)->ProcessFixedOutput(pIn, pOut, iNumChannels, iInFrames, iOutFrames,
                                                     fInputSampleRate, fOutputSampleRate);
}

int ResamplePrepareForRates(void* pInstance, float fInputSampleRate, float fOutputSampleRate)
{
    if (pInstance == nullptr)
        return CResampleBase::kInvalidArgError;
    // Of these calls, only this one turns std::bad_alloc into an error code, because the tables
    // built here may need memory.
    try
    {
        return instanceOf(pInstance)->PrepareForRates(fInputSampleRate, fOutputSampleRate);
    }
    catch (const std::bad_alloc&)
    {
        return CResampleBase::kMemError;
    }
}

int ResampleGetSamplesNeeded(void* pInstance, int iOutFrames, float fInputSampleRate, float fOutputSampleRate)
{
    if (pInstance == nullptr)
        return 0;
    return instanceOf(pInstance)->getNumOfSamplesNeeded(iOutFrames, fInputSampleRate, fOutputSampleRate);
}

int GetNumFramesNeededFixedOutput(void* pInstance, int iOutFrames, float fInputSampleRate, float fOutputSampleRate)
{
    if (pInstance == nullptr)
        return 0;
    return instanceOf(pInstance)->GetNumFramesNeededFixedOutput(iOutFrames, fInputSampleRate, fOutputSampleRate);
}

int ResampleReset(void* pInstance)
{
    if (pInstance == nullptr)
        return CResampleBase::kInvalidArgError;
    return instanceOf(pInstance)->Reset();
}

int ResampleSetScalingFactor(void* pInstance, float fFactor)
{
    if (pInstance == nullptr)
        return CResampleBase::kInvalidArgError;
    return instanceOf(pInstance)->SetScalingFactor(fFactor);
}

int ResampleDestroyInstance(void** ppInstance)
{
    if (ppInstance == nullptr || *ppInstance == nullptr)
        return 0;
    // Destroy frees the instance; setting the handle to null makes a second destroy return at the
    // null check.
    CResampleBase::Destroy(instanceOf(*ppInstance));
    *ppInstance = nullptr;
    return 0;
}
