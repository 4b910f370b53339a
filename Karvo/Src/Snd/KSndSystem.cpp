/*
 * Keeps the list that owns the sound interfaces and frees what is left in it on destruction;
 * starting and creating refuse until a derived class overrides them.
 */
#include "Snd/KSndSystem.h"

#include "Snd/KSndInterface.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KSndSystem, KSysObject)

KSndSystem::~KSndSystem()
{
    for (auto* node = m_interfaces.GetHead(); node != nullptr; node = node->next)
    {
        delete node->value;
    }
    m_interfaces.RemoveAll();
}

bool KSndSystem::Init()
{
    return false;
}

KSndInterface* KSndSystem::CreateInterface(void*)
{
    return nullptr;
}

bool KSndSystem::DestroyInterface(KSndInterface* soundInterface)
{
    if (auto* node = m_interfaces.Find(soundInterface))
    {
        // Unlinked before the delete, so the destructor's walk cannot meet a dead interface.
        m_interfaces.RemoveNode(node);
        delete soundInterface;
    }
    return true;
}

} // namespace Karvo
