/*
 * Watches form a singly linked list headed in their window; each pushes itself on the front and
 * unlinks itself when destroyed.
 */
#include "Gui/KGuiWindowWatch.h"

#include "Gui/KGuiWindow.h"

namespace Karvo
{

KGuiWindowWatch::KGuiWindowWatch(KGuiWindow* window) : m_window(window)
{
    if (window)
    {
        m_next = window->m_watches;
        window->m_watches = this;
    }
}

KGuiWindowWatch::~KGuiWindowWatch()
{
    if (!m_window)
    {
        return;
    }
    // Walking the links rather than the watches lets the head be replaced like any other entry.
    for (KGuiWindowWatch** link = &m_window->m_watches; *link; link = &(*link)->m_next)
    {
        if (*link == this)
        {
            *link = m_next;
            break;
        }
    }
}

} // namespace Karvo
