/*
 * Keeps one player's level scores and league points and moves them to and from the profile file.
 * RecordLevelResult books the current level's points, CheckLeagueComplete turns a full league into
 * a step up, and SetLeague passes the league on to the Game object. The file holds bare values
 * without keys, so ReadFromFile and WriteToFile must keep the same order. The control system lives
 * in the settings shared by all players, although each record carries a copy of it.
 */
#include "PlayerProfile.h"

#include "ProfileFile.h"
#include "app/match/Game.h"

#include "Sys/KSysFile.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysScriptToken.h"
#include "Sys/KSysScriptTokenizer.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{

constexpr const char* kPlayerEnd = "[player end]";
// Control systems 0 (keyboard), 1 (mouse) and 2 (walk toward the cursor).
constexpr int32_t kControlSystemCount = 3;

// A control system the game has, or system 0 for any other value, logged.
int32_t KnownControlSystem(int32_t system)
{
    if (system >= 0 && system < kControlSystemCount)
    {
        return system;
    }
    Karvo::KSysLog(
        "Unknown control system %d in the player profile file, using control system 0\r\n", system);
    return 0;
}

// Whether a number follows before the file ends: a record without one is no profile.
bool NumberFollows(Karvo::KSysScriptTokenizer& tokenizer)
{
    Karvo::KSysScriptToken token;
    if (tokenizer.NextToken(token) == Karvo::KSysScriptToken::EndOfFile)
    {
        return false;
    }
    // The token was only looked at; it goes back so that the next ReadProfileNumber gets it.
    tokenizer.PushBack(token);
    return true;
}

} // namespace

PlayerProfile::PlayerProfile(const char* name) : m_name(name != nullptr ? name : "")
{
    // These belong to every player, so making a new one changes them for all. The shared control
    // system is left as it is.
    ProfileSettings& settings = GetProfileSettings();
    settings.seeThrough = true;
    settings.layerOption = true;
    settings.animatedPortraits = true;
    settings.cdVolume = 50;
    settings.masterVolume = 50;
}

// Returns a pointer into the list, which is how SetLevelScore writes a score in place. It holds
// only as long as the node does.
LevelResult* PlayerProfile::FindResult(const char* name) const
{
    for (auto* node = m_levelResults.GetHead(); node != nullptr; node = node->next)
    {
        if (std::strcmp(node->value.name.GetText(), name) == 0)
        {
            return &node->value;
        }
    }
    return nullptr;
}

int32_t PlayerProfile::GetLevelScore(const char* name) const
{
    const LevelResult* result = FindResult(name);
    // 0 stands both for a missing result and for one worth 0; RecordLevelResult treats the two
    // alike.
    return result != nullptr ? result->score : 0;
}

bool PlayerProfile::AddLevelResultIfNew(const char* name)
{
    if (FindResult(name) != nullptr)
    {
        return false;
    }
    m_levelResults.AddTail({name, 0, false});
    return true;
}

bool PlayerProfile::SetLevelScore(const char* name, int32_t score)
{
    if (LevelResult* result = FindResult(name))
    {
        result->score = score;
    }
    // An unknown name changes nothing and still gives true, so callers add the result first.
    return true;
}

bool PlayerProfile::RecordLevelResult()
{
    const CurrentLevelResult& current = GetCurrentLevelResult();
    // A score other than 0 means the level was already counted. One recorded with 0, or set back
    // to 0 by ResetLeague, can be counted again.
    if (GetLevelScore(current.name) != 0)
    {
        return false;
    }
    // Appends only when there is no entry yet; a level that was reset keeps its old entry and just
    // gets the score.
    AddLevelResultIfNew(current.name);
    SetLevelScore(current.name, current.score);
    // The sums are taken wide: the counts come from a file.
    if (IsLeague(m_league))
    {
        // The league stops at 50 while the total takes the full score: 45 league points and a
        // level worth 10 give 50, and the total grows by 10.
        m_leaguePoints[m_league] = static_cast<int32_t>(std::clamp<int64_t>(
            int64_t{m_leaguePoints[m_league]} + current.score, INT32_MIN, kLeaguePoints));
    }
    m_totalPoints = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{m_totalPoints} + current.score, INT32_MIN, INT32_MAX));
    return true;
}

