#include "RulesMenu.h"

#include "app/flow/GameFlow.h"

KSYS_DEFINE_CLASS(RulesMenu, DaubrixMenu)

namespace
{

constexpr int32_t kBack = 202;

} // namespace

void RulesMenu::OnMenuCommand(int32_t id, int32_t code, int32_t)
{
    // Every command of this menu keeps the menus active.
    SetFlowState(GameFlow::MenuActive);
    if (code != kClicked)
    {
        return;
    }
    PlayClick();
    if (id == kBack)
    {
        ReturnToMainMenu();
    }
}
