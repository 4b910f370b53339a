/*
 * Turns a menu id into a window built from a class record and a dialog description, and keeps
 * track of the one menu being shown. ShowMenu hides the current menu, looks for an existing window
 * of the wanted id, builds one if there is none, and then raises, enables and shows it. Existing
 * menus are found through the GUI root window, not through a list kept here. The current pointer
 * therefore has to be cleared whenever its menu is destroyed.
 */
#include "MenuManager.h"

#include "AboutMenu.h"
#include "CreditMenu.h"
#include "HostJoinMenu.h"
#include "HostMenu.h"
#include "HostWaitingMenu.h"
#include "JoinLobbyMenu.h"
#include "JoinMenu.h"
#include "LeagueMenu.h"
#include "MainMenu.h"
#include "NetworkMenu.h"
#include "OptionsMenu.h"
#include "OrlaventCreditButtonMenu.h"
#include "RuleMenu.h"
#include "RulesMenu.h"
#include "SetControlMenu.h"
#include "SignInMenu.h"
#include "YouWonMenu.h"
#include "app/flow/DialogDescriptions.h"

#include "Gfx/KGfxDefaultFactory.h"
#include "Gui/KGuiManager.h"
#include "Sys/KSysLog.h"

#include <iterator>

namespace
{

struct MenuRecord
{
    const Karvo::KSysClassRecord* record;
    const char* description;
};

// By menu id, from MenuId::First on.
const MenuRecord kMenus[] = {
    {KSYS_CLASS(MainMenu), "mainmenu"},
    {KSYS_CLASS(NetworkMenu), "NetworkMenu"},
    {KSYS_CLASS(OptionsMenu), "OptionsMenu"},
    {KSYS_CLASS(HostJoinMenu), "HostJoinMenu"},
    {KSYS_CLASS(HostMenu), "HostMenu"},
    {KSYS_CLASS(JoinMenu), "JoinMenu"},
    {KSYS_CLASS(SignInMenu), "SignInMenu"},
    {KSYS_CLASS(AboutMenu), "AboutMenu"},
    {KSYS_CLASS(RuleMenu), "RuleMenu"},
    {KSYS_CLASS(RulesMenu), "RulesMenu"},
    {KSYS_CLASS(LeagueMenu), "LeagueMenu"},
    {KSYS_CLASS(HostWaitingMenu), "HostWaitingMenu"},
    {KSYS_CLASS(JoinLobbyMenu), "HostWaitingMenu"},
    {KSYS_CLASS(YouWonMenu), "YouWonMenu"},
    {KSYS_CLASS(CreditMenu), "CreditMenu"},
    {KSYS_CLASS(SetControlMenu), "SetControlMenu"},
    {KSYS_CLASS(OrlaventCreditButtonMenu), "OrlaventCreditButtonMenu"},
};
// Both sides are 17 now. This catches a missing or extra row, but not rows in the wrong order,
// which would build another menu than the id names.
static_assert(std::size(kMenus) == MenuId::Last - MenuId::First + 1);

// The menu-art tag: the factory's current tag for what a menu loads, restored afterwards.
class MenuArtTag
{
public:
    static constexpr uint32_t kMenuTag = 1;

    MenuArtTag() : m_factory(DefaultFactory())
    {
        if (m_factory != nullptr)
        {
            m_previous = m_factory->GetTag();
            m_factory->SetTag(kMenuTag);
        }
    }
    // Runs on each way out of CreateMenu, failures included, so that art loaded later does not
    // carry the menu tag.
    ~MenuArtTag()
    {
        if (m_factory != nullptr)
        {
            m_factory->SetTag(m_previous);
        }
    }
    // A copy would restore the previous tag a second time.
    MenuArtTag(const MenuArtTag&) = delete;
    MenuArtTag& operator=(const MenuArtTag&) = delete;

    static Karvo::KGfxDefaultFactory* DefaultFactory()
    {
        Karvo::KGfxFactory* factory = Karvo::KGfxFactory::GetFactory();
        // The tag calls are made on the default factory type, so the kind is checked before the
        // cast. With no factory or another kind the result is null and MenuArtTag does nothing.
        return factory != nullptr && factory->IsKindOf(KSYS_CLASS(Karvo::KGfxDefaultFactory))
                   ? static_cast<Karvo::KGfxDefaultFactory*>(factory)
                   : nullptr;
    }

private:
    Karvo::KGfxDefaultFactory* m_factory;
    uint32_t m_previous = 0;
};

void PurgeMenuArt()
{
    if (Karvo::KGfxFactory* factory = Karvo::KGfxFactory::GetFactory())
    {
        factory->Purge();
    }
}

bool IsMenuId(int32_t id)
{
    return id >= MenuId::First && id <= MenuId::Last;
}

} // namespace

