#pragma once

#include "world/art/LevelData.h"

#include "Sys/KSysArray.h"
#include "Sys/KSysKeyList.h"
#include "Sys/KSysObject.h"

#include <cstdint>

class AnimationHandle;
class IsoAnimation;

// One animation of a base object: its id, the value kept with it and its handle (one reference).
struct BaseObjectEntry
{
    uint16_t id;
    uint32_t value;
    AnimationHandle* handle;
};

// The shared description of one kind of placed thing, read from a ".bobj" file: the class its
// objects are made of (by type key), its name and type number, its animations sorted by id and
// its default properties.
class BaseObject : public Karvo::KSysObject
{
public:
    BaseObject() = default;
    // Drops every animation handle's reference.
    ~BaseObject() override;
    BaseObject(const BaseObject&) = delete;
    BaseObject& operator=(const BaseObject&) = delete;

    // The ".bobj" record from the file's position: type name, name, type number, the animations
    // (each loaded at once) and the default properties. False, logged, when the file ends inside
    // the record or its counts do not fit it; what was read stays.
    virtual bool Load(Karvo::KSysFile* file);

    // Takes the animation's handle from the one database and loads it, then places the entry by
    // id, replacing an entry of the same id. The entry's index.
    int32_t AddAnimation(uint16_t id, const char* name, uint32_t value);
    // Binary search by id; -1 when absent.
    int32_t FindAnimation(uint16_t id) const;
    // The entry's loaded animation (loading it when needed); null for an index outside the table.
    IsoAnimation* GetAnimation(int32_t index) const;
    // Null for an index outside the table.
    const BaseObjectEntry* GetEntry(int32_t index) const;
    int32_t GetAnimationCount() const { return m_animations.GetSize(); }
    bool HasAnimations() const { return m_animations.GetSize() > 0; }

    const char* GetName() const { return m_name; }
    const char* GetTypeName() const { return m_typeName; }
    uint16_t GetTypeNumber() const { return m_typeNumber; }
    const Karvo::KSysKeyList& GetProperties() const { return m_properties; }
    // The class of the type name, or null when the type name is not registered.
    const Karvo::KSysClassRecord* GetClassRecord() const { return m_classRecord; }

private:
    bool ReadAnimations(Karvo::KSysFile* file, uint16_t count);
    void DeleteEntries();

    char m_typeName[kLevelTextFieldSize] = {};
    char m_name[kLevelTextFieldSize] = {};
    uint16_t m_typeNumber = 0;
    Karvo::KSysArrayOf<BaseObjectEntry*> m_animations; // ascending by id
    Karvo::KSysKeyList m_properties;
    const Karvo::KSysClassRecord* m_classRecord = nullptr;
};
