/*
 * Tracks one current menu through a single pointer. Since finding and creating both give null,
 * showing a menu leaves that pointer null and still answers true.
 */
#include "MenuManager.h"

#include "Sys/KSysLog.h"

MenuManager* MenuManager::Get()
{
    static MenuManager* const s_manager = new MenuManager();
    return s_manager;
}

Karvo::KGuiWindow* MenuManager::CreateMenu(int32_t id)
{
    // An id outside First to Last is only logged; the result is null either way.
    if (id < MenuId::First || id > MenuId::Last)
    {
        Karvo::KSysLog("Trying to create menu we don't have!\r\n");
    }
    return nullptr;
}

bool MenuManager::ShowMenu(int32_t id)
{
    HideCurrent();
    Karvo::KGuiWindow* menu = FindMenu(id);
    if (menu == nullptr)
    {
        menu = CreateMenu(id);
    }
    m_current = menu;
    return true;
}

Karvo::KGuiWindow* MenuManager::FindMenu(int32_t)
{
    return nullptr;
}

void MenuManager::HideCurrent()
{
    m_current = nullptr;
}

bool MenuManager::DestroyAll()
{
    m_current = nullptr;
    return true;
}

bool MenuManager::DestroyOptionsMenus()
{
    m_current = nullptr;
    return true;
}
