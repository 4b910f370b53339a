#include "characters/Squad.h"

#include "characters/Character.h"
#include "characters/Controller.h"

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
