#pragma once

// CD audio. This build has no CD drive: no drive opens, and every call on one reports none.

namespace platform::audio
{

struct CdDevice;

enum class CdStatus
{
    None = 0,
    Playing = 1,
    Paused = 2,
};

// Null: there is no drive.
CdDevice* OpenCdDevice();
void CloseCd(CdDevice* device);
CdStatus GetCdStatus(const CdDevice* device);
// False: nothing plays.
bool PlayCdTrack(CdDevice* device, int track);
void StopCd(CdDevice* device);
void PauseCd(CdDevice* device);
void ResumeCd(CdDevice* device);
void SetCdVolume(CdDevice* device, int volume);
int GetCdVolume(const CdDevice* device);

} // namespace platform::audio
