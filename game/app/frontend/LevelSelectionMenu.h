#pragma once

#include "DaubrixMenu.h"

#include "Sys/KSysArray.h"
#include "Sys/KSysStringArray.h"

namespace Karvo
{
class KGuiListBox;
}

// A menu that offers levels: the level table of the league lists, the list box of their names
// and the choice of the level to play. The league menu and the network host menu derive from it.
class LevelSelectionMenu : public DaubrixMenu
{
    KSYS_DECLARE_CLASS(LevelSelectionMenu)

public:
    // The list of points still to win, beside the league menu's level list.
    static constexpr int32_t kPointsList = 205;

    LevelSelectionMenu() = default;

    // Empties the list box and the table; then the levels of every league without points, or
    // those of the game object's league with them.
    void FillLevelList(Karvo::KGuiListBox* list, bool byLeague);
    // Appends the levels of the named league list (only "LevelNameAmateur.txt" has any) to the
    // table and their names to the list box; with points, the points list shows what each level
    // can still bring the current profile.
    void LoadLevelList(bool withPoints, Karvo::KGuiListBox* list, const char* listName);
    // The level of that row becomes the one to play; nothing for a row the table lacks.
    void SelectLevel(int32_t index);
    // The difficulty buttons, toggled to the game object's difficulty.
    void ShowDifficultyButtons(bool show, bool keep218Hidden);

    int32_t GetLevelCount() const { return m_levelNames.GetSize(); }
    const Karvo::KSysString& GetLevelName(int32_t index) const { return m_levelNames[index]; }
    const Karvo::KSysString& GetLevelFile(int32_t index) const { return m_levelFiles[index]; }
    int32_t GetLevelPoints(int32_t index) const { return m_levelPoints[index]; }

private:
    Karvo::KSysStringArray m_levelNames;
    Karvo::KSysStringArray m_levelFiles;
    Karvo::KSysArrayOf<int32_t> m_levelPoints;
    Karvo::KSysArrayOf<int32_t> m_levelCdTracks;
};
