/*
 * Turns GUI commands into OnMenuCommand calls and gives the derived menus helpers that find, fill,
 * show and enable controls by id. Lookups go through GetControl, and GetControlOf adds a class
 * check, so a helper skips a control that is absent or of another class. The help topic, its file
 * name, the credits title and the options flag are statics of this file: all menus share them, and
 * they outlive any one menu. A menu hands control on by writing the fields of GameFlow, with the
 * state as the signal for what comes next.
 */
#include "DaubrixMenu.h"

#include "MenuManager.h"
#include "app/flow/AppClock.h"
#include "app/flow/GameFlow.h"
#include "app/sound/GameSoundManager.h"

#include "Gui/KGuiButton.h"
#include "Gui/KGuiEdit.h"
#include "Gui/KGuiListBox.h"
#include "Gui/KGuiManager.h"
#include "Gui/KGuiSliderCtrl.h"
#include "Gui/KGuiStaticText.h"
#include "Gui/KGuiTextButton.h"

#include <algorithm>

KSYS_DEFINE_CLASS(DaubrixMenu, Karvo::KGuiDialog)

namespace
{

Karvo::KSysString s_helpTopic;
Karvo::KSysString s_helpFileName;
Karvo::KSysString s_creditsTitle;
bool s_optionsInGame = true;

} // namespace

Karvo::KGuiResult DaubrixMenu::OnCommand(Karvo::KGuiWParam wParam, Karvo::KGuiLParam)
{
    OnMenuCommand(static_cast<int32_t>(Karvo::KGuiLowWord(wParam)),
                  static_cast<int32_t>(Karvo::KGuiHighWord(wParam)), 0);
    return 1;
}

void DaubrixMenu::OnKeyDown(uint32_t, uint32_t, uint32_t) {}

void DaubrixMenu::OnVScroll(uint32_t, uint32_t, Karvo::KGuiWindow*) {}

void DaubrixMenu::OnMenuCommand(int32_t, int32_t, int32_t) {}

void DaubrixMenu::OnShow()
{
    m_showTime = GetSystemTime();
}

bool DaubrixMenu::ShowHelp(const char* topic)
{
    s_helpTopic = topic;
    // Works on a copy, so the stored topic keeps its spaces: the topic "Long Game" gives the file
    // name "LongGameRules.txt".
    Karvo::KSysString fileName = topic;
    fileName.Remove(' ');
    s_helpFileName = fileName + "Rules.txt";
    return true;
}

bool DaubrixMenu::SetCreditsTitle(const char* title)
{
    s_creditsTitle = title;
    return true;
}

bool DaubrixMenu::SetOptionsInGame(bool inGame)
{
    s_optionsInGame = inGame;
    return true;
}

bool DaubrixMenu::GetOptionsInGame()
{
    return s_optionsInGame;
}

const Karvo::KSysString& DaubrixMenu::GetHelpTopic()
{
    return s_helpTopic;
}

const Karvo::KSysString& DaubrixMenu::GetHelpFileName()
{
    return s_helpFileName;
}

const Karvo::KSysString& DaubrixMenu::GetCreditsTitle()
{
    return s_creditsTitle;
}

bool DaubrixMenu::SliderRatio(int32_t sliderId, double& ratio, int32_t& position) const
{
    auto* slider = GetControlOf<Karvo::KGuiSliderCtrl>(sliderId);
    if (slider == nullptr)
    {
        return false;
    }
    const int32_t range = slider->GetRangeMax() - slider->GetRangeMin();
    // Without a range the division below would give infinity or NaN, which the callers would then
    // cast to an integer.
    if (range == 0)
    {
        return false;
    }
    position = slider->GetPos();
    ratio = static_cast<double>(position) / range;
    return true;
}

bool DaubrixMenu::SyncListToSlider(int32_t sliderId, int32_t listId)
{
    auto* list = GetControlOf<Karvo::KGuiListBox>(listId);
    double ratio = 0.0;
    int32_t position = 0;
    // SliderRatio comes last because it fills ratio and position, and the item height is tested
    // because it divides below. When a check fails the list stays where it is.
    if (list == nullptr || list->GetItemHeight() <= 0 || !SliderRatio(sliderId, ratio, position))
    {
        return true;
    }
    Karvo::KGfxRect client;
    list->GetClientRect(client);
    const double visibleRows =
        static_cast<double>(client.bottom - client.top) / list->GetItemHeight();
    // The rows that don't fit, scaled by the ratio. With 20 items and 10.5 visible rows, position
    // 50 of 100 gives 4.75, so row 4 is on top.
    double top = (list->GetCount() - visibleRows) * ratio;
    // At position 100 the cast below would drop the fraction and leave the last row partly cut
    // off: in the same example 9.5 becomes 10.5, so row 10 is on top and not row 9.
    if (position == 100)
    {
        top += 1.0;
    }
    list->SetTopIndex(static_cast<int32_t>(top));
    return true;
}