int32_t PlayerProfile::CheckLeagueComplete(int32_t& league)
{
    // The finished flag makes each league report once: with 50 points in league 0 the first call
    // returns 1, and asking about league 0 again returns 0.
    if (!IsLeague(league) || m_leaguePoints[league] < kLeaguePoints || m_leagueFinished[league])
    {
        return 0;
    }
    m_leagueFinished[league] = 1;
    // The last league has no successor, so the caller's variable and the current league stay where
    // they are.
    if (league == kLeagueCount - 1)
    {
        return 2;
    }
    league = league + 1;
    SetLeague(league);
    return 1;
}

bool PlayerProfile::SetLeague(int32_t league)
{
    // Out-of-range values are pulled to the nearest league, so 5 becomes 2 and -1 becomes 0.
    m_league = std::clamp(league, 0, kLeagueCount - 1);
    Game::Get()->m_league = m_league;
    return true;
}

int32_t PlayerProfile::GetLeaguePoints(int32_t league) const
{
    return IsLeague(league) ? m_leaguePoints[league] : 0;
}

bool PlayerProfile::IsLeagueComplete(int32_t league) const
{
    return GetLeaguePoints(league) >= kLeaguePoints;
}

bool PlayerProfile::IsLeagueFinished(int32_t league) const
{
    return IsLeague(league) && m_leagueFinished[league] != 0;
}

bool PlayerProfile::ResetLeague(int32_t league)
{
    if (IsLeague(league))
    {
        // Only the points go. The finished flag and the total stay, so filling this league again
        // is not reported by CheckLeagueComplete.
        m_leaguePoints[league] = 0;
    }
    for (auto* node = m_levelResults.GetHead(); node != nullptr; node = node->next)
    {
        node->value.score = 0;
    }
    return true;
}

bool PlayerProfile::ReadFromFile(Karvo::KSysScriptTokenizer& tokenizer)
{
    char line[kProfileLineSize];
    // The order matters: the name line has to be consumed before looking for the number after it.
    if (tokenizer.ReadLine(line, sizeof(line)) < 0 || !NumberFollows(tokenizer))
    {
        return false;
    }
    m_name = line;
    m_difficulty = ReadProfileNumber(tokenizer);
    m_totalPoints = ReadProfileNumber(tokenizer);
    ProfileSettings& settings = GetProfileSettings();
    // Written to the shared settings, so with several records the last one read decides.
    settings.controlSystem = KnownControlSystem(ReadProfileNumber(tokenizer));
    Game::Get()->SetControlSystem(settings.controlSystem);
    // The current league is not in the file but is worked out as the first unfinished one: flags
    // 1, 0, 0 give league 1. The -1 marks that none has been found yet.
    m_league = -1;
    for (int32_t league = 0; league < kLeagueCount; ++league)
    {
        m_leaguePoints[league] = ReadProfileNumber(tokenizer);
        m_leagueFinished[league] = ReadProfileNumber(tokenizer);
        if (m_league < 0 && m_leagueFinished[league] == 0)
        {
            m_league = league;
        }
    }
    // With all three leagues finished none was found, and the player starts at league 0.
    m_league = std::max(m_league, 0);
    // Takes what is left of the last number's line; otherwise that remainder would be read as a
    // level name.
    tokenizer.ReadLine(line, sizeof(line));
    while (tokenizer.ReadLine(line, sizeof(line)) >= 0 && std::strcmp(line, kPlayerEnd) != 0)
    {
        LevelResult result;
        result.name = line;
        result.score = ReadProfileNumber(tokenizer);
        result.flag = ReadProfileNumber(tokenizer) != 0;
        // Again steps past the end of the number line, so that the loop reads the next name or the
        // end mark.
        tokenizer.ReadLine(line, sizeof(line));
        m_levelResults.AddTail(result);
    }
    return true;
}

bool PlayerProfile::WriteToFile(Karvo::KSysFile& file) const
{
    WriteProfileLine(file, m_name);
    WriteProfileNumber(file, m_difficulty);
    WriteProfileNumber(file, m_totalPoints);
    WriteProfileNumber(file, GetProfileSettings().controlSystem);
    for (int32_t league = 0; league < kLeagueCount; ++league)
    {
        WriteProfileNumber(file, m_leaguePoints[league]);
        WriteProfileNumber(file, m_leagueFinished[league]);
    }
    for (auto* node = m_levelResults.GetHead(); node != nullptr; node = node->next)
    {
        WriteProfileLine(file, node->value.name);
        WriteProfileNumber(file, node->value.score);
        WriteProfileNumber(file, node->value.flag ? 1 : 0);
    }
    // Written even without level results, because the reader needs it to tell where the next
    // player's record begins.
    WriteProfileLine(file, kPlayerEnd);
    return true;
}
