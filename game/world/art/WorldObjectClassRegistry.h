#pragma once

#include "Sys/KSysClassRecord.h"

// The program-wide map from a base object's type key ("ClassTypeFloor", ...) to the class whose
// create function makes its objects. Keys are compared with letter case; entries are added or
// replaced, never removed.
class WorldObjectClassRegistry
{
public:
    static void Register(const char* key, const Karvo::KSysClassRecord* record);
    // Null for a key that is not registered.
    static const Karvo::KSysClassRecord* Find(const char* key);
};
