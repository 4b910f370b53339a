#pragma once

#include <cstdint>

// The training level's twenty steps: each shows its text and waits for one thing the player's
// character does. It exists only while the training level runs. Still minimal: no text is read
// and no step is shown, so every hook does nothing.
class Tutorial
{
public:
    // Makes the one tutorial (reading its text); Destroy deletes it.
    static void Create();
    static void Destroy();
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

private:
    Tutorial() = default;
};
