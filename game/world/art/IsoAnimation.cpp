// The iso animation's frame extras and its binary form.

#include "world/art/IsoAnimation.h"

#include "world/art/IsoImageRef.h"
#include "world/art/LevelData.h"
#include "world/art/ResourceDatabase.h"

#include "Sys/KSysFile.h"
#include "Sys/KSysLog.h"

#include <cstring>

using namespace Karvo;

// Keeps a block of iso data beside each engine frame and carries it to and from a binary file.
// SetFrameCount grows and shrinks the array of extras along with the frames, so the frame loops
// index it directly. Reading takes the engine part first, because the frame count that results
// says how many records to expect, then the records, then the sounds, which are found through the
// properties just read. Writing keeps the same order and fills in the length last.
KSYS_DEFINE_CLASS(IsoAnimation, KGfxAnimation)

namespace
{

constexpr char kIsoMagic[4] = {'I', 'S', 'O', 'A'};
constexpr uint32_t kMaxStoredBoxes = 255;

// Box sizes are at least 1 once read: an empty or negative box would cover nothing.
int32_t StoredSize(int32_t size)
{
    return size <= 0 ? 1 : size;
}

} // namespace

IsoAnimation::~IsoAnimation()
{
    DeleteExtras();
}

void IsoAnimation::Clear()
{
    DropSounds();
    KGfxAnimation::Clear();
    DeleteExtras();
}

// The array holds bare pointers, so each extra is deleted by hand, giving up its sound on the way.
void IsoAnimation::DeleteExtras()
{
    for (int32_t frame = 0; frame < m_extras.GetSize(); ++frame)
    {
        delete m_extras[frame];
    }
    m_extras.RemoveAll();
}

void IsoAnimation::DropSounds()
{
    for (int32_t frame = 0; frame < m_extras.GetSize(); ++frame)
    {
        m_extras[frame]->DropSound();
    }
}

bool IsoAnimation::SetFrameCount(uint32_t count)
{
    if (!KGfxAnimation::SetFrameCount(count))
    {
        return false;
    }
    // The count is asked of the engine after its change. Extras come and go only at the end, so
    // the remaining frames keep their data: going from 5 frames to 3 deletes extra 4, then extra
    // 3.
    const int32_t wanted = static_cast<int32_t>(GetFrameCount());
    while (m_extras.GetSize() > wanted)
    {
        delete m_extras[m_extras.GetSize() - 1];
        m_extras.RemoveAt(m_extras.GetSize() - 1);
    }
    while (m_extras.GetSize() < wanted)
    {
        m_extras.Add(new FrameExtra());
    }
    return true;
}

KGfxImageRef* IsoAnimation::CreateImageRef()
{
    return new IsoImageRef();
}

FrameExtra* IsoAnimation::GetFrameExtra(int32_t frame) const
{
    // Both bounds are checked, so no extra is handed out for a frame the engine does not have.
    if (frame < 0 || frame >= m_extras.GetSize() || static_cast<uint32_t>(frame) >= GetFrameCount())
    {
        return nullptr;
    }
    return m_extras[frame];
}

IsoImageRef* IsoAnimation::GetIsoImageRef(int32_t index) const
{
    // Every reference is made through CreateImageRef.
    return static_cast<IsoImageRef*>(GetImageRef(index));
}

void IsoAnimation::AddBBoxKey(FrameExtra& extra, const BBoxKey& key, bool ordered)
{
    KSysArrayOf<BBoxKey>& boxes = extra.boxes;
    if (ordered)
    {
        // With keys at times 0, 10, 10 and 20, a new key of time 10 first meets a greater time at
        // index 3 and goes in there, behind its equals.
        for (int32_t index = 0; index < boxes.GetSize(); ++index)
        {
            if (boxes[index].time > key.time)
            {
                boxes.InsertAt(index, key);
                return;
            }
        }
    }
    boxes.Add(key);
}

void IsoAnimation::AddBBoxKey(int32_t frame, const BBoxKey& key, bool ordered)
{
    if (FrameExtra* extra = GetFrameExtra(frame))
    {
        AddBBoxKey(*extra, key, ordered);
    }
}

int32_t IsoAnimation::FindBBoxKey(int32_t frame, uint32_t time) const
{
    const FrameExtra* extra = GetFrameExtra(frame);
    if (!extra)
    {
        return -1;
    }
    // The walk does not stop at a greater time, so it also finds keys that were added without
    // order.
    for (int32_t index = 0; index < extra->boxes.GetSize(); ++index)
    {
        if (extra->boxes[index].time == time)
        {
            return index;
        }
    }
    return -1;
}

bool IsoAnimation::Read(KSysFile* file)
{
    KGfxAnimation::Read(file);
    char magic[4];
    if (file->Read(magic, sizeof magic) != sizeof magic ||
        std::memcmp(magic, kIsoMagic, sizeof magic) != 0)
    {
        DropSounds();
        return false;
    }
    // The length of the rest is not needed to read it.
    uint32_t length = 0;
    bool read = ReadLevelU32(file, length);
    for (int32_t frame = 0; read && frame < static_cast<int32_t>(GetFrameCount()); ++frame)
    {
        read = ReadFrameExtra(file, *m_extras[frame]);
        if (!read)
        {
            KSysLog("Iso animation %s: its ISOA part ends inside frame %d\r\n", GetName().GetText(),
                    frame);
        }
    }
    if (!read)
    {
        return false;
    }
    // The lookup waits until every frame is complete; a part that ends early has returned before
    // this.
    FindFrameSounds();
    return true;
}

