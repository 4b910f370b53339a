/*
 * Wraps one string map, shared by every Register and Find call.
 */
#include "world/art/WorldObjectClassRegistry.h"

#include "Sys/KSysStringMap.h"

namespace
{

using ClassMap = Karvo::KSysStringMapOf<const Karvo::KSysClassRecord*>;

ClassMap& Classes()
{
    // Made on first use, so a registration during another source file's static initialisation
    // finds it constructed.
    static ClassMap classes;
    return classes;
}

} // namespace

void WorldObjectClassRegistry::Register(const char* key, const Karvo::KSysClassRecord* record)
{
    Classes().SetAt(key, record);
}

const Karvo::KSysClassRecord* WorldObjectClassRegistry::Find(const char* key)
{
    const Karvo::KSysClassRecord* record = nullptr;
    Classes().Lookup(key, record);
    return record;
}
