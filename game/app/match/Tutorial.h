#pragma once

#include <cstdint>

class Character;

// The training level's twenty steps: each shows its text and waits for one thing the player's
// character does. It exists only while the training level runs. Still minimal: no text is read
// and no step is shown, so every hook does nothing.
class Tutorial
{
public:
    // Makes the one tutorial (reading its text); Destroy deletes it.
    static void Create();
    static void Destroy();
    // Makes the given tutorial the one tutorial in place of the old one, which is deleted.
    static void Adopt(Tutorial* tutorial);
    // The tutorial, or null outside the training level.
    static Tutorial* Get();
    // The player opened or closed the overhead view.
    void OnOverheadViewOpened() {}
    void OnOverheadViewClosed() {}

    virtual ~Tutorial() = default;

    // A character read an action of that type from its queue.
    void OnCharacterEvent(int32_t characterId, int32_t actionType);
    // The player selected a character, or switched to the next one.
    void OnCharacterSelected(int32_t characterId);
    void OnNextCharacter();
    // Once every world update while the match runs.
    void Update() {}

    // What the character did with a refill, a powerup or a flag.
    virtual void OnPaintPickedUp(Character* character);
    virtual void OnSoapPickedUp(Character* character);
    virtual void OnPowerupPickedUp(Character* character);
    virtual void OnFlagCaptured(Character* character);
    virtual void OnOwnFlagReturned(Character* character);
    virtual void OnEnemyFlagTaken(Character* character);

protected:
    Tutorial() = default;
};
