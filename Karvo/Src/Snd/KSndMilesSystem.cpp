/*
 * Starts and stops the audio library and makes interfaces on it, each recorded in the base class's
 * list, which the destructor here empties before the library goes down.
 */
#include "Snd/KSndMilesSystem.h"

#include "Snd/KSndMilesInterface.h"
#include "Sys/KSysMemoryPools.h"

#include "platform/audio/Audio.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KSndMilesSystem, KSndSystem)

KSndMilesSystem::~KSndMilesSystem()
{
    // The base destructor runs after this one, too late for interfaces that need a running
    // library; emptying the list leaves it nothing to delete twice.
    for (auto* node = m_interfaces.GetHead(); node != nullptr; node = node->next)
    {
        delete node->value;
    }
    m_interfaces.RemoveAll();
    if (m_initialised)
    {
        platform::audio::Shutdown();
    }
}

bool KSndMilesSystem::Init()
{
    if (m_initialised)
    {
        return true;
    }
    m_driverName = "Miles Sound System Driver";
    platform::audio::Startup();
    m_initialised = true;
    return true;
}

KSndInterface* KSndMilesSystem::CreateInterface(void*)
{
    auto* soundInterface = new (KSysPoolPlacement{kSysHeapPool}) KSndMilesInterface;
    if (soundInterface != nullptr)
    {
        soundInterface->SetSystem(this);
        m_interfaces.AddTail(soundInterface);
    }
    return soundInterface;
}

} // namespace Karvo
