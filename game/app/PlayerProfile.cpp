/*
 * Stores a profile's name and answers every other request as if no profile existed.
 */
#include "PlayerProfile.h"

PlayerProfile::PlayerProfile(const char* name) : m_name(name) {}

bool PlayerProfile::RecordLevelResult()
{
    return false;
}

bool LoadProfiles()
{
    return false;
}

bool SaveProfiles()
{
    return false;
}

bool FreeProfiles()
{
    return true;
}

PlayerProfile* GetCurrentProfile()
{
    return nullptr;
}
