/*
 * Owns the single tutorial and hands out a plain pointer to it; the event hooks are empty. Create
 * and Adopt both delete the previous tutorial, so pointers from Get must not be kept across them.
 */
#include "app/match/Tutorial.h"

namespace
{

Tutorial* s_tutorial = nullptr;

} // namespace

void Tutorial::Create()
{
    Destroy();
    s_tutorial = new Tutorial();
}

void Tutorial::Destroy()
{
    delete s_tutorial;
    s_tutorial = nullptr;
}

void Tutorial::Adopt(Tutorial* tutorial)
{
    // Adopting the current tutorial again must change nothing, or it would be deleted and then
    // kept.
    if (tutorial != s_tutorial)
    {
        Destroy();
        s_tutorial = tutorial;
    }
}

Tutorial* Tutorial::Get()
{
    return s_tutorial;
}

void Tutorial::OnCharacterEvent(int32_t, int32_t) {}

void Tutorial::OnCharacterSelected(int32_t) {}

void Tutorial::OnNextCharacter() {}

void Tutorial::OnPaintPickedUp(Character*) {}

void Tutorial::OnSoapPickedUp(Character*) {}

void Tutorial::OnPowerupPickedUp(Character*) {}

void Tutorial::OnFlagCaptured(Character*) {}

void Tutorial::OnOwnFlagReturned(Character*) {}

void Tutorial::OnEnemyFlagTaken(Character*) {}
