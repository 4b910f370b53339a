/*
 * Builds binary records in memory, field by field, and packs them into archives that a resource
 * database can load. Each builder appends in file order, so the order of its calls is the layout,
 * and counts or sizes that precede their data are worked out first. The bytes usually travel as
 * members through WriteArchive into the fixture's temporary folder, which its database searches.
 * The log helpers read one recorder shared by the whole process, so a test sees earlier lines
 * unless the log is cleared.
 */
#include "WorldTestSupport.h"

#include "world/art/DbxImage.h"
#include "world/art/IsoObject.h"
#include "world/art/WorldObjectClassRegistry.h"

#include "Sys/KSysDDRVArchive.h"
#include "Sys/KSysDataFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace WorldTest
{

using ImageTest::Append;
using ImageTest::Put16;
using ImageTest::Put32;
using ImageTest::Put8;

void PutText(Bytes& bytes, const std::string& text)
{
    Bytes field(64, 0);
    // At most 63 bytes are copied into the zeroed field, so a terminator always remains. A text of
    // 70 characters loses its last 7.
    std::memcpy(field.data(), text.data(), std::min<size_t>(text.size(), 63));
    Append(bytes, field);
}

void PutFullField(Bytes& bytes, char fill)
{
    bytes.insert(bytes.end(), 64, static_cast<uint8_t>(fill));
}

// A zero length word is the whole list; the two 16-bit fields that follow the length in other
// lists are absent.
Bytes EmptyKeyList()
{
    return {0, 0, 0, 0};
}

Bytes IntKeyList(std::vector<std::pair<uint16_t, int32_t>> entries)
{
    // The general path would write a length of 8 and a count of 0, which is not the short form of
    // an empty list.
    if (entries.empty())
    {
        return EmptyKeyList();
    }
    Bytes bytes;
    // The length counts itself: 8 bytes of header and 8 for each entry, so two entries give 24.
    Put32(bytes, 8 + 8 * static_cast<uint32_t>(entries.size()));
    Put16(bytes, 0);
    Put16(bytes, static_cast<uint32_t>(entries.size()));
    for (const auto& [key, value] : entries)
    {
        Put16(bytes, key);
        Put8(bytes, 0);
        Put8(bytes, 0);
        Put32(bytes, static_cast<uint32_t>(value));
    }
    return bytes;
}

Bytes StringKeyList(uint16_t key, const std::string& text)
{
    Bytes bytes;
    // The stored length includes the terminator. For "hi" it is 3, and the whole list is 8 + 8 + 4
    // + 3 = 23 bytes.
    const uint32_t stored = static_cast<uint32_t>(text.size()) + 1;
    Put32(bytes, 8 + 8 + 4 + stored);
    Put16(bytes, 2);
    Put16(bytes, 1);
    Put16(bytes, key);
    Put8(bytes, 2);
    Put8(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, stored);
    bytes.insert(bytes.end(), text.begin(), text.end());
    Put8(bytes, 0);
    return bytes;
}

// The two names and two numbers take 132 bytes and each animation 70, so with two animations the
// key list starts at byte 272. The properties go in as given and must be a complete key list,
// since no size is written for them here.
Bytes BaseObjectBytes(const std::string& typeKey, const std::string& name, uint16_t typeNumber,
                      const std::vector<AnimationEntry>& animations, const Bytes& properties)
{
    Bytes bytes;
    PutText(bytes, typeKey);
    PutText(bytes, name);
    Put16(bytes, typeNumber);
    Put16(bytes, static_cast<uint32_t>(animations.size()));
    for (const AnimationEntry& animation : animations)
    {
        Put16(bytes, animation.id);
        PutText(bytes, animation.name);
        Put32(bytes, 0x1234);
    }
    Append(bytes, properties);
    return bytes;
}

Bytes AnimBytes(const std::vector<IsoFrame>& frames, uint8_t playMode, uint16_t width,
                uint16_t height, uint8_t framesPerSecond)
{
    // Gathers the names first, because their count stands in the header ahead of the table. A name
    // used by two frames is entered twice.
    std::vector<std::string> images;
    for (const IsoFrame& frame : frames)
    {
        if (!frame.image.empty())
        {
            images.push_back(frame.image);
        }
    }
    Bytes bytes = {'A', 'N', 'I', 'M'};
    Put16(bytes, 0x0200);
    Put8(bytes, 4);
    Append(bytes, {'t', 'e', 's', 't'});
    Put8(bytes, framesPerSecond);
    Put8(bytes, playMode);
    Put8(bytes, 1);
    Put16(bytes, static_cast<uint32_t>(frames.size()));
    Put16(bytes, static_cast<uint32_t>(images.size()));
    Put16(bytes, width);
    Put16(bytes, height);
    Put32(bytes, 10);
    Put32(bytes, 0);
    // The size of the layer data: its 4-byte word and 10 bytes for each frame record, so 34 for
    // three frames.
    Put32(bytes, 10 * static_cast<uint32_t>(frames.size()) + 4);
    for (const std::string& image : images)
    {
        // The length has one byte, so an image name may have at most 255 characters.
        Put8(bytes, static_cast<uint32_t>(image.size()));
        bytes.insert(bytes.end(), image.begin(), image.end());
    }
    Put32(bytes, 0); // the layer's word
    uint32_t image = 0;
    for (const IsoFrame& frame : frames)
    {
        // The index moves on only for frames with an image, in the order the table was filled.
        // Frames "a", "" and "b" get 0, 0xFFFF and 1.
        Put16(bytes, frame.image.empty() ? 0xFFFF : image++);
        Put16(bytes, 0);
        Put16(bytes, 0);
        Put32(bytes, 0);
    }
    return bytes;
}

Bytes IsoPartBytes(const std::vector<IsoFrame>& frames, int64_t length)
{
    // The frames are built apart because their length is written in front of them.
    Bytes rest;
    for (const IsoFrame& frame : frames)
    {
        // The casts keep the bit pattern of negative offsets: -6 is stored as 0xFFFA.
        Put16(rest, static_cast<uint16_t>(frame.relative2DX));
        Put16(rest, static_cast<uint16_t>(frame.relative2DY));
        Put8(rest, static_cast<uint8_t>(frame.worldX));
        Put8(rest, static_cast<uint8_t>(frame.worldY));
        Put8(rest, static_cast<uint8_t>(frame.worldZ));
        // The box count has one byte, so a frame can hold at most 255. A frame takes 8 bytes, 14
        // for each box and then its key list: 26 with one box and no properties.
        Put8(rest, static_cast<uint32_t>(frame.boxes.size()));
        for (const BBoxKey& box : frame.boxes)
        {
            Put16(rest, box.time);
            for (int32_t field : {box.x, box.y, box.z, box.width, box.length, box.height})
            {
                Put16(rest, static_cast<uint32_t>(field));
            }
        }
        Append(rest, frame.properties);
    }
    Bytes bytes = {'I', 'S', 'O', 'A'};
    // The true length leaves out the tag and the length word itself. Any value from 0 up is
    // written as given, even if it does not match the data; the 64-bit parameter leaves room for
    // -1 beside all 32-bit lengths.
    Put32(bytes, length < 0 ? static_cast<uint32_t>(rest.size()) : static_cast<uint32_t>(length));
    Append(bytes, rest);
    return bytes;
}

namespace
{

// The class name is stored with its length in front and no terminator. "KGfxImageTE" has 11
// characters, which makes this part 20 bytes.
Bytes KimgStart(const char* className)
{
    Bytes bytes = {'K', 'I', 'M', 'G'};
    Put32(bytes, 1024);
    Put8(bytes, static_cast<uint32_t>(std::strlen(className)));
    bytes.insert(bytes.end(), className, className + std::strlen(className));
    return bytes;
}

// Writes 29 bytes and ends with the data size, so the caller must append exactly that many bytes
// of pixels next.
void PutImageHeader(Bytes& bytes, uint16_t width, uint16_t height, uint8_t flags, uint32_t pitch,
                    uint16_t logicalWidth, uint16_t logicalHeight, uint16_t offsetX,
                    uint16_t offsetY, uint32_t dataSize)
{
    Put16(bytes, width);
    Put16(bytes, height);
    Put16(bytes, 3); // 5-6-5
    Put16(bytes, 0);
    Put8(bytes, flags);
    Put32(bytes, pitch);
    Put16(bytes, logicalWidth);
    Put16(bytes, logicalHeight);
    Put16(bytes, offsetX);
    Put16(bytes, offsetY);
    Put32(bytes, 0);
    Put32(bytes, dataSize);
}

} // namespace

Bytes RunKimgBytes(uint16_t width, uint16_t height, const Bytes& rows, uint16_t logicalWidth,
                   uint16_t offsetX, uint16_t offsetY)
{
    Bytes bytes = KimgStart("KGfxImageTE");
    // Encoded rows differ in length, so the pitch is 0. A logical width of 0 stands for the
    // image's own width.
    PutImageHeader(bytes, width, height, 0x02, 0, logicalWidth ? logicalWidth : width, height,
                   offsetX, offsetY, static_cast<uint32_t>(rows.size()));
    Append(bytes, rows);
    return bytes;
}

Bytes PlainKimgBytes(uint16_t width, uint16_t height, uint16_t pixel)
{
    // Rows are padded to a multiple of four bytes: width 3 needs 6 and gets 8, width 4 needs 8 and
    // keeps it.
    const uint32_t pitch = (width * 2u + 3u) & ~3u;
    Bytes bytes = KimgStart("KGfxImageTE");
    PutImageHeader(bytes, width, height, 0x01, pitch, width, height, 0, 0, pitch * height);
    for (uint32_t y = 0; y < height; ++y)
    {
        // Runs over the padded row, so an odd width gets one extra zero pixel at its end.
        for (uint32_t x = 0; x < pitch / 2; ++x)
        {
            Put16(bytes, x < width ? pixel : 0);
        }
    }
    return bytes;
}

// A fatal check leaves only this function: the failure is recorded, but the caller carries on.
void WriteArchive(const std::string& path, const std::vector<Member>& members)
{
    Karvo::KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Create(path.c_str()));
    // A fixed stamp keeps the clock out of the members.
    const uint64_t stamp = 1;
    for (const Member& member : members)
    {
        Karvo::KSysDataFile file;
        ASSERT_TRUE(archive.OpenMemberForWrite(member.name.c_str(), &file, &stamp));
        file.Write(member.bytes.data(), static_cast<uint32_t>(member.bytes.size()));
        // Each member is closed before the next one is opened, and the archive after the last.
        file.Close();
    }
    ASSERT_TRUE(archive.Close());
}

