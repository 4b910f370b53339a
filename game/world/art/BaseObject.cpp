/*
 * Reads base objects from their file records and keeps their animations in a table sorted by id.
 * Load checks the stored count against the bytes left before reading entries, and AddAnimation
 * puts each one in its sorted place, which the binary search in FindAnimation depends on. The
 * table owns its entries, and each entry owns one reference to its handle.
 */
#include "world/art/BaseObject.h"

#include "world/art/AnimationHandle.h"
#include "world/art/ResourceDatabase.h"
#include "world/art/WorldObjectClassRegistry.h"

#include "Sys/KSysFile.h"
#include "Sys/KSysLog.h"

using namespace Karvo;

namespace
{

// An animation entry on file: id, resource name and value.
constexpr uint32_t kStoredEntrySize = 2 + kLevelTextFieldSize + 4;

} // namespace

BaseObject::~BaseObject()
{
    DeleteEntries();
    m_properties.Clear();
}

void BaseObject::DeleteEntries()
{
    for (int32_t index = 0; index < m_animations.GetSize(); ++index)
    {
        KSysObject::Release(m_animations[index]->handle);
        delete m_animations[index];
    }
    m_animations.RemoveAll();
}

bool BaseObject::Load(KSysFile* file)
{
    uint16_t count = 0;
    if (!ReadLevelText(file, m_typeName) || !ReadLevelText(file, m_name) ||
        !ReadLevelU16(file, m_typeNumber) || !ReadLevelU16(file, count))
    {
        KSysLog("Base object: the file ends inside its header\r\n");
        return false;
    }
    // An unregistered type name does not fail the load; the class record is then null.
    m_classRecord = WorldObjectClassRegistry::Find(m_typeName);
    // Checked before the table grows, so a false count cannot cause a large allocation. The
    // product is taken in 64 bits.
    if (uint64_t{count} * kStoredEntrySize > LevelBytesLeft(file))
    {
        KSysLog("Base object %s: %u animations do not fit its file\r\n", m_name, count);
        return false;
    }
    // Counts the entries already present, because Load adds to the table without clearing it.
    m_animations.Grow(m_animations.GetSize() + count);
    if (!ReadAnimations(file, count) || !m_properties.Read(file))
    {
        KSysLog("Base object %s: its animations or properties do not read\r\n", m_name);
        return false;
    }
    return true;
}

bool BaseObject::ReadAnimations(KSysFile* file, uint16_t count)
{
    for (uint32_t entry = 0; entry < count; ++entry)
    {
        uint16_t id = 0;
        char name[kLevelTextFieldSize];
        uint32_t value = 0;
        if (!ReadLevelU16(file, id) || !ReadLevelText(file, name) || !ReadLevelU32(file, value))
        {
            return false;
        }
        AddAnimation(id, name, value);
    }
    return true;
}

int32_t BaseObject::AddAnimation(uint16_t id, const char* name, uint32_t value)
{
    ResourceDatabase* database = ResourceDatabase::GetInstance();
    AnimationHandle* handle = database ? database->FindAnimation(name) : nullptr;
    if (handle)
    {
        // Loads the animation now instead of at first use. The result is not needed: if this
        // fails, GetAnimation asks the handle again.
        handle->Get();
    }
    auto* entry = new BaseObjectEntry{id, value, handle};
    int32_t index = 0;
    // Finds the first id not below the new one. With ids 3, 7, 9, adding 7 replaces index 1, while
    // adding 8 inserts at index 2 and moves 9 to index 3, so indexes held from earlier calls can
    // go stale.
    while (index < m_animations.GetSize() && m_animations[index]->id < id)
    {
        ++index;
    }
    if (index < m_animations.GetSize() && m_animations[index]->id == id)
    {
        KSysObject::Release(m_animations[index]->handle);
        delete m_animations[index];
        m_animations[index] = entry;
    }
    else
    {
        m_animations.InsertAt(index, entry);
    }
    return index;
}

int32_t BaseObject::FindAnimation(uint16_t id) const
{
    int32_t low = 0;
    int32_t high = m_animations.GetSize();
    // The id, if present, lies in [low, high). With ids 2, 5, 9, a search for 6 tests 5, then 9,
    // and ends with low and high both 2, giving -1.
    while (low < high)
    {
        const int32_t middle = low + (high - low) / 2;
        const uint16_t found = m_animations[middle]->id;
        if (found == id)
        {
            return middle;
        }
        if (id < found)
        {
            high = middle;
        }
        else
        {
            low = middle + 1;
        }
    }
    return -1;
}

const BaseObjectEntry* BaseObject::GetEntry(int32_t index) const
{
    return index >= 0 && index < m_animations.GetSize() ? m_animations[index] : nullptr;
}

IsoAnimation* BaseObject::GetAnimation(int32_t index) const
{
    const BaseObjectEntry* entry = GetEntry(index);
    return entry && entry->handle ? entry->handle->Get() : nullptr;
}
