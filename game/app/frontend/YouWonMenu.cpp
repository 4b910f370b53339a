/*
 * Fills the results screen from what the Game object recorded at the end of the match, then
 * reports the click on the continue button as a flow state. Showing the menu only reads those
 * records.
 */
#include "YouWonMenu.h"

#include "app/flow/GameFlow.h"
#include "app/match/Game.h"

#include <algorithm>

KSYS_DEFINE_CLASS(YouWonMenu, DaubrixMenu)

namespace
{

enum Control : int32_t
{
    kTeam1Won = 335,
    kTeam1Lost = 336,
    kTeam2Won = 337,
    kTeam2Lost = 338,
    kTitle = 339,
    kContinue = 340,
    // Four per character id: captures, times covered, shots, accuracy.
    kFirstStatistic = 341,
};

constexpr int32_t kCharacterCount = 6;

} // namespace

void YouWonMenu::OnShow()
{
    DaubrixMenu::OnShow();
    const Game* game = Game::Get();
    const bool won = game->m_matchResult == Game::Won;
    SetControlText(kTitle, won ? "You Won!" : "You Lost!");
    const int32_t picture = game->m_localTeamAtEnd == 1 ? (won ? kTeam1Won : kTeam1Lost)
                                                        : (won ? kTeam2Won : kTeam2Lost);
    // All four pictures, 335 to 338, are hidden first, so one left from an earlier match cannot
    // stay beside the new one.
    ShowControls(false, kTeam1Won, kTeam2Lost);
    ShowControl(picture, true);
    // With fewer than six records, the remaining characters' controls are left untouched.
    const int32_t count = std::min(kCharacterCount, game->m_statistics.GetSize());
    for (int32_t character = 0; character < count; ++character)
    {
        const Game::Statistics& record = game->m_statistics[character];
        // Follows the order of the controls, not of the struct, where accuracy comes before shots.
        const int32_t values[] = {record.captures, record.timesCovered, record.shots,
                                  record.accuracy};
        for (int32_t column = 0; column < 4; ++column)
        {
            Karvo::KSysString text;
            text.Format("%d", values[column]);
            // Character 2's accuracy, column 3, goes to control 341 + 8 + 3 = 352.
            SetControlText(kFirstStatistic + 4 * character + column, text);
        }
    }
}

void YouWonMenu::OnMenuCommand(int32_t id, int32_t code, int32_t)
{
    if (code != kClicked)
    {
        return;
    }
    PlayClick();
    if (id == kContinue)
    {
        SetFlowState(GameFlow::ResultsClosed);
    }
}
