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

Tutorial* Tutorial::Get()
{
    return s_tutorial;
}

void Tutorial::OnCharacterEvent(int32_t, int32_t) {}

void Tutorial::OnCharacterSelected(int32_t) {}

void Tutorial::OnNextCharacter() {}
