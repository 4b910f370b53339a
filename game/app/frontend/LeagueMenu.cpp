/*
 * Runs the league screen from the league held in Game and the points held in the current profile.
 * OnShow rebuilds the whole screen from these two, so the league buttons change the profile and
 * then call OnShow again. A chosen difficulty waits in m_pendingDifficulty until SetDifficulty
 * commits it, either at once or after a confirm button, and the main controls stay disabled while
 * that question is open. Play leads to StartLevel, directly or by way of the team choice, and
 * StartLevel passes control to GameFlow through its state.
 */
#include "LeagueMenu.h"

#include "MenuManager.h"
#include "PlayerProfile.h"
#include "app/flow/GameFlow.h"
#include "app/match/Game.h"

#include "Gui/KGuiListBox.h"
#include "Gui/KGuiManager.h"
#include "Gui/KGuiSliderCtrl.h"

#include <algorithm>
#include <initializer_list>

KSYS_DEFINE_CLASS(LeagueMenu, LevelSelectionMenu)

namespace
{

// The First and Last names bound id ranges that are shown or hidden as a block, so a control given
// an id inside a range joins that block. The range 220 to 223, for instance, also takes in 222,
// which has no name here.
enum Control : int32_t
{
    kLevelList = 203,
    kTitle = 204,
    kPointsList = LevelSelectionMenu::kPointsList,
    kSlider = 206,
    kLeaguePoints = 207,
    kPlay = 208,
    kBack = 209,
    kDifficulty = 210,
    kLeagueDown = 211,
    kLeagueUp = 212,
    kPointsMessage = 213,
    kHard = 215,
    kNormal = 216,
    kEasy = 217,
    kLowerFirst = 220,
    kLowerCancel = 221,
    kLowerConfirm = 223,
    kTeamFirst = 224,
    kTeam2 = 225,
    kTeam1 = 226,
    kTeamLast = 227,
    kRaiseFirst = 228,
    kRaiseConfirm = 230,
    kRaiseCancel = 231,
};

// Ids 203 to 213 are what gets disabled behind a question. The difficulty buttons and the question
// blocks start at 214, outside this range, so they can still be used.
constexpr int32_t kMenuFirst = kLevelList;
constexpr int32_t kMenuLast = kPointsMessage;
constexpr int32_t kAllStar = 2;

struct LeagueTexts
{
    const char* name;
    // In the lowest league this names the training level, because kLeagueDown starts that when
    // there is no league below.
    const char* downLabel;
    const char* upLabel;
    const char* pointsMessage; // follows the points still needed
    // Belongs to the league just entered, not the one finished, so the lowest league has none.
    const char* reachedMessage;
};

// Indexed by league, 0 to 2; the order must match the league numbers.
constexpr LeagueTexts kLeagueTexts[] = {
    {"Amateur", "Training Level", "Pro League",
     " points are required to advance to the Pro League.", ""},
    {"Pro", "Amateur League", "All Star League",
     " points are required to advance to the All Star League.",
     "You have advanced to the professional league."},
    {"All Star", "Pro League", "", " points are required to win the game.",
     "You have advanced to the All Star League."},
};

constexpr const char* kTrainingLevelFile = "Backlot_A.pbl";
constexpr int32_t kTrainingCdTrack = 2;
constexpr const char* kTrainingResult = "Tutorial";

// Takes the league that was finished: 0 and 1 have their own movies, and any other value gets the
// final one.
const char* ExitMovie(int32_t finishedLeague)
{
    switch (finishedLeague)
    {
    case 0:
        return "\\exit_bronze.avi";
    case 1:
        return "\\exit_silver.avi";
    default:
        return "\\exit.avi";
    }
}

// In a network game the league follows the difficulty.
void SetGameDifficulty(int32_t difficulty)
{
    Game* game = Game::Get();
    game->m_difficulty = difficulty;
    if (game->m_networkGame)
    {
        game->m_league = difficulty == 0 ? 0 : difficulty == 1 ? 1 : 2;
    }
}

} // namespace

