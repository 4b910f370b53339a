// Reading a module's members into the world: the shared art with "/World.dat", and the objects
// and markers of "/Objects.dat".

#include "world/World.h"

#include "world/ObjectPools.h"
#include "world/art/BaseObjectHandle.h"
#include "world/art/IsoAnimation.h"
#include "world/art/LevelData.h"
#include "world/art/ResourceDatabase.h"
#include "world/objects/DummyFloorObject.h"
#include "world/objects/DummyModuleBoundaryRegion.h"
#include "world/objects/DummyPaintSoapRegion.h"
#include "world/objects/DummyPatrollingAIPoint.h"
#include "world/objects/DummyPowerupRegion.h"

#include "app/match/Game.h"
#include "characters/Character.h"

#include "Sys/KSysDDRVArchive.h"
#include "Sys/KSysDataFile.h"
#include "Sys/KSysKeyListBlock.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysMemFile.h"

#include <memory>

using namespace Karvo;

namespace
{

constexpr const char* kObjectsMember = "/Objects.dat";
constexpr const char* kSecondVillain = "MrSprocket\\MrSprocket.bobj";
// The type number of the character whose place the second villain takes.
constexpr uint16_t kReplacedCharacter = 5;

// A floor tile covers 64 units; its blocking runs from its cell to the cell 63 units on.
constexpr int32_t kFloorReach = FloorCellMap::kCellSize - 1;

// The image of the animation's first frame in its first layer, or null.
KGfxImage* FirstFrameImage(IsoAnimation* animation)
{
    // Either a missing frame or a frame without an image gives null, so callers must be ready for
    // it.
    const KGfxAnimFrame* frame = animation->GetFrame(0, 0);
    if (!frame || frame->image == KGfxAnimFrame::kNoImage)
    {
        return nullptr;
    }
    return animation->GetImage(frame->image);
}

// A missing entry, one of another type and the integer 0 all count as not set.
bool IsSetInteger(const KSysKeyListEntry* entry)
{
    return entry && entry->type == KSysKeyListEntry::Integer && entry->integer != 0;
}

} // namespace

// The shared art

bool World::ReadWorldDat(KSysDDRVArchive& archive)
{
    const bool read = IsoWorld::ReadWorldDat(archive);
    // The shared art is loaded with the first module and kept for the later ones. A failed read of
    // the module does not prevent it, and the result returned is still that of the read.
    if (!m_sharedArtLoaded)
    {
        LoadSharedArt();
    }
    return read;
}

void World::LoadSharedArt()
{
    // Without a database the loaded flag stays false, so the next module tries again.
    ResourceDatabase* database = ResourceDatabase::GetInstance();
    if (!database)
    {
        return;
    }
    KSysLog("Loading world data (daubrixs & pickups)\r\n");
    const uint32_t oldOwner = database->GetCurrentOwner();
    database->SetCurrentOwner(kPersistentArt);
    // The handle is returned with its reference still held and goes straight to the setters below.
    // A name that is not found reaches them as null.
    const auto load = [database](const char* name)
    {
        BaseObjectHandle* handle = database->FindBaseObject(name);
        if (handle)
        {
            handle->Get();
        }
        return handle;
    };
    SetProjectileArt(load("daubrixs\\daubrix.bobj"));
    SetPaintSoapArt(load("pickups\\paintsoap.bobj"));
    SetPowerupArt(load("pickups\\powerups.bobj"));
    m_sharedArtLoaded = true;
    database->SetCurrentOwner(oldOwner);
}

// Objects and markers

bool World::ReadObjectsDat(KSysDDRVArchive& archive)
{
    KSysDataFile member;
    if (!archive.OpenMemberForRead(kObjectsMember, &member))
    {
        KSysLog("WORLD ERROR: module %s has no %s\r\n", archive.GetFileName().GetText(),
                kObjectsMember);
        return false;
    }
    const uint32_t size = static_cast<uint32_t>(member.GetLength());
    // At least one byte is allocated, even for an empty member. The buffer is declared before the
    // file that reads from it, so it is destroyed after it; swapping the two would leave the file
    // attached to freed memory.
    const auto bytes = std::make_unique<uint8_t[]>(size > 0 ? size : 1);
    KSysMemFile file(1024);
    // The file gets the number of bytes actually read, so a short read shows up as records that
    // end early and not as stale bytes.
    file.Attach(bytes.get(), member.Read(bytes.get(), size), 0);
    uint16_t count = 0;
    if (!ReadLevelU16(&file, count))
    {
        KSysLog("WORLD ERROR: %s of module %s holds no count\r\n", kObjectsMember,
                GetName().GetText());
        return false;
    }
    // Records follow each other without a length in front, so after a failed one the start of the
    // next is unknown and the reading stops. What earlier records added stays in the world. A
    // count of 0 is a valid, empty module.
    for (int32_t record = 0; record < count; ++record)
    {
        if (!ReadObjectRecord(&file, record))
        {
            return false;
        }
    }
    return true;
}

