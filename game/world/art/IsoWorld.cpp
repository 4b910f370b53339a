// The level container: its objects and the members of a module archive.

#include "world/art/IsoWorld.h"

#include "world/art/BaseObjectHandle.h"
#include "world/art/IsoObject.h"
#include "world/art/LevelData.h"
#include "world/art/ResourceDatabase.h"

#include "Sys/KSysDDRVArchive.h"
#include "Sys/KSysDataFile.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysMemFile.h"
#include "Sys/KSysMemoryPools.h"
#include "Sys/KSysStringMap.h"

#include <memory>
#include <vector>

using namespace Karvo;

namespace
{

constexpr const char* kWorldMember = "/World.dat";
constexpr const char* kInfoMember = "/Info.dat";
constexpr const char* kObjectsMember = "/Objects.dat";
// The count in /Objects.dat is a 16-bit field, so this is the largest number of records it can
// tell. At that number the last index is 0xFFFE, which keeps IsoObject::kNoIndex free as a mark.
constexpr uint32_t kMaxObjectRecords = 0xFFFF;

// A bare array cannot be a vector element. The wrapper also keeps the array's size in its type,
// which the reference parameter of ReadLevelText requires.
struct TextField
{
    char text[kLevelTextFieldSize];
};

// A member opened for writing; logged when it cannot be.
bool CreateMember(KSysDDRVArchive& archive, const char* member, KSysDataFile& file)
{
    if (archive.OpenMemberForWrite(member, &file, nullptr))
    {
        return true;
    }
    KSysLog("WORLD ERROR: %s cannot be written to %s\r\n", member, archive.GetFileName().GetText());
    return false;
}

bool OpenMember(KSysDDRVArchive& archive, const char* member, KSysDataFile& file)
{
    if (archive.OpenMemberForRead(member, &file))
    {
        return true;
    }
    KSysLog("WORLD ERROR: module %s has no %s\r\n", archive.GetFileName().GetText(), member);
    return false;
}

// Both passes of WriteWorldDat take their key from here, so the name entered in the table and the
// name looked up later are the same text.
const char* BaseNameOf(const IsoObject* object)
{
    const BaseObjectHandle* handle = object->GetBaseObjectHandle();
    return handle ? handle->GetName().GetText() : "";
}

} // namespace

IsoWorld::~IsoWorld()
{
    // Deleting an object drops its own reference on its base object. The table's references are
    // separate and must go before RemoveAll forgets which handles they belong to.
    DeleteAllObjects();
    DropTableReferences();
    m_baseObjects.RemoveAll();
    m_information.Clear();
}

int32_t IsoWorld::SetName(const char* name)
{
    m_name = name;
    return 0;
}

int32_t IsoWorld::DeleteAllObjects()
{
    for (int32_t index = 0; index < m_objects.GetSize(); ++index)
    {
        delete m_objects[index];
    }
    m_objects.RemoveAll();
    // The chain's links lie inside the objects just deleted, so the head and tail must not outlive
    // them.
    m_chainHead = m_chainTail = nullptr;
    m_chainCount = 0;
    return 0;
}

// The class comes from the base object's class record, so a level can hold any registered subclass
// of IsoObject. The caller owns the result until AddObject hands it to a container.
IsoObject* IsoWorld::CreateObject(BaseObjectHandle* handle)
{
    const BaseObject* base = handle ? handle->Get() : nullptr;
    const KSysClassRecord* record = base ? base->GetClassRecord() : nullptr;
    KSysObject* made = record && record->create ? record->create(kSysHeapPool) : nullptr;
    // A class record can create any KSysObject. The kind is checked before the static_cast below,
    // and an object of another kind is deleted here; deleting null does nothing.
    if (!made || !made->IsKindOf(KSYS_CLASS(IsoObject)))
    {
        delete made;
        return nullptr;
    }
    auto* object = static_cast<IsoObject*>(made);
    object->SetOwner(nullptr);
    // The object takes its own reference on the handle here, which is why Load can later drop
    // those of the table.
    object->AttachBaseObject(handle);
    return object;
}

