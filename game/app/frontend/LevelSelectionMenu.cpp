/*
 * Keeps the offered levels in four parallel arrays, where one index stands for the same level in
 * each. FillLevelList empties them and has LoadLevelList append the built-in levels, adding the
 * names to the list box in the same order, so a list row can serve as a table index. SelectLevel
 * then copies one row into Game as the level to play, which needs a filled table.
 */
#include "LevelSelectionMenu.h"

#include "PlayerProfile.h"
#include "app/match/Game.h"

#include "Gui/KGuiListBox.h"

#include <cstring>
#include <iterator>

KSYS_DEFINE_CLASS(LevelSelectionMenu, DaubrixMenu)

namespace
{

struct BuiltInLevel
{
    const char* name;
    const char* file;
    int32_t points;
    int32_t cdTrack;
};

constexpr const char* kAmateurList = "LevelNameAmateur.txt";
// The league lists by league; only the Amateur one has levels, and they are built in.
constexpr const char* kLeagueLists[] = {kAmateurList, "LevelNamePro.txt", "LevelNameAllStar.txt"};

constexpr BuiltInLevel kAmateurLevels[] = {
    {"Snack Bar", "Backlot_A.pbl", 2, 2},
    {"Stagehand", "Backlot_AB1.pbl", 3, 2},
    {"Grip-it", "Backlot_AB2.pbl", 4, 2},
};

// The difficulty group: 215 difficulty 2, 216 difficulty 1, 217 difficulty 0.
constexpr int32_t kDifficultyGroup[] = {214, 215, 216, 217, 219};
constexpr int32_t kHiddenDifficultyControl = 218;
constexpr int32_t kHardButton = 215;

} // namespace

void LevelSelectionMenu::FillLevelList(Karvo::KGuiListBox* list, bool byLeague)
{
    if (list != nullptr)
    {
        list->ResetContent();
    }
    m_levelNames.RemoveAll();
    m_levelFiles.RemoveAll();
    m_levelPoints.RemoveAll();
    m_levelCdTracks.RemoveAll();
    if (!byLeague)
    {
        for (const char* listName : kLeagueLists)
        {
            LoadLevelList(false, list, listName);
        }
        return;
    }
    const int32_t league = Game::Get()->m_league;
    // A league outside 0 to 2 has no list, and the table then stays empty.
    if (league >= 0 && league < static_cast<int32_t>(std::size(kLeagueLists)))
    {
        LoadLevelList(true, list, kLeagueLists[league]);
    }
}

void LevelSelectionMenu::LoadLevelList(bool withPoints, Karvo::KGuiListBox* list,
                                       const char* listName)
{
    if (std::strcmp(listName, kAmateurList) != 0)
    {
        return;
    }
    for (const BuiltInLevel& level : kAmateurLevels)
    {
        m_levelNames.Add(level.name);
        m_levelFiles.Add(level.file);
        m_levelPoints.Add(level.points);
        m_levelCdTracks.Add(level.cdTrack);
        if (list != nullptr)
        {
            list->AddString(level.name);
        }
    }
    if (!withPoints)
    {
        return;
    }
    auto* points = GetControlOf<Karvo::KGuiListBox>(kPointsList);
    if (points == nullptr)
    {
        return;
    }
    // The loop below covers the whole table and not just the levels added above, so the old rows
    // have to go first.
    points->ResetContent();
    const PlayerProfile* profile = GetCurrentProfile();
    for (int32_t index = 0; index < m_levelNames.GetSize(); ++index)
    {
        // Shows what is left to win: a level worth 4 points with 1 already won shows 3, and
        // without a profile it shows the full 4.
        const int64_t won = profile != nullptr ? profile->GetLevelScore(m_levelNames[index]) : 0;
        Karvo::KSysString text;
        text.Format("%lld", static_cast<long long>(m_levelPoints[index] - won));
        points->AddString(text);
    }
}

void LevelSelectionMenu::SelectLevel(int32_t index)
{
    // Also catches a negative row, and leaves the earlier choice in Game as it was.
    if (index < 0 || index >= m_levelNames.GetSize())
    {
        return;
    }
    Game* game = Game::Get();
    game->m_levelFileName = m_levelFiles[index];
    game->m_levelCdTrack = m_levelCdTracks[index];
    SetCurrentLevelResult(m_levelNames[index], m_levelPoints[index]);
}

void LevelSelectionMenu::ShowDifficultyButtons(bool show, bool keep218Hidden)
{
    for (const int32_t id : kDifficultyGroup)
    {
        ShowControl(id, show);
    }
    if (!keep218Hidden)
    {
        ShowControl(kHiddenDifficultyControl, show);
    }
    const int32_t difficulty = Game::Get()->m_difficulty;
    for (int32_t level = 2; level >= 0; --level)
    {
        // Turns the difficulty into its button: 2 gives 215, 1 gives 216 and 0 gives 217. At most
        // one is on, and the toggles are set even when the group is being hidden.
        SetToggle(kHardButton + 2 - level, difficulty == level);
    }
}