bool DaubrixMenu::SyncTextToSlider(int32_t sliderId, int32_t textId)
{
    auto* text = GetControlOf<Karvo::KGuiStaticText>(textId);
    double ratio = 0.0;
    int32_t position = 0;
    if (text == nullptr || !SliderRatio(sliderId, ratio, position))
    {
        return true;
    }
    const int32_t lines = text->GetLineCount();
    const int32_t hidden = lines - std::min(lines, text->GetVisibleLineCount());
    text->SetTopLine(static_cast<int32_t>(hidden * ratio));
    return true;
}

void DaubrixMenu::EnableControls(bool enable, int32_t first, int32_t last)
{
    Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager();
    // Walks the children and not the ids, so gaps in the range do no harm and several children
    // with the same id are all reached.
    for (Karvo::KGuiWindow* child = GetFirstChild(); child != nullptr && gui != nullptr;
         child = child->GetNextSibling())
    {
        if (child->GetId() >= first && child->GetId() <= last)
        {
            gui->EnableWindow(child, enable);
        }
    }
}

void DaubrixMenu::ShowControls(bool show, int32_t first, int32_t last)
{
    Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager();
    for (Karvo::KGuiWindow* child = GetFirstChild(); child != nullptr && gui != nullptr;
         child = child->GetNextSibling())
    {
        if (child->GetId() >= first && child->GetId() <= last)
        {
            gui->ShowWindow(child, show ? 1 : 0);
        }
    }
}

Karvo::KGuiWindow* DaubrixMenu::GetControl(int32_t id) const
{
    for (Karvo::KGuiWindow* child = GetFirstChild(); child != nullptr;
         child = child->GetNextSibling())
    {
        // The first child with the id wins when several share it.
        if (child->GetId() == id)
        {
            return child;
        }
    }
    return nullptr;
}

void DaubrixMenu::SetControlText(int32_t id, const char* text) const
{
    // The id is looked up again for each class in turn; a control of none of the three keeps its
    // text.
    if (auto* label = GetControlOf<Karvo::KGuiStaticText>(id))
    {
        label->SetText(text);
    }
    else if (auto* button = GetControlOf<Karvo::KGuiTextButton>(id))
    {
        button->SetText(text);
    }
    else if (auto* edit = GetControlOf<Karvo::KGuiEdit>(id))
    {
        edit->SetText(text);
    }
}

Karvo::KSysString DaubrixMenu::GetEditText(int32_t id) const
{
    Karvo::KSysString text;
    if (auto* edit = GetControlOf<Karvo::KGuiEdit>(id))
    {
        edit->GetText(text);
    }
    // A one-line edit keeps a line feed with its text (and holds only it when empty), before or
    // after what was typed; a name never holds a line end.
    text.Remove('\n');
    text.Remove('\r');
    return text;
}

void DaubrixMenu::SetToggle(int32_t id, bool on) const
{
    if (auto* button = GetControlOf<Karvo::KGuiButton>(id))
    {
        button->SetToggleState(on);
    }
}

void DaubrixMenu::ShowControl(int32_t id, bool show) const
{
    Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager();
    Karvo::KGuiWindow* control = GetControl(id);
    if (gui != nullptr && control != nullptr)
    {
        gui->ShowWindow(control, show ? 1 : 0);
    }
}

void DaubrixMenu::SetFlowState(int32_t state)
{
    if (GameFlow* flow = GameFlow::Get())
    {
        flow->m_state = state;
    }
}

void DaubrixMenu::ReturnToMainMenu()
{
    MenuManager::Get()->ShowMenu(MenuId::MainMenu);
    SetFlowState(GameFlow::MenuActive);
}

void DaubrixMenu::PlayMovieThenMenu(const char* movie, int32_t nextMenu)
{
    if (GameFlow* flow = GameFlow::Get())
    {
        // The movie and the menu that follows it are stored before the state, so they are in place
        // once the state asks for a movie.
        flow->m_movieName = movie;
        flow->m_nextMenu = nextMenu;
        flow->m_state = GameFlow::StartMovie;
    }
}

void DaubrixMenu::PlayClick()
{
    GameSoundManager::PlaySample(GameSoundManager::kMenuClickSample, false, 0, 0, false);
}
