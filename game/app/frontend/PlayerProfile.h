#pragma once

#include "Sys/KSysList.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{
class KSysFile;
class KSysScriptTokenizer;
} // namespace Karvo

// The points a level brought a player; the flag is kept in the file but never set.
struct LevelResult
{
    Karvo::KSysString name;
    int32_t score = 0;
    bool flag = false;
};

// A player's progress through the three leagues (Amateur, Pro, All Star), kept by name in
// "PlayerProfile.txt". Names compare exactly, case included.
class PlayerProfile
{
public:
    static constexpr int32_t kLeagueCount = 3;
    // A league is finished with this many points, and never holds more.
    static constexpr int32_t kLeaguePoints = 50;

    // An empty profile, to be read from the file.
    PlayerProfile() = default;
    // A new player: the shared options are switched on and both shared volumes set to 50.
    explicit PlayerProfile(const char* name);
    PlayerProfile(const PlayerProfile&) = delete;
    PlayerProfile& operator=(const PlayerProfile&) = delete;

    // Records the current level result after a won match; true when something was recorded.
    // A level's points count once.
    bool RecordLevelResult();
    // 0 nothing new; 1 the league was finished now and league moved on to the next one; 2 the
    // last league was finished now.
    int32_t CheckLeagueComplete(int32_t& league);
    // Clamped to 0..2 and copied to the game object's league; true.
    bool SetLeague(int32_t league);
    int32_t GetLeague() const { return m_league; }
    int32_t GetLeaguePoints(int32_t league) const;
    bool IsLeagueComplete(int32_t league) const;
    bool IsLeagueFinished(int32_t league) const;
    // The league's points and the scores of every level, of all leagues, go; true.
    bool ResetLeague(int32_t league);

    // The score of the first result of that name, 0 when none.
    int32_t GetLevelScore(const char* name) const;
    // False when a result of that name exists; otherwise appends one worth 0 and returns true.
    bool AddLevelResultIfNew(const char* name);
    // Sets the first result of that name; true.
    bool SetLevelScore(const char* name, int32_t score);
    const Karvo::KSysListOf<LevelResult>& GetLevelResults() const { return m_levelResults; }

    // One player record, from the name line to "[player end]" or the end of the file; false when
    // the file ends before the record's first number (a blank last line is no profile). A control
    // system other than 0 to 2 is read as 0, logged.
    bool ReadFromFile(Karvo::KSysScriptTokenizer& tokenizer);
    // The record as ReadFromFile reads it; true. A write failure throws the file's exception.
    bool WriteToFile(Karvo::KSysFile& file) const;

    const Karvo::KSysString& GetName() const { return m_name; }
    int32_t GetDifficulty() const { return m_difficulty; }
    void SetDifficulty(int32_t difficulty) { m_difficulty = difficulty; }
    int32_t GetTotalPoints() const { return m_totalPoints; }

private:
    LevelResult* FindResult(const char* name) const;
    static bool IsLeague(int32_t league) { return league >= 0 && league < kLeagueCount; }

    Karvo::KSysListOf<LevelResult> m_levelResults{10};
    Karvo::KSysString m_name;
    int32_t m_difficulty = 1;
    int32_t m_totalPoints = 0;
    int32_t m_leaguePoints[kLeagueCount] = {};
    int32_t m_leagueFinished[kLeagueCount] = {};
    int32_t m_league = 0;
};

// What every player shares, kept in the first block of the profile file.
struct ProfileSettings
{
    bool seeThrough = true;
    bool layerOption = true;
    bool animatedPortraits = true;
    int32_t cdVolume = 50;
    int32_t masterVolume = 50;
    int32_t controlSystem = 0;
};

// The level about to be played and the points it is worth.
struct CurrentLevelResult
{
    Karvo::KSysString name;
    int32_t score = 0;
};

inline constexpr const char* kProfileFileName = "PlayerProfile.txt";

// The shared settings.
ProfileSettings& GetProfileSettings();
// True when the profile file was read whole. No profile becomes current. A file that is there
// but does not open, or whose reading fails, is kept as it is for this run: what was read of it
// stays in memory only, and SaveProfiles leaves the file alone (logged).
bool LoadProfiles();
// Writes the file anew through a temporary file that replaces it, so that a failure keeps the old
// one; true when at least one profile was written (the settings are written without profiles).
bool SaveProfiles();
// Frees every profile and forgets that the file was kept; true.
bool FreeProfiles();
// Appends a new profile; true.
bool AddProfile(const char* name);
// Deletes the first profile of that name; deleting the current one leaves none current.
void DeleteProfile(const char* name);
// The first profile of that name becomes current and true; otherwise a new profile of that name
// is made current and false. The shared volumes and control system are applied.
bool SelectProfile(const char* name);
bool SetCurrentLevelResult(const char* name, int32_t score);
const CurrentLevelResult& GetCurrentLevelResult();
// The signed-in profile, or none.
PlayerProfile* GetCurrentProfile();
// Every profile, in file order.
const Karvo::KSysListOf<PlayerProfile*>& GetProfiles();
// The settings block, as LoadProfiles reads it and SaveProfiles writes it; true.
bool ReadProfileSettings(Karvo::KSysScriptTokenizer& tokenizer);
bool WriteProfileSettings(Karvo::KSysFile& file);
