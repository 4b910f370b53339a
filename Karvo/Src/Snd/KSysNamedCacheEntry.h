#pragma once

#include "Sys/KSysObject.h"
#include "Sys/KSysString.h"
#include "Sys/KSysStringMap.h"

namespace Karvo
{

// The base of objects kept in a name-keyed cache. The entry knows the map and association that
// hold it, so that deleting it takes it out of the cache.
class KSysNamedCacheEntry : public KSysObject
{
public:
    explicit KSysNamedCacheEntry(const char* name = nullptr) : m_name(name) {}
    // Removes the entry's association from its owner map; removing the map's last association
    // frees the map's storage.
    ~KSysNamedCacheEntry() override;

    KSysNamedCacheEntry(const KSysNamedCacheEntry&) = delete;
    KSysNamedCacheEntry& operator=(const KSysNamedCacheEntry&) = delete;

    const KSysString& GetName() const { return m_name; }
    KSysStringMap* GetOwnerMap() const { return m_ownerMap; }
    KSysStringMap::Assoc* GetAssociation() const { return m_association; }

    // Records the map and association that hold the entry (null, null: not registered).
    void SetRegistration(KSysStringMap* map, KSysStringMap::Assoc* association)
    {
        m_ownerMap = map;
        m_association = association;
    }

private:
    KSysString m_name;
    KSysStringMap::Assoc* m_association = nullptr;
    KSysStringMap* m_ownerMap = nullptr;
};

} // namespace Karvo