ResourceFixture::ResourceFixture() : m_database(std::make_unique<ResourceDatabase>())
{
    // Both classes are registered before a test can load anything through the database.
    WorldObjectClassRegistry::Register(kTestType, KSYS_CLASS(IsoObject));
    DbxImage::Register();
    m_database->GetDataDrive().AddSearchPath(m_folder.Path().c_str());
    // Comes last, so that a test starts without the lines logged during this set-up.
    ClearLog();
}

ResourceFixture::~ResourceFixture() = default;

void ResourceFixture::Archive(const std::string& file, const std::vector<Member>& members) const
{
    WriteArchive(m_folder.Path(file), members);
}

void ResourceFixture::File(const std::string& name, const Bytes& bytes) const
{
    // Built from the iterator range, so zero bytes inside the data are kept.
    m_folder.WriteFile(name, std::string(bytes.begin(), bytes.end()));
}

std::vector<std::string> LoggedLines()
{
    return LogRecorder::Instance().Texts();
}

bool Logged(const std::string& text)
{
    for (const std::string& line : LoggedLines())
    {
        // The whole text must match, including a line break at its end if it was logged with one.
        if (line == text)
        {
            return true;
        }
    }
    return false;
}

void ClearLog()
{
    LogRecorder::Instance().Clear();
}

} // namespace WorldTest