// Reads one record: 8 fixed bytes (two 16-bit offsets, three world bytes, the box count), 14 bytes
// per box, then the properties. With two boxes the properties start 36 bytes in.
bool IsoAnimation::ReadFrameExtra(KSysFile* file, FrameExtra& extra)
{
    int32_t relativeX = 0;
    int32_t relativeY = 0;
    uint8_t world[3] = {};
    uint8_t count = 0;
    if (!ReadLevelS16(file, relativeX) || !ReadLevelS16(file, relativeY) ||
        file->Read(world, sizeof world) != sizeof world || !ReadLevelU8(file, count))
    {
        return false;
    }
    extra.relative2DX = static_cast<int16_t>(relativeX);
    extra.relative2DY = static_cast<int16_t>(relativeY);
    // The world offsets are signed bytes: 0xFE in the file becomes -2.
    extra.relativeWorldX = static_cast<int8_t>(world[0]);
    extra.relativeWorldY = static_cast<int8_t>(world[1]);
    extra.relativeWorldZ = static_cast<int8_t>(world[2]);
    // Room is asked for on top of the boxes already held, since the keys read are added to them
    // and do not replace them.
    extra.boxes.Grow(extra.boxes.GetSize() + count);
    for (uint32_t box = 0; box < count; ++box)
    {
        uint16_t time = 0;
        int32_t fields[6] = {};
        bool complete = ReadLevelU16(file, time);
        for (int32_t& field : fields)
        {
            // After the first failed read the remaining fields are skipped, and the incomplete box
            // is not added.
            complete = complete && ReadLevelS16(file, field);
        }
        if (!complete)
        {
            return false;
        }
        // Ordered insertion keeps the keys ascending by time even if the file's are not; keys of
        // equal time stay in file order.
        AddBBoxKey(extra,
                   {time, fields[0], fields[1], fields[2], StoredSize(fields[3]),
                    StoredSize(fields[4]), StoredSize(fields[5])},
                   true);
    }
    return extra.properties.Read(file);
}

void IsoAnimation::FindFrameSounds()
{
    ResourceDatabase* database = ResourceDatabase::GetInstance();
    for (int32_t frame = 0; database && frame < m_extras.GetSize(); ++frame)
    {
        FrameExtra& extra = *m_extras[frame];
        const KSysKeyListEntry* entry = extra.properties.Find(FrameExtra::kSoundProperty);
        // The property may hold another type under the same number; only a string can name a
        // sound.
        if (entry && entry->type == KSysKeyListEntry::String)
        {
            // A handle from an earlier lookup is released before the pointer is overwritten, or
            // its reference would be lost.
            extra.DropSound();
            extra.sound = database->FindSound(entry->text);
        }
    }
}

int32_t IsoAnimation::WriteWithIsoData(KSysFile* file)
{
    if (!Write(file, false))
    {
        return -1;
    }
    file->Write(kIsoMagic, sizeof kIsoMagic);
    const int32_t lengthAt = file->GetPosition();
    // A zero holds the place of the length, which is known only once the frames are written.
    WriteLevelU32(file, 0);
    for (int32_t frame = 0; frame < static_cast<int32_t>(GetFrameCount()); ++frame)
    {
        WriteFrameExtra(file, *m_extras[frame]);
    }
    const int32_t end = file->GetPosition();
    file->Seek(lengthAt, 0);
    // The length leaves out its own 4 bytes: with the field at 104 and the end at 158 it is 50.
    // The second seek puts the file back at the end for whatever is written next.
    WriteLevelU32(file, static_cast<uint32_t>(end - lengthAt - 4));
    file->Seek(end, 0);
    return 0;
}

void IsoAnimation::WriteFrameExtra(KSysFile* file, const FrameExtra& extra)
{
    WriteLevelU16(file, static_cast<uint16_t>(extra.relative2DX));
    WriteLevelU16(file, static_cast<uint16_t>(extra.relative2DY));
    WriteLevelU8(file, static_cast<uint8_t>(extra.relativeWorldX));
    WriteLevelU8(file, static_cast<uint8_t>(extra.relativeWorldY));
    WriteLevelU8(file, static_cast<uint8_t>(extra.relativeWorldZ));
    uint32_t count = static_cast<uint32_t>(extra.boxes.GetSize());
    // The file has one byte for the count. A larger count could not be read back, and the reader
    // would lose its place in the record.
    if (count > kMaxStoredBoxes)
    {
        KSysLog("Iso animation %s: a frame of %u boxes keeps its first %u\r\n", GetName().GetText(),
                count, kMaxStoredBoxes);
        count = kMaxStoredBoxes;
    }
    WriteLevelU8(file, count);
    for (uint32_t index = 0; index < count; ++index)
    {
        const BBoxKey& box = extra.boxes[static_cast<int32_t>(index)];
        WriteLevelU16(file, box.time);
        // The order must match the reader's fields array. Negative values survive because they are
        // read back as signed 16-bit numbers: -5 goes out as 65531.
        for (int32_t field : {box.x, box.y, box.z, box.width, box.length, box.height})
        {
            WriteLevelU16(file, static_cast<uint32_t>(field));
        }
    }
    extra.properties.Write(file);
}