// True means the record was read to its end, even if its content was dropped; false stops the
// module.
bool World::ReadObjectRecord(KSysFile* file, int32_t record)
{
    const char* module = GetName().GetText();
    uint16_t baseIndex = 0;
    if (!ReadLevelU16(file, baseIndex))
    {
        KSysLog("WORLD ERROR: %s of module %s ends at record %d\r\n", kObjectsMember, module,
                record);
        return false;
    }
    BaseObjectHandle* handle = GetBaseObjectHandle(baseIndex);
    if (!handle)
    {
        KSysLog("WORLD ERROR: record %d of module %s names base object %u of %d\r\n", record,
                module, baseIndex, GetBaseObjectCount());
        return false;
    }
    BaseObject* base = handle->Get();
    if (!base)
    {
        KSysLog("WORLD ERROR: record %d of module %s: base object %s does not load\r\n", record,
                module, handle->GetName().GetText());
        return false;
    }
    // The class record of the base object decides the layout of what follows in the file. Each
    // reader has to consume its whole record, or the next base index is read from the wrong place.
    const KSysClassRecord* type = base->GetClassRecord();
    bool read = true;
    if (type == KSYS_CLASS(DummyFloorObject))
    {
        read = ReadFloor(file, base, handle->GetName());
    }
    else if (type == KSYS_CLASS(DummyPaintSoapRegion) || type == KSYS_CLASS(DummyPowerupRegion))
    {
        read = ReadDroppedRegion(file, base);
    }
    else if (type == KSYS_CLASS(DummyModuleBoundaryRegion))
    {
        read = ReadBoundary(file, base, handle->GetName());
    }
    else if (type == KSYS_CLASS(DummyPatrollingAIPoint))
    {
        read = ReadPatrolPoint(file, base);
    }
    else if (!type)
    {
        KSysLog("WORLD ERROR: record %d of module %s: base object %s has the unregistered type "
                "%s; skipped\r\n",
                record, module, handle->GetName().GetText(), base->GetTypeName());
        read = SkipObjectRecord(file, handle);
    }
    else
    {
        // Returns directly because ReadPlacedObject logs its own failures; going on would log them
        // a second time.
        return ReadPlacedObject(file, handle, record);
    }
    if (!read)
    {
        KSysLog("WORLD ERROR: %s of module %s ends inside record %d\r\n", kObjectsMember, module,
                record);
    }
    return read;
}

bool World::ReadFloor(KSysFile* file, BaseObject* base, const char* name)
{
    int32_t x = 0;
    int32_t y = 0;
    KSysKeyListBlock properties;
    const bool animated = base->HasAnimations();
    // The whole record is read before anything is judged, so a dropped floor leaves the file at
    // the next record.
    if (!DummyFloorObject::ReadRecord(file, animated, x, y, properties))
    {
        return false;
    }
    IsoAnimation* animation = animated ? base->GetAnimation(0) : nullptr;
    if (!animation)
    {
        KSysLog("WORLD ERROR: floor %s has no animation to show; dropped\r\n", name);
        return true;
    }
    // Positions in the file are relative to the module. A floor at x 128 in a module with its
    // origin at 1024 lies at 1152.
    x += m_originX;
    y += m_originY;
    if (FloorCellMap::CellIndex(x, y) < 0)
    {
        KSysLog("WORLD ERROR: floor %s at %d, %d lies outside the level; dropped\r\n", name, x, y);
        return true;
    }
    // A floor with a single frame is stored as a plain image, without its animation; that image
    // may be null.
    if (animation->GetFrameCount() > 1)
    {
        m_floorCellMap.SetAnimatedCell(x, y, animation);
    }
    else
    {
        m_floorCellMap.SetSimpleCell(x, y, FirstFrameImage(animation));
    }
    const KSysKeyListEntry* own =
        FindMarkerProperty(properties, DummyFloorObject::kImpassableProperty);
    const KSysKeyListEntry* shared =
        base->GetProperties().Find(DummyFloorObject::kImpassableProperty);
    // Either source is enough: a 0 in the record's own property does not cancel a set property of
    // the base object.
    if (IsSetInteger(own) || IsSetInteger(shared))
    {
        // The last cell is taken from the floor's last unit. A floor at 1152 covers 1152 to 1215;
        // adding 64 instead of 63 would reach into the next tile's cells.
        m_blockingMap.SetValues(x >> BlockingMap::kCellShift, y >> BlockingMap::kCellShift,
                                (x + kFloorReach) >> BlockingMap::kCellShift,
                                (y + kFloorReach) >> BlockingMap::kCellShift,
                                BlockingMap::kImpassableFloor);
    }
    return true;
}