void LeagueMenu::OnShow()
{
    DaubrixMenu::OnShow();
    if (Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager())
    {
        gui->SetFocus(this);
    }
    Game* game = Game::Get();
    PlayerProfile* profile = GetCurrentProfile();
    if (profile != nullptr)
    {
        // Game takes its difficulty from the profile at each show, so a difficulty set only in
        // Game would be lost here.
        SetGameDifficulty(profile->GetDifficulty());
    }
    if (auto* slider = GetControlOf<Karvo::KGuiSliderCtrl>(kSlider))
    {
        slider->SetPos(0);
    }
    FillLevelList(GetControlOf<Karvo::KGuiListBox>(kLevelList), true);
    for (const int32_t id : {int32_t{kLevelList}, int32_t{kPointsList}})
    {
        if (auto* list = GetControlOf<Karvo::KGuiListBox>(id))
        {
            list->SetTopIndex(0);
        }
    }
    // Keeps the league as it was before the completion check, because the exit movie below is
    // chosen by the league just finished.
    const int32_t shownLeague = game->m_league;
    int32_t league = shownLeague;
    const int32_t result = profile != nullptr ? profile->CheckLeagueComplete(league) : 0;
    // The league indexes kLeagueTexts, so it has to lie within 0 to 2 before that; a league of 3
    // would use the All Star texts.
    league = std::clamp(league, 0, kAllStar);
    const int32_t points = profile != nullptr ? profile->GetLeaguePoints(league) : 0;
    Karvo::KSysString text;
    text.Format("%d", points);
    SetControlText(kLeaguePoints, text);
    const LeagueTexts& texts = kLeagueTexts[league];
    if (result == 1)
    {
        text = texts.reachedMessage;
    }
    else
    {
        // Subtracts in 64 bits so that an extreme score can't overflow.
        const int64_t needed = int64_t{PlayerProfile::kLeaguePoints} - points;
        text.Format("%lld%s", static_cast<long long>(needed), texts.pointsMessage);
    }
    const bool finished = profile != nullptr && profile->IsLeagueComplete(league);
    SetControlText(kTitle, Karvo::KSysString(texts.name) + " League");
    SetControlText(kLeagueDown, texts.downLabel);
    SetControlText(kLeagueUp, texts.upLabel);
    // The way up and the message about missing points exclude each other: a finished league shows
    // the first, an unfinished one the second.
    ShowControl(kLeagueUp, finished);
    SetControlText(kPointsMessage, text);
    ShowControl(kPointsMessage, !finished);
    if (auto* pointsList = GetControlOf<Karvo::KGuiListBox>(kPointsList))
    {
        pointsList->SetCurSel(0);
    }
    // Makes row 0 the level to play without waiting for the player to select it; SelectLevel
    // ignores the call when the table is empty.
    SelectLevel(0);
    // Result 1 plays the movie of the league just finished, so finishing league 0 plays the bronze
    // one; result 2 plays the final movie. The flow is told to come back to this menu, where
    // OnShow runs again.
    if (result == 1 || result == 2)
    {
        MenuManager::Get()->HideCurrent();
        PlayMovieThenMenu(result == 1 ? ExitMovie(shownLeague) : ExitMovie(kAllStar),
                          MenuId::LeagueMenu);
    }
}

void LeagueMenu::OnMenuCommand(int32_t id, int32_t code, int32_t)
{
    // List messages are handled before PlayClick, so moving through a list or pressing Enter in it
    // makes no click.
    if (code == kListEnter)
    {
        Play();
        return;
    }
    if (code == kSelectionChanged)
    {
        SelectionChanged(id);
        return;
    }
    if (code != kClicked)
    {
        return;
    }
    PlayClick();
    Game* game = Game::Get();
    PlayerProfile* profile = GetCurrentProfile();
    switch (id)
    {
    case kPlay:
        Play();
        break;
    case kBack:
        ReturnToMainMenu();
        break;
    case kDifficulty:
        // Opens the difficulty group without control 218; the call that closes the group hides 218
        // as well.
        ShowDifficultyButtons(true, true);
        EnableControls(false, kMenuFirst, kMenuLast);
        break;
    case kLeagueDown:
        if (game->m_league > 0)
        {
            if (profile != nullptr)
            {
                // The profile's league has to change before OnShow rebuilds the screen.
                profile->SetLeague(game->m_league - 1);
            }
            OnShow();
        }
        else
        {
            StartTrainingLevel();
        }
        break;
    case kLeagueUp:
        if (profile != nullptr)
        {
            profile->SetLeague(game->m_league + 1);
        }
        OnShow();
        break;
    case kHard:
    case kNormal:
    case kEasy:
        ShowDifficultyButtons(false, false);
        // Must come before ApplyPendingDifficulty, which disables the same controls again if it
        // has to ask.
        EnableControls(true, kMenuFirst, kMenuLast);
        // The button ids run against the difficulty: 217 - 215 gives 2 for hard, 217 - 216 gives 1
        // for normal, and easy gives 0.
        m_pendingDifficulty = kEasy - id;
        ApplyPendingDifficulty();
        break;
    case kLowerCancel:
        EnableControls(true, kMenuFirst, kMenuLast);
        ShowControls(false, kLowerFirst, kLowerConfirm);
        break;
    case kLowerConfirm:
        if (profile != nullptr)
        {
            // The points are cleared first so that OnShow displays the reset league. OnShow also
            // copies the profile's old difficulty into Game, and SetDifficulty then replaces it
            // with the pending one.
            profile->ResetLeague(game->m_league);
        }
        OnShow();
        SetDifficulty();
        EnableControls(true, kMenuFirst, kMenuLast);
        ShowControls(false, kLowerFirst, kLowerConfirm);
        break;
    case kTeam2:
    case kTeam1:
        // True for button 225, false for 226; it is set before StartLevel hands over to the flow.
        game->m_team2 = id == kTeam2;
        ShowControls(false, kTeamFirst, kTeamLast);
        StartLevel();
        break;
    case kRaiseConfirm:
        // Raising the difficulty keeps the league's points, so nothing is reset here.
        SetDifficulty();
        EnableControls(true, kMenuFirst, kMenuLast);
        ShowControls(false, kRaiseFirst, kRaiseCancel);
        break;
    case kRaiseCancel:
        EnableControls(true, kMenuFirst, kMenuLast);
        ShowControls(false, kRaiseFirst, kRaiseCancel);
        break;
    default:
        break;
    }
}