// Ownership passes to the container, which deletes the object in DeleteAllObjects. The stored
// index must match the array position, and RemoveObjectAt restores that match after a removal.
uint16_t IsoWorld::AddObject(IsoObject* object)
{
    const int32_t index = m_objects.Add(object);
    object->SetOwner(this);
    object->SetIndex(static_cast<uint16_t>(index));
    return static_cast<uint16_t>(index);
}

// Ownership goes back to the caller. With four objects, removing index 1 moves those at 2 and 3 to
// 1 and 2, and the loop rewrites their stored indices to match. An index outside the array changes
// nothing.
void IsoWorld::RemoveObjectAt(int32_t index)
{
    if (index < 0 || index >= m_objects.GetSize())
    {
        return;
    }
    IsoObject* object = m_objects[index];
    object->SetOwner(nullptr);
    object->SetIndex(IsoObject::kNoIndex);
    m_objects.RemoveAt(index);
    for (int32_t later = index; later < m_objects.GetSize(); ++later)
    {
        m_objects[later]->SetIndex(static_cast<uint16_t>(later));
    }
}

IsoObject* IsoWorld::GetObject(int32_t index) const
{
    return index >= 0 && index < m_objects.GetSize() ? m_objects[index] : nullptr;
}

// The index can come straight from a level record, so the range check is what lets ReadObjectsDat
// recognize a record that names no table entry.
BaseObjectHandle* IsoWorld::GetBaseObjectHandle(int32_t index) const
{
    return index >= 0 && index < m_baseObjects.GetSize() ? m_baseObjects[index] : nullptr;
}

// The order matters: /Objects.dat refers to base objects by their index in the table that
// /World.dat fills. Objects already in the container stay and new ones are appended; after a
// failure, those read so far remain too.
bool IsoWorld::Load(KSysDDRVArchive& archive)
{
    if (!ReadWorldDat(archive) || !ReadInfoDat(archive) || !ReadObjectsDat(archive))
    {
        return false;
    }
    DropTableReferences();
    return true;
}

// The table's references are taken for the reading and dropped once the module is read, the
// objects holding their own; a module that stops keeps them until its table is replaced or the
// container goes.
void IsoWorld::DropTableReferences()
{
    if (!m_tableHeld)
    {
        return;
    }
    // The handles stay in the array after their release. This flag alone tells whether the array
    // still carries references, and clearing it keeps a second call from releasing them twice.
    m_tableHeld = false;
    for (int32_t index = 0; index < m_baseObjects.GetSize(); ++index)
    {
        KSysObject::Release(m_baseObjects[index]);
    }
}

bool IsoWorld::ReadWorldDat(KSysDDRVArchive& archive)
{
    KSysDataFile file;
    if (!OpenMember(archive, kWorldMember, file))
    {
        return false;
    }
    char name[kLevelTextFieldSize];
    uint32_t count = 0;
    if (!ReadLevelText(&file, name) || !ReadLevelU32(&file, count))
    {
        KSysLog("WORLD ERROR: %s ends inside its header\r\n", kWorldMember);
        return false;
    }
    SetName(name);
    // The product is taken in 64 bits because a large count would wrap in 32: 0x04000000 names of
    // 64 bytes give 0x100000000, which would become 0 and pass. Checking first also bounds the
    // allocation below.
    if (uint64_t{count} * kLevelTextFieldSize > LevelBytesLeft(&file))
    {
        KSysLog("WORLD ERROR: %s of module %s names %u base objects, more than it holds\r\n",
                kWorldMember, name, count);
        return false;
    }
    ResourceDatabase* database = ResourceDatabase::GetInstance();
    if (!database)
    {
        KSysLog("WORLD ERROR: module %s is read without a resource database\r\n", name);
        return false;
    }
    // All names are read before the old table is touched, so each failure above leaves the
    // previous table and its references as they were, though the container's name may already have
    // changed.
    std::vector<TextField> names(count);
    for (TextField& baseName : names)
    {
        ReadLevelText(&file, baseName.text);
    }
    // The old references must be dropped while the array still lists their handles, before the new
    // size and entries replace them.
    DropTableReferences();
    m_baseObjects.SetSize(static_cast<int32_t>(count));
    for (uint32_t index = 0; index < count; ++index)
    {
        // FindBaseObject returns the handle with a reference taken for the caller. A name listed
        // twice yields the same handle with two references, and DropTableReferences releases one
        // for each entry.
        m_baseObjects[static_cast<int32_t>(index)] = database->FindBaseObject(names[index].text);
    }
    m_tableHeld = true;
    return true;
}

