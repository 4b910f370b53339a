#pragma once

#include "characters/ai/AI.h"
#include "world/World.h"

class Shower;

// The temporary controller that takes a character to its team's shower, installed over the
// character's own controller while it walks there and washes. It answers the class queries of
// AI. It walks to the shower's entrance (again whenever the walk ends more than 32 units away),
// waits there while the shower washes another, and reports the showering; the end comes from the
// shower, or from its own update when the shower let go first. A team without a shower has the
// character washed where it stands.
class ShowerAI : public AI
{
public:
    static constexpr int64_t kEntranceReach = 1024; // squared: 32 units

    // Places the character where it fits, finds the entrance and starts the walk there.
    void SetCharacter(Character* character) override;
    // True once the shower is over: the walker has then been deleted by its report.
    bool Update() override;
    // The character is washed: the squad takes the walker away and deletes it.
    void OnFinished() override;

    bool HasStarted() const { return m_started; }
    bool IsWaiting() const { return m_waiting; }
    const World::Position& GetEntrance() const { return m_entrance; }

private:
    Shower* FindShower() const;
    void FindEntrance();
    bool IsShowerBusy() const;
    void StartShowering();

    bool m_started = false;
    bool m_waiting = false;
    bool m_noShower = false;
    World::Position m_entrance{};
};
