#pragma once

#include "LevelSelectionMenu.h"

// The single player's league menu: the current league with its points, its levels with the
// points each can still bring, changing league, the difficulty (a change that costs points or
// makes the game harder asks first), the team choice once the last league is finished, and the
// training level.
class LeagueMenu : public LevelSelectionMenu
{
    KSYS_DECLARE_CLASS(LeagueMenu)

public:
    // Enter plays.
    static constexpr uint32_t kEnterKey = 28;

    LeagueMenu() = default;

    void OnMenuCommand(int32_t id, int32_t code, int32_t extra) override;
    // Fills the lists for the game object's league; a league finished since the last show plays
    // its exit movie and comes back in the next league.
    void OnShow() override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnVScroll(uint32_t code, uint32_t position, Karvo::KGuiWindow* scroll) override;
    // The level list is repainted every frame.
    void UpdateElements() override;

    int32_t GetPendingDifficulty() const { return m_pendingDifficulty; }

private:
    void Play();
    void SelectionChanged(int32_t id);
    // A lower difficulty in an unfinished league asks whether to lose the league's points, a
    // higher one whether to go on; in a finished league the change is made at once.
    void ApplyPendingDifficulty();
    void SetDifficulty();
    void StartLevel();
    void StartTrainingLevel();

    int32_t m_pendingDifficulty = 1;
};
