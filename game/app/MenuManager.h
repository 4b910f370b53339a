#pragma once

#include "MenuIds.h"

#include <cstdint>

namespace Karvo
{
class KGuiWindow;
}

// Makes each menu the first time it is shown, shows one at a time and destroys them when a level
// starts. Still minimal: no menu class exists yet, so no menu is ever made or shown.
class MenuManager
{
public:
    static MenuManager* Get();

    // The new menu, or none.
    Karvo::KGuiWindow* CreateMenu(int32_t id);
    // Hides the current menu and shows the menu of id, made when it does not exist; true.
    bool ShowMenu(int32_t id);
    // The existing menu of id, or none.
    Karvo::KGuiWindow* FindMenu(int32_t id);
    void HideCurrent();
    // Every menu is destroyed and made anew when next shown; true.
    bool DestroyAll();
    bool DestroyOptionsMenus();

    Karvo::KGuiWindow* GetCurrent() const { return m_current; }

private:
    MenuManager() = default;

    Karvo::KGuiWindow* m_current = nullptr;
};
