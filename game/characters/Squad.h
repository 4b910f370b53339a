#pragma once

#include "Sys/KSysArray.h"

#include <cstdint>

class Character;
class Controller;

// The characters of one team that one machine drives, each with its own controller. The squad
// keeps which character its owner controls and switches it by exchanging controllers, and it is
// where the game events deliver shower orders, returns from the shower and flag news.
class Squad
{
public:
    static constexpr int32_t kReservedCharacters = 6;

    Squad();
    // Frees the array, not the characters and not the controllers.
    virtual ~Squad() = default;
    Squad(const Squad&) = delete;
    Squad& operator=(const Squad&) = delete;

    // Makes the character with the id the current one: the current character's controller (the
    // human one for the local squad) moves to it and its own moves to the one left. Nothing for
    // the current character or an id the squad does not hold.
    virtual void SelectCharacter(int32_t id);
    // Switches to the next team-mate, available or not, and sends the character just left to
    // patrol the module.
    virtual void SelectNext(int32_t module);
    // Each answers true when this squad took the offer (it holds the character). A character
    // sent to the shower walks there under a shower walker; when it was the current one the
    // squad switches to an available team-mate.
    virtual bool SendToShower(int32_t id, bool voluntary);
    virtual bool ReturnFromShower(int32_t id);
    virtual bool OnFlagCaptured(int32_t id) { return HasCharacter(id); }
    // Once every world update.
    virtual void Update() {}
    virtual void OnFlagTaken(int32_t) {}
    virtual void AssignInitialRoles() {}
    // Exchanges the own controllers of the two characters and attaches each to its new one.
    virtual void SwapControllers(Character* a, Character* b);

    // Appends the character with the controller as its own, and attaches the controller to it;
    // the character becomes the current one when asked.
    void AddCharacter(Controller* controller, Character* character, bool makeCurrent);
    bool HasCharacter(int32_t id) const { return IndexOf(id) != -1; }
    // The first index of the character with that id, or -1.
    int32_t IndexOf(int32_t id) const;
    // The character to switch to: the previous one, or when it is covered or on its way to the
    // shower the first available team-mate; with availableOnly none when that is not available.
    // None for a squad of fewer than two.
    Character* FindNextCharacter(bool availableOnly);

    // The workers of the shower orders: the character's index, or -1 when the squad does not
    // hold it. Sending marks the character and, when asked, installs a shower walker as its
    // override controller; returning takes it back and, when asked, deletes the walker and
    // resets the own controller.
    int32_t SendToShower(int32_t id, bool giveWalker, bool voluntary);
    int32_t ReturnFromShower(int32_t id, bool deleteWalker);

    int32_t GetCharacterCount() const { return m_characters.GetSize(); }
    Character* GetCharacterAt(int32_t index) const { return m_characters[index]; }
    Character* GetCurrentCharacter() const { return m_current; }
    Character* GetPreviousCharacter() const { return m_previous; }

    // Neither covered nor on its way to the shower.
    static bool IsAvailable(const Character* character);

private:
    Karvo::KSysArrayOf<Character*> m_characters;
    Character* m_current = nullptr;
    Character* m_previous = nullptr;
};
