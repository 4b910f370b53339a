/*
 * Handles the channels and the sample cache the same way for every output, reaching the channels
 * through the derived GetChannel.
 */
#include "Snd/KSndInterface.h"

#include "Snd/KSndCachedSample.h"
#include "Snd/KSndChannel.h"

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KSndInterface, KSysObject)

void KSndInterface::EndAllChannels()
{
    if (!m_open)
    {
        return;
    }
    for (int index = 0; index < m_channelCount; ++index)
    {
        if (KSndChannel* channel = GetChannel(index))
        {
            channel->End();
        }
    }
}

bool KSndInterface::AddSample(const char* name, KSndCachedSample* sample)
{
    if (!m_open)
    {
        return false;
    }
    m_sampleCache[name] = sample;
    unsigned bucket;
    // Looked up only after the insertion, because the association exists from then on; the sample
    // keeps it with the map.
    sample->SetRegistration(&m_sampleCache, m_sampleCache.GetAssocAt(name, bucket));
    return true;
}

void KSndInterface::EmptySampleCache()
{
    for (auto* assoc = m_sampleCache.GetFirstAssoc(); assoc != nullptr;
         assoc = m_sampleCache.GetNextAssoc(assoc))
    {
        // Samples with references left live on after this, so each forgets its association before
        // RemoveAll takes it away.
        static_cast<KSndCachedSample*>(assoc->value)->SetRegistration(nullptr, nullptr);
    }
    m_sampleCache.RemoveAll();
}

} // namespace Karvo
