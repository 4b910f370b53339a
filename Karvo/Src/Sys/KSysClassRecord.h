#pragma once

#include <cstdint>

namespace Karvo
{

class KSysObject;

using KSysCreateFunction = KSysObject* (*)(uint16_t poolIndex);

// One static record per registered class; class tests walk the base links.
struct KSysClassRecord
{
    const char* name;
    const KSysClassRecord* base; // null only for KSysObject
    KSysCreateFunction create;   // null for classes not created by record
};

} // namespace Karvo

// The record of a registered class, for IsKindOf tests and class registries.
#define KSYS_CLASS(Class) (&Class::s_classRecord)

// In the class body: the record and the accessor overrides.
#define KSYS_DECLARE_CLASS(Class)                                                                  \
public:                                                                                            \
    static const ::Karvo::KSysClassRecord s_classRecord;                                           \
    const ::Karvo::KSysClassRecord* GetClass() const override                                      \
    {                                                                                              \
        return &s_classRecord;                                                                     \
    }                                                                                              \
    const char* GetClassName() const override                                                      \
    {                                                                                              \
        return s_classRecord.name;                                                                 \
    }

// In one source file: a class made by record in the pool it is given (needs KSysObject.h).
#define KSYS_DEFINE_CLASS(Class, Base)                                                             \
    const ::Karvo::KSysClassRecord Class::s_classRecord = {#Class, &Base::s_classRecord,           \
                                                           &::Karvo::KSysCreateObject<Class>};

// In one source file: a registered class without a create function (abstract, or made only with
// constructor arguments).
#define KSYS_DEFINE_ABSTRACT_CLASS(Class, Base)                                                    \
    const ::Karvo::KSysClassRecord Class::s_classRecord = {#Class, &Base::s_classRecord, nullptr};
