#pragma once

#include "MenuIds.h"

#include <cstdint>

namespace Karvo
{
class KGuiWindow;
}

class DaubrixMenu;

// Makes each menu the first time it is shown, as a child of the GUI root window built from its
// description entry, shows one at a time and destroys them when a level starts.
class MenuManager
{
public:
    static MenuManager* Get();

    // The new menu, hidden and disabled, or none.
    DaubrixMenu* CreateMenu(int32_t id);
    // Hides the current menu and shows the menu of id, made when it does not exist; true.
    bool ShowMenu(int32_t id);
    // The existing menu of id, or none.
    DaubrixMenu* FindMenu(int32_t id);
    void HideCurrent();
    // Every menu goes after the next message dispatch and is made anew when next shown; true.
    bool DestroyAll();
    // The options and key-binding menus go; true.
    bool DestroyOptionsMenus();

    DaubrixMenu* GetCurrent() const { return m_current; }

    // The description entry of a menu id, or null for an id that names no menu.
    static const char* GetDescriptionName(int32_t id);

private:
    MenuManager() = default;

    void Destroy(int32_t id);

    DaubrixMenu* m_current = nullptr;
};
