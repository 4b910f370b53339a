/*
 * Forwards the end notices of a voice to the owner's callbacks, and turns a file name into an
 * opened file for PlayStream of the derived channel.
 */
#include "Snd/KSndChannel.h"

#include "Snd/KSndInterface.h"
#include "Sys/KSysFile.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysMemoryPools.h"

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KSndChannel, KSysObject)

void KSndChannel::OnBufferEnd()
{
    // Loaded once into a local, so a callback cleared from another thread between test and call is
    // not called as null.
    if (const Callback callback = m_bufferEndCallback.load())
    {
        callback(this);
    }
}

void KSndChannel::OnSampleEnd()
{
    if (const Callback callback = m_sampleEndCallback.load())
    {
        callback(this);
    }
}

bool KSndChannel::PlayStreamFile(KSysString name)
{
    if (m_interface == nullptr || !m_interface->IsOpen())
    {
        return false;
    }
    auto* file = new (KSysPoolPlacement{kSysHeapPool}) KSysFile;
    if (file == nullptr)
    {
        return false;
    }
    if (!file->Open(name, 0))
    {
        KSysLog("Could open streamfile %s\n", static_cast<const char*>(name));
        delete file;
        return false;
    }
    // Both flags true: from here the channel closes and deletes the file, while the failure paths
    // above still had to do it themselves.
    return PlayStream(file, true, true);
}

} // namespace Karvo