bool IsoWorld::ReadInfoDat(KSysDDRVArchive& archive)
{
    KSysDataFile file;
    if (!OpenMember(archive, kInfoMember, file))
    {
        return false;
    }
    if (!m_information.Read(&file))
    {
        KSysLog("WORLD ERROR: %s of module %s does not read\r\n", kInfoMember, m_name.GetText());
        return false;
    }
    return true;
}

bool IsoWorld::ReadObjectsDat(KSysDDRVArchive& archive)
{
    KSysDataFile member;
    if (!OpenMember(archive, kObjectsMember, member))
    {
        return false;
    }
    const uint32_t size = static_cast<uint32_t>(member.GetLength());
    const auto bytes = std::make_unique<uint8_t[]>(size > 0 ? size : 1);
    KSysMemFile file(1024);
    // The records are parsed from memory. The byte count that Read returned becomes the file's
    // length, so after a short read the parser meets an early end instead of bytes that were never
    // filled.
    file.Attach(bytes.get(), member.Read(bytes.get(), size), 0);
    uint16_t count = 0;
    if (!ReadLevelU16(&file, count))
    {
        KSysLog("WORLD ERROR: %s of module %s holds no count\r\n", kObjectsMember,
                m_name.GetText());
        return false;
    }
    for (int32_t record = 0; record < count; ++record)
    {
        // The callback runs before its record is read and counts from 0, so for 10 records the
        // last call is (9, 10).
        if (m_loadProgress)
        {
            m_loadProgress(record, count);
        }
        uint16_t baseIndex = 0;
        if (!ReadLevelU16(&file, baseIndex))
        {
            KSysLog("WORLD ERROR: %s of module %s ends at record %d of %u\r\n", kObjectsMember,
                    m_name.GetText(), record, count);
            return false;
        }
        BaseObjectHandle* handle = GetBaseObjectHandle(baseIndex);
        if (!handle)
        {
            KSysLog("WORLD ERROR: record %d of module %s names base object %u of %d\r\n", record,
                    m_name.GetText(), baseIndex, m_baseObjects.GetSize());
            return false;
        }
        const BaseObject* base = handle->Get();
        if (!base)
        {
            KSysLog("WORLD ERROR: record %d of module %s: base object %s does not load\r\n", record,
                    m_name.GetText(), handle->GetName().GetText());
            return false;
        }
        // An unregistered type costs only this record, not the level. Records carry no length, so
        // the record has to be parsed to find where the next one starts.
        if (!base->GetClassRecord())
        {
            KSysLog("WORLD ERROR: record %d of module %s: base object %s has the unregistered type "
                    "%s; skipped\r\n",
                    record, m_name.GetText(), handle->GetName().GetText(), base->GetTypeName());
            if (!SkipObjectRecord(&file, handle))
            {
                KSysLog("WORLD ERROR: %s of module %s ends inside record %d\r\n", kObjectsMember,
                        m_name.GetText(), record);
                return false;
            }
            continue;
        }
        IsoObject* object = CreateObject(handle);
        if (!object)
        {
            KSysLog("WORLD ERROR: record %d of module %s: no object of type %s can be made\r\n",
                    record, m_name.GetText(), base->GetTypeName());
            return false;
        }
        // The object is added before it loads, so its owner and index are already set while its
        // record is read.
        const uint16_t index = AddObject(object);
        if (!object->Load(&file))
        {
            KSysLog("WORLD ERROR: %s of module %s ends inside record %d\r\n", kObjectsMember,
                    m_name.GetText(), record);
            // The object must leave the array before it is deleted, or DeleteAllObjects would
            // delete it a second time. Objects from earlier records stay.
            RemoveObjectAt(index);
            delete object;
            return false;
        }
    }
    return true;
}

