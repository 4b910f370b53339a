/*
 * Keeps a list of characters with a current and a previous one, and moves controllers between
 * them. Selecting a character swaps its own controller with that of the current one, so whatever
 * drove the old character goes on to drive the new one. A shower trip lays an override controller
 * over the own one and leaves that link alone, so selection can change meanwhile.
 */
#include "characters/Squad.h"

#include "characters/Character.h"
#include "characters/Controller.h"
#include "characters/ai/ShowerAI.h"

#include "world/World.h"

#include "app/match/Game.h"

Squad::Squad()
{
    m_characters.Grow(kReservedCharacters);
}

void Squad::AddCharacter(Controller* controller, Character* character, bool makeCurrent)
{
    m_characters.Add(character);
    character->SetOwnController(controller);
    controller->SetCharacter(character);
    if (makeCurrent)
    {
        // The old current character becomes the first candidate for FindNextCharacter.
        m_previous = m_current;
        m_current = character;
    }
}

int32_t Squad::IndexOf(int32_t id) const
{
    for (int32_t index = 0; index < m_characters.GetSize(); ++index)
    {
        if (m_characters[index]->GetId() == id)
        {
            return index;
        }
    }
    return -1;
}

bool Squad::IsAvailable(const Character* character)
{
    return character && !character->IsCovered() && !character->IsOnWayToShower();
}

// Selection

Character* Squad::FindNextCharacter(bool availableOnly)
{
    if (m_characters.GetSize() < 2)
    {
        return nullptr;
    }
    // The search stores its candidate in m_previous, so even a call that returns null can change
    // it.
    if (!m_previous)
    {
        for (int32_t index = 0; index < m_characters.GetSize() && !m_previous; ++index)
        {
            if (m_characters[index] != m_current)
            {
                m_previous = m_characters[index];
            }
        }
    }
    // If nobody else is available, m_previous stays as it is and is still returned unless the
    // caller insists on availability.
    if (!IsAvailable(m_previous))
    {
        for (int32_t index = 0; index < m_characters.GetSize(); ++index)
        {
            Character* character = m_characters[index];
            if (character != m_current && IsAvailable(character))
            {
                m_previous = character;
                break;
            }
        }
    }
    if (availableOnly && !IsAvailable(m_previous))
    {
        return nullptr;
    }
    return m_previous;
}

void Squad::SelectCharacter(int32_t id)
{
    if (m_current && m_current->GetId() == id)
    {
        return;
    }
    const int32_t index = IndexOf(id);
    if (index == -1)
    {
        return;
    }
    Character* character = m_characters[index];
    Game* game = Game::Get();
    game->ShowSelectedCharacter(this, id);
    // A squad whose maker could not give it a current character has no controller to hand on:
    // the new one keeps its own.
    if (m_current)
    {
        // The swap needs the old m_current, so it comes before the pointers change.
        SwapControllers(m_current, character);
    }
    m_previous = m_current;
    m_current = character;
    if (game->m_localSquad == this && game->m_world)
    {
        game->m_world->SetCurrentCharacter(m_current);
    }
}

void Squad::SelectNext(int32_t module)
{
    if (m_characters.GetSize() <= 1)
    {
        return;
    }
    Character* next = FindNextCharacter(false);
    if (!next)
    {
        return;
    }
    m_previous = next;
    // This sets m_previous to the character just left, which the next lines rely on.
    SelectCharacter(next->GetId());
    // The character just left now drives on the controller the new one had.
    if (Controller* controller = m_previous ? m_previous->GetOwnController() : nullptr)
    {
        controller->PatrolModule(module);
    }
}

void Squad::SwapControllers(Character* a, Character* b)
{
    // Both are read before either is written, or one would be lost. Each link is then set from
    // both ends, and a missing controller simply passes over as null.
    Controller* controllerOfA = a->GetOwnController();
    Controller* controllerOfB = b->GetOwnController();
    a->SetOwnController(controllerOfB);
    b->SetOwnController(controllerOfA);
    if (controllerOfB)
    {
        controllerOfB->SetCharacter(a);
    }
    if (controllerOfA)
    {
        controllerOfA->SetCharacter(b);
    }
}

// The shower

bool Squad::SendToShower(int32_t id, bool voluntary)
{
    const int32_t index = SendToShower(id, true, voluntary);
    if (index == -1)
    {
        return false;
    }
    if (m_characters[index] == m_current)
    {
        // With nobody available the showering character stays current.
        if (Character* next = FindNextCharacter(true))
        {
            SelectCharacter(next->GetId());
        }
    }
    return true;
}

int32_t Squad::SendToShower(int32_t id, bool giveWalker, bool voluntary)
{
    const int32_t index = IndexOf(id);
    if (index == -1)
    {
        return -1;
    }
    Character* character = m_characters[index];
    character->GoToShower(voluntary);
    if (giveWalker)
    {
        // When no walker can be made, the character is still sent but gets no override controller.
        if (Controller* walker = new (Karvo::KSysPoolPlacement{2}) ShowerAI())
        {
            character->SetOverrideController(walker);
            walker->SetCharacter(character);
        }
    }
    return index;
}

bool Squad::ReturnFromShower(int32_t id)
{
    return ReturnFromShower(id, true) != -1;
}

int32_t Squad::ReturnFromShower(int32_t id, bool deleteWalker)
{
    const int32_t index = IndexOf(id);
    if (index == -1)
    {
        return -1;
    }
    Character* character = m_characters[index];
    character->FinishShower();
    if (deleteWalker)
    {
        Controller* walker = character->GetOverrideController();
        // The character lets go of the walker before it is deleted, so it holds no dangling
        // pointer; deleting null does nothing.
        character->SetOverrideController(nullptr);
        delete walker;
        if (Controller* own = character->GetOwnController())
        {
            // The own controller may have changed hands during the trip, so it is fetched now and
            // starts afresh.
            own->Reset();
        }
    }
    return index;
}
