#pragma once

#include "Sys/KSysString.h"

// A player's progress through the leagues, kept by name in the profile file. Still minimal: no
// profile file is read or written yet, so nobody is signed in.
class PlayerProfile
{
public:
    explicit PlayerProfile(const char* name);

    // Records the current level's result after a won match; true when something was recorded.
    bool RecordLevelResult();

    const Karvo::KSysString& GetName() const { return m_name; }

private:
    Karvo::KSysString m_name;
};

// True when the profile file was read.
bool LoadProfiles();
// True when at least one profile was written.
bool SaveProfiles();
// Frees every profile; true.
bool FreeProfiles();
// The signed-in profile, or none.
PlayerProfile* GetCurrentProfile();