bool World::ReadBoundary(KSysFile* file, const BaseObject* base, const char* name)
{
    Rectangle rectangle{};
    KSysKeyListBlock properties;
    const bool animated = base->HasAnimations();
    if (!DummyModuleBoundaryRegion::ReadRecord(file, animated, rectangle.x, rectangle.y,
                                               rectangle.width, rectangle.length, properties))
    {
        return false;
    }
    // Animated records carry no width or length, so no rectangle can be made of them. The record
    // has been consumed, hence true.
    if (animated)
    {
        KSysLog("WORLD ERROR: boundary %s has animations and no size; dropped\r\n", name);
        return true;
    }
    rectangle.x += m_originX;
    rectangle.y += m_originY;
    // Filed under the module being loaded. IsSpawnCandidateInLevel later searches these lists to
    // tell which points belong to the level.
    m_boundaries[m_moduleBeingLoaded].AddTail(rectangle);
    return true;
}

bool World::ReadPatrolPoint(KSysFile* file, const BaseObject* base)
{
    int32_t x = 0;
    int32_t y = 0;
    KSysKeyListBlock properties;
    if (!DummyPatrollingAIPoint::ReadRecord(file, base->HasAnimations(), x, y, properties))
    {
        return false;
    }
    // Stored in level coordinates, at height 0.
    m_patrolPoints[m_moduleBeingLoaded].AddTail({x + m_originX, y + m_originY, 0});
    return true;
}

bool World::ReadDroppedRegion(KSysFile* file, const BaseObject* base)
{
    int32_t x = 0;
    int32_t y = 0;
    KSysKeyListBlock properties;
    // The position and properties are read only to get past the record. The spawn points come from
    // GatherSpawnRegions, which scans the level by itself.
    return DummyPatrollingAIPoint::ReadRecord(file, base->HasAnimations(), x, y, properties);
}

bool World::ReadPlacedObject(KSysFile* file, BaseObjectHandle* handle, int32_t record)
{
    const char* module = GetName().GetText();
    const BaseObject* base = handle->Get();
    BaseObjectHandle* substitute = nullptr;
    ResourceDatabase* database = ResourceDatabase::GetInstance();
    // All conditions must hold: a match with the second villain, a record for a Character, and the
    // type number that is replaced. Other characters keep their own art.
    if (Game::Get()->m_secondVillain && database &&
        base->GetClassRecord() == KSYS_CLASS(Character) &&
        base->GetTypeNumber() == kReplacedCharacter)
    {
        substitute = database->FindBaseObject(kSecondVillain);
    }
    // If the second villain's art is not found, the record's own handle is used and the original
    // character appears.
    IsoObject* object = CreateObject(substitute ? substitute : handle);
    KSysObject::Release(substitute);
    if (!object)
    {
        KSysLog("WORLD ERROR: record %d of module %s: no object of type %s can be made\r\n", record,
                module, base->GetTypeName());
        return false;
    }
    // The object joins the world before it loads, so a failed load has to take it out again.
    const uint16_t index = AddObject(object);
    if (!object->Load(file))
    {
        KSysLog("WORLD ERROR: %s of module %s ends inside record %d\r\n", kObjectsMember, module,
                record);
        // Removed by its index first and deleted afterwards, so the world holds no pointer to a
        // deleted object.
        RemoveObjectAt(index);
        delete object;
        return false;
    }
    // Load leaves the position relative to the module: (40, 60) with an origin of (1024, 2048)
    // becomes (1064, 2108), with the height unchanged. The qualified name calls IsoObject's own
    // version, even where a derived class overrides it.
    object->IsoObject::SetPosition(object->GetX() + m_originX, object->GetY() + m_originY,
                                   object->GetZ());
    return true;
}
