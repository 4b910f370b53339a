/*
 * Handles touches of the training flag by passing each outcome to the matching tutorial handler.
 */
#include "world/objects/TutorialFlag.h"

#include "app/match/Tutorial.h"

KSYS_DEFINE_CLASS(TutorialFlag, Flag)

void TutorialFlag::PickedUpByCharacter(Character* character)
{
    // Runs before the tutorial test, so the touch is reported even without a tutorial.
    const TouchEvent event = ReportTouch(character);
    Tutorial* tutorial = Tutorial::Get();
    if (!tutorial)
    {
        return;
    }
    switch (event)
    {
    case TouchEvent::Captured:
        tutorial->OnFlagCaptured(character);
        break;
    case TouchEvent::Returned:
        tutorial->OnOwnFlagReturned(character);
        break;
    case TouchEvent::Taken:
        tutorial->OnEnemyFlagTaken(character);
        break;
    case TouchEvent::None:
        break;
    }
}

void TutorialFlag::Step(int32_t, int32_t, int32_t, int32_t) {}
