/*
 * Answers each call with a constant or does nothing, and never reads its arguments, so the null
 * from OpenCdDevice can go to the other functions.
 */
#include "platform/audio/Cd.h"

namespace platform::audio
{

CdDevice* OpenCdDevice()
{
    return nullptr;
}

void CloseCd(CdDevice*) {}

CdStatus GetCdStatus(const CdDevice*)
{
    return CdStatus::None;
}

bool PlayCdTrack(CdDevice*, int)
{
    return false;
}

void StopCd(CdDevice*) {}

void PauseCd(CdDevice*) {}

void ResumeCd(CdDevice*) {}

void SetCdVolume(CdDevice*, int) {}

int GetCdVolume(const CdDevice*)
{
    return 0;
}

} // namespace platform::audio