void LeagueMenu::Play()
{
    const PlayerProfile* profile = GetCurrentProfile();
    // The test is on the last league and not on the one shown, so once that is finished the team
    // is asked for in every league. The level then starts from the team buttons.
    if (profile != nullptr && profile->IsLeagueComplete(kAllStar))
    {
        ShowControls(true, kTeamFirst, kTeamLast);
        return;
    }
    StartLevel();
}

void LeagueMenu::SelectionChanged(int32_t id)
{
    if (id != kLevelList && id != kPointsList)
    {
        return;
    }
    auto* changed = GetControlOf<Karvo::KGuiListBox>(id);
    auto* other = GetControlOf<Karvo::KGuiListBox>(id == kLevelList ? kPointsList : kLevelList);
    if (changed == nullptr)
    {
        return;
    }
    const int32_t selection = changed->GetCurSel();
    // Mirrors the row into the other list only when it differs, so a selection message sent back
    // by that list would stop here and not go round again.
    if (other != nullptr && other->GetCurSel() != selection)
    {
        other->SetTopIndex(changed->GetTopIndex());
        other->SetCurSel(selection);
    }
    SelectLevel(selection);
}

void LeagueMenu::ApplyPendingDifficulty()
{
    const PlayerProfile* profile = GetCurrentProfile();
    const int32_t difficulty = Game::Get()->m_difficulty;
    if (profile != nullptr && profile->IsLeagueComplete(Game::Get()->m_league))
    {
        SetDifficulty();
        return;
    }
    // With a current difficulty of 1, choosing 0 asks about lowering and 2 asks about raising;
    // choosing 1 again matches neither branch and changes nothing.
    if (m_pendingDifficulty < difficulty)
    {
        EnableControls(false, kMenuFirst, kMenuLast);
        ShowControls(true, kLowerFirst, kLowerConfirm);
    }
    else if (m_pendingDifficulty > difficulty)
    {
        EnableControls(false, kMenuFirst, kMenuLast);
        ShowControls(true, kRaiseFirst, kRaiseCancel);
    }
}

void LeagueMenu::SetDifficulty()
{
    // Game and the profile are written together, since OnShow later copies the profile's value
    // back into Game.
    SetGameDifficulty(m_pendingDifficulty);
    if (PlayerProfile* profile = GetCurrentProfile())
    {
        profile->SetDifficulty(m_pendingDifficulty);
    }
}

void LeagueMenu::StartLevel()
{
    if (PlayerProfile* profile = GetCurrentProfile())
    {
        profile->SetLeague(Game::Get()->m_league);
    }
    SetFlowState(GameFlow::StartLevel);
}

void LeagueMenu::StartTrainingLevel()
{
    Game* game = Game::Get();
    // The training level is not chosen from the table, so the fields SelectLevel would set are
    // written here directly, with a result worth 0 points.
    game->m_tutorial = true;
    game->m_levelFileName = kTrainingLevelFile;
    game->m_levelCdTrack = kTrainingCdTrack;
    SetCurrentLevelResult(kTrainingResult, 0);
    SetFlowState(GameFlow::StartLevel);
}

void LeagueMenu::OnKeyDown(uint32_t key, uint32_t, uint32_t)
{
    if (key == kEnterKey)
    {
        // Goes through the click path, so Enter also makes the click sound.
        OnMenuCommand(kPlay, kClicked, 0);
    }
}

void LeagueMenu::OnVScroll(uint32_t, uint32_t, Karvo::KGuiWindow*)
{
    // Both lists follow the one slider, which keeps each level beside its points.
    SyncListToSlider(kSlider, kLevelList);
    SyncListToSlider(kSlider, kPointsList);
}

void LeagueMenu::UpdateElements()
{
    if (Karvo::KGuiWindow* list = GetControl(kLevelList))
    {
        list->Invalidate();
    }
}
