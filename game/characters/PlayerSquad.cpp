/*
 * Makes the base selection first, then tells any tutorial; a successful SelectNext gives both
 * notices, since the base calls SelectCharacter virtually.
 */
#include "characters/PlayerSquad.h"

#include "app/match/Tutorial.h"

void PlayerSquad::SelectCharacter(int32_t id)
{
    Squad::SelectCharacter(id);
    if (Tutorial* tutorial = Tutorial::Get())
    {
        tutorial->OnCharacterSelected(id);
    }
}

void PlayerSquad::SelectNext(int32_t module)
{
    Squad::SelectNext(module);
    if (Tutorial* tutorial = Tutorial::Get())
    {
        tutorial->OnNextCharacter();
    }
}