// The temporary object reads the record as a plain IsoObject with the base object attached. It
// never enters the container, and its destructor detaches the base object when the function
// returns.
bool IsoWorld::SkipObjectRecord(KSysFile* file, BaseObjectHandle* handle)
{
    IsoObject generic;
    generic.AttachBaseObject(handle);
    return generic.Load(file);
}

bool IsoWorld::Save(KSysDDRVArchive& archive)
{
    const int32_t count = m_objects.GetSize();
    // Checked before any member is created, so a level with too many objects leaves the archive
    // untouched.
    if (static_cast<uint32_t>(count) > kMaxObjectRecords)
    {
        KSysLog("WORLD ERROR: module %s holds %d objects, more than it can store\r\n",
                m_name.GetText(), count);
        return false;
    }
    std::vector<int32_t> baseIndices(static_cast<size_t>(count));
    KSysDataFile world;
    if (!CreateMember(archive, kWorldMember, world))
    {
        return false;
    }
    // This call also fills baseIndices, which the records of /Objects.dat need, so it has to come
    // before they are written.
    WriteWorldDat(&world, baseIndices.data());
    world.Close();

    KSysDataFile info;
    if (!CreateMember(archive, kInfoMember, info))
    {
        return false;
    }
    m_information.Write(&info);
    info.Close();

    KSysDataFile objects;
    if (!CreateMember(archive, kObjectsMember, objects))
    {
        return false;
    }
    WriteLevelU16(&objects, static_cast<uint32_t>(count));
    for (int32_t index = 0; index < count; ++index)
    {
        if (m_saveProgress)
        {
            m_saveProgress(index, count);
        }
        // Each record starts with the table index that ReadObjectsDat reads to choose the class;
        // the object's own data follows.
        WriteLevelU16(&objects, static_cast<uint32_t>(baseIndices[index]));
        m_objects[index]->Save(&objects);
    }
    objects.Close();
    return true;
}

// The table holds each base object once, in the order of a name-keyed map; baseIndices receives
// each object's index into it.
void IsoWorld::WriteWorldDat(KSysFile* file, int32_t* baseIndices)
{
    // The first pass only collects the distinct names, the second numbers them in map order, and
    // the third looks up each object's number. For objects based on b, a, b and a map that yields
    // a before b, the table is a, b and the indices are 1, 0, 1.
    KSysStringMapOf<int32_t> table;
    for (int32_t index = 0; index < m_objects.GetSize(); ++index)
    {
        table[BaseNameOf(m_objects[index])] = 0;
    }
    std::vector<const char*> names;
    for (auto* assoc = table.GetFirstAssoc(); assoc; assoc = table.GetNextAssoc(assoc))
    {
        assoc->value = static_cast<int32_t>(names.size());
        names.push_back(assoc->key.GetText());
    }
    for (int32_t index = 0; index < m_objects.GetSize(); ++index)
    {
        table.Lookup(BaseNameOf(m_objects[index]), baseIndices[index]);
    }
    // The layout ReadWorldDat expects: the level name, a 32-bit count, then one text field for
    // each name. Three base objects take 64 + 4 + 3 * 64 = 260 bytes.
    WriteLevelText(file, m_name);
    WriteLevelU32(file, static_cast<uint32_t>(names.size()));
    for (const char* name : names)
    {
        WriteLevelText(file, name);
    }
}
