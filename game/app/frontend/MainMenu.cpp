/*
 * Turns clicks on the start screen into menu changes and flow states, and drifts the clouds across
 * it. OnMenuCommand either shows and hides runs of controls inside this menu or hands over to
 * MenuManager and sets a flow state. The host-dropped flag and the cloud rectangles are file
 * statics, so they outlast a menu window that is destroyed and made again. OnShow uses up the
 * flag, while UpdateElements first captures the cloud places and moves them from then on.
 */
#include "MainMenu.h"

#include "MenuManager.h"
#include "app/flow/AppClock.h"
#include "app/flow/GameFlow.h"

#include "Gui/KGuiManager.h"
#include "Sys/KSysLog.h"

KSYS_DEFINE_CLASS(MainMenu, DaubrixMenu)

namespace
{

// The ids lie in runs because ShowControls and EnableControls take a first and a last id. Hiding
// 120 to 137 therefore clears the confirmation, the notice, the last page and the buttons in one
// call.
enum Control : int32_t
{
    kQuitConfirmFirst = 120,
    kQuitCancel = 121,
    kQuitConfirm = 122,
    kQuitConfirmLast = 124,
    kNoticeFirst = 125,
    kNoticeClose = 126,
    kNoticeLast = 127,
    kLastPageFirst = 128,
    kLastPageLast = 130,
    kNetwork = 131,
    kSignIn = 132,
    kQuit = 133,
    kAbout = 134,
    kRules = 135,
    kOptions = 136,
    kGameMovie = 137,
    kFirstCloud = 138,
    kFarewellFirst = 366,
    kFarewellLast = 374,
    kButtonsMarker = 375,
};

constexpr const char* kGameMovieName = "\\SmudgeonGame.avi";
constexpr int32_t kScreenWidth = 640;
// Pixels per step, negative for a drift to the left: -2 every 33 ms is about 60 pixels a second.
constexpr int32_t kCloudSpeeds[MainMenu::kCloudCount] = {-2, -1, -2, -1, -2, -1};

bool s_hostDroppedNotice = false;

struct Clouds
{
    Karvo::KGfxRect rects[MainMenu::kCloudCount] = {};
    bool capture = true;
};

Clouds s_clouds;

} // namespace

void MainMenu::OnMenuCommand(int32_t id, int32_t code, int32_t)
{
    if (code != kClicked)
    {
        return;
    }
    PlayClick();
    MenuManager* menus = MenuManager::Get();
    switch (id)
    {
    case kQuitCancel:
        ShowControls(false, kQuitConfirmFirst, kQuitConfirmLast);
        EnableControls(true, kNetwork, kGameMovie);
        ShowControl(kButtonsMarker, true);
        break;
    case kQuitConfirm:
        SetFlowState(GameFlow::Farewell);
        ShowFarewell();
        break;
    case kNoticeClose:
        ShowControls(false, kNoticeFirst, kNoticeLast);
        break;
    case kNetwork:
        SetOptionsInGame(true);
        menus->ShowMenu(MenuId::NetworkMenu);
        SetFlowState(GameFlow::MenuNetwork);
        break;
    case kSignIn:
        SetOptionsInGame(true);
        menus->ShowMenu(MenuId::SignInMenu);
        SetFlowState(GameFlow::MenuActive);
        break;
    case kQuit:
        ShowControls(true, kQuitConfirmFirst, kQuitConfirmLast);
        // The buttons are disabled while the question is up, so no other menu can be opened behind
        // it; kQuitCancel enables the same run again.
        EnableControls(false, kNetwork, kGameMovie);
        ShowControl(kButtonsMarker, true);
        break;
    case kAbout:
        menus->ShowMenu(MenuId::AboutMenu);
        SetFlowState(GameFlow::MenuActive);
        break;
    case kRules:
        menus->ShowMenu(MenuId::RulesMenu);
        SetFlowState(GameFlow::MenuActive);
        break;
    case kOptions:
        // Must come before ShowMenu, which calls OptionsMenu::OnShow at once: false there selects
        // the mode with the back button.
        SetOptionsInGame(false);
        menus->ShowMenu(MenuId::OptionsMenu);
        SetFlowState(GameFlow::MenuOptions);
        break;
    case kGameMovie:
        menus->HideCurrent();
        PlayMovieThenMenu(kGameMovieName, MenuId::MainMenu);
        break;
    default:
        break;
    }
}

void MainMenu::OnShow()
{
    if (s_hostDroppedNotice)
    {
        // Cleared as it is used, so the next visit does not repeat the notice.
        s_hostDroppedNotice = false;
        ShowControls(true, kNoticeFirst, kNoticeLast);
    }
}

void MainMenu::UpdateElements()
{
    const uint32_t now = GetSystemTime();
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x20 it is 48,
    // so a step is due.
    if (now - m_showTime < kCloudStepTime)
    {
        return;
    }
    // Taking the present time, not the old time plus 33, means a late call makes one step and does
    // not catch up on missed ones.
    m_showTime = now;
    Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager();
    for (int32_t cloud = 0; cloud < kCloudCount; ++cloud)
    {
        Karvo::KGuiWindow* control = GetControl(kFirstCloud + cloud);
        if (control == nullptr || gui == nullptr)
        {
            Karvo::KSysLog("Got missing cloud\r\n");
            continue;
        }
        gui->ShowWindow(control, 1);
        Karvo::KGfxRect& rect = s_clouds.rects[cloud];
        // The capturing pass only stores where the window stands; movement begins with the next
        // step.
        if (s_clouds.capture)
        {
            control->GetWindowRect(rect);
            continue;
        }
        if (rect.right >= 0)
        {
            rect.left += kCloudSpeeds[cloud];
            rect.right += kCloudSpeeds[cloud];
        }
        else
        {
            // The width comes from the old edges, so right must be set before left is overwritten.
            // A cloud at -101 to -1 is 100 wide and re-enters at 640 to 740.
            rect.right = rect.right - rect.left + kScreenWidth;
            rect.left = kScreenWidth;
        }
        gui->MoveWindow(control, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, true);
    }
    // Cleared after the loop, so that one whole pass captures.
    s_clouds.capture = false;
}

void MainMenu::ShowFarewell()
{
    ShowControls(false, kQuitConfirmFirst, kGameMovie);
    ShowControls(true, kFarewellFirst, kFarewellLast);
}

void MainMenu::HideFarewell()
{
    ShowControls(false, kFarewellFirst, kFarewellLast);
    ShowControls(true, kLastPageFirst, kLastPageLast);
}

void MainMenu::SetHostDroppedNotice(bool on)
{
    s_hostDroppedNotice = on;
}

bool MainMenu::GetHostDroppedNotice()
{
    return s_hostDroppedNotice;
}

const Karvo::KGfxRect& MainMenu::GetCloudRect(int32_t cloud)
{
    // The index is not checked: it must be 0 to kCloudCount - 1.
    return s_clouds.rects[cloud];
}

void MainMenu::ResetClouds()
{
    s_clouds = Clouds();
}
