/*
 * Takes a cached object out of its name map when it is deleted.
 */
#include "Snd/KSysNamedCacheEntry.h"

namespace Karvo
{

KSysNamedCacheEntry::~KSysNamedCacheEntry()
{
    if (m_ownerMap != nullptr && m_association != nullptr && m_ownerMap->HasBuckets())
    {
        m_ownerMap->RemoveKey(m_name);
    }
}

} // namespace Karvo
