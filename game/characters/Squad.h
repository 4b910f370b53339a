#pragma once

#include "Sys/KSysArray.h"

#include <cstdint>

class Character;
class Controller;

// The characters of one team that one machine drives, each with its own controller; where the
// game events deliver shower orders, returns from the shower and flag news. Still minimal: it
// holds its characters and their controllers but selects, switches and showers nobody yet, so
// it takes no shower offer.
class Squad
{
public:
    static constexpr int32_t kReservedCharacters = 6;

    Squad();
    // Frees the array, not the characters and not the controllers.
    virtual ~Squad() = default;
    Squad(const Squad&) = delete;
    Squad& operator=(const Squad&) = delete;

    // Each answers true when this squad took the offer (it holds the character).
    virtual bool SendToShower(int32_t, bool) { return false; }
    virtual bool ReturnFromShower(int32_t) { return false; }
    virtual bool OnFlagCaptured(int32_t id) { return HasCharacter(id); }
    // Once every world update.
    virtual void Update() {}
    virtual void OnFlagTaken(int32_t) {}
    virtual void AssignInitialRoles() {}

    // Appends the character with the controller as its own, and attaches the controller to it;
    // the character becomes the current one when asked.
    void AddCharacter(Controller* controller, Character* character, bool makeCurrent);
    bool HasCharacter(int32_t id) const { return IndexOf(id) != -1; }
    // The first index of the character with that id, or -1.
    int32_t IndexOf(int32_t id) const;

    int32_t GetCharacterCount() const { return m_characters.GetSize(); }
    Character* GetCharacterAt(int32_t index) const { return m_characters[index]; }
    Character* GetCurrentCharacter() const { return m_current; }
    Character* GetPreviousCharacter() const { return m_previous; }

private:
    Karvo::KSysArrayOf<Character*> m_characters;
    Character* m_current = nullptr;
    Character* m_previous = nullptr;
};