MenuManager* MenuManager::Get()
{
    // Made on the first call and left alive until the program ends, so its use does not depend on
    // the order of static destruction.
    static MenuManager* const s_manager = new MenuManager();
    return s_manager;
}

const char* MenuManager::GetDescriptionName(int32_t id)
{
    // For example 0x50 less 0x4E is row 2, "OptionsMenu"; the range check keeps other ids from
    // indexing outside the table.
    return IsMenuId(id) ? kMenus[id - MenuId::First].description : nullptr;
}

DaubrixMenu* MenuManager::CreateMenu(int32_t id)
{
    if (!IsMenuId(id))
    {
        Karvo::KSysLog("Trying to create menu we don't have!\r\n");
        return nullptr;
    }
    // Has to live until the function returns, because both the object's creation and the building
    // of its controls may load art.
    MenuArtTag tag;
    const MenuRecord& entry = kMenus[id - MenuId::First];
    Karvo::KSysObject* object = entry.record->create(2);
    if (object == nullptr)
    {
        return nullptr;
    }
    // The record is only known to make a KSysObject, so the kind is checked before the cast and an
    // object of another kind is deleted.
    if (!object->IsKindOf(KSYS_CLASS(DaubrixMenu)))
    {
        delete object;
        return nullptr;
    }
    auto* menu = static_cast<DaubrixMenu*>(object);
    // The id given here becomes the window id that FindMenu searches for, which is how a later
    // ShowMenu reuses this menu.
    if (!menu->Create(0, Karvo::WS_DISABLED, 10, 200, 0, 0, nullptr, id))
    {
        delete menu;
        return nullptr;
    }
    BuildDialogFromDescription(*menu, entry.description);
    return menu;
}

bool MenuManager::ShowMenu(int32_t id)
{
    Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager();
    if (gui == nullptr)
    {
        return true;
    }
    // Done before the search, so showing the menu that is already current hides it, shows it again
    // and runs its OnShow anew.
    HideCurrent();
    DaubrixMenu* menu = FindMenu(id);
    if (menu == nullptr)
    {
        menu = CreateMenu(id);
    }
    // Set even when creation failed: then no menu is current, and the previous one stays hidden.
    m_current = menu;
    if (menu == nullptr)
    {
        return true;
    }
    gui->BringWindowToTop(menu);
    gui->EnableWindow(menu, true);
    gui->ShowWindow(menu, 1);
    // Comes last, so that OnShow finds the controls built and can change which of them are
    // visible.
    menu->OnShow();
    return true;
}

DaubrixMenu* MenuManager::FindMenu(int32_t id)
{
    Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager();
    if (gui == nullptr || !IsMenuId(id))
    {
        return nullptr;
    }
    Karvo::KGuiWindow* window = gui->GetDlgItem(gui->GetRootWindow(), id);
    return window != nullptr && window->IsKindOf(KSYS_CLASS(DaubrixMenu))
               ? static_cast<DaubrixMenu*>(window)
               : nullptr;
}

void MenuManager::HideCurrent()
{
    Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager();
    if (m_current != nullptr && gui != nullptr)
    {
        gui->EnableWindow(m_current, false);
        gui->ShowWindow(m_current, 0);
    }
    // Forgotten even when there is no GUI manager to hide it, so callers can rely on no menu being
    // current afterwards.
    m_current = nullptr;
}

void MenuManager::Destroy(int32_t id)
{
    DaubrixMenu* menu = FindMenu(id);
    if (menu == nullptr)
    {
        return;
    }
    // A menu on its way out is no longer found by its id, so that showing it again before the
    // destruction happens makes a new one.
    menu->SetId(-1);
    // The manager needs no check, since FindMenu returns a menu only when there is one. Deferring
    // matters because the request may come from a command the menu itself is still handling.
    Karvo::KGuiManager::GetManager()->DeferDestroyWindow(menu);
}

bool MenuManager::DestroyAll()
{
    for (int32_t id = MenuId::First; id <= MenuId::Last; ++id)
    {
        Destroy(id);
    }
    // The windows still exist until the deferred destruction, but the pointer is dropped now so
    // that a later HideCurrent cannot reach a destroyed menu.
    m_current = nullptr;
    PurgeMenuArt();
    return true;
}

bool MenuManager::DestroyOptionsMenus()
{
    // Destroy does nothing for a menu that has not been made, so neither has to exist.
    Destroy(MenuId::OptionsMenu);
    Destroy(MenuId::SetControlMenu);
    PurgeMenuArt();
    m_current = nullptr;
    return true;
}
