#pragma once

// Shared by the level-art tests: little-endian fixtures written by hand, archives in a temporary
// folder, a resource database over that folder, and the log.

#include "../gfx_images/ImageTestSupport.h"
#include "../platform/TempFolder.h"
#include "../sys_files/LogRecorder.h"

#include "world/art/BBoxKey.h"
#include "world/art/ResourceDatabase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace WorldTest
{

using ImageTest::Bytes;

// The type key under which the tests register the plain IsoObject class.
inline constexpr const char* kTestType = "ClassTypeTestObject";

void PutText(Bytes& bytes, const std::string& text); // a 64-byte field
// Exactly 64 bytes of the given characters, no terminator.
void PutFullField(Bytes& bytes, char fill);

// Key lists in their binary form.
Bytes EmptyKeyList();
Bytes IntKeyList(std::vector<std::pair<uint16_t, int32_t>> entries);
Bytes StringKeyList(uint16_t key, const std::string& text);

struct AnimationEntry
{
    uint16_t id;
    std::string name;
};
// A ".bobj" record.
Bytes BaseObjectBytes(const std::string& typeKey, const std::string& name, uint16_t typeNumber,
                      const std::vector<AnimationEntry>& animations,
                      const Bytes& properties = EmptyKeyList());

// One frame of a hand-made iso animation.
struct IsoFrame
{
    std::string image; // empty: the frame draws nothing
    int16_t relative2DX = 0;
    int16_t relative2DY = 0;
    int8_t worldX = 0;
    int8_t worldY = 0;
    int8_t worldZ = 0;
    std::vector<BBoxKey> boxes;
    Bytes properties = EmptyKeyList();
};
inline IsoFrame ImageFrame(const std::string& image)
{
    IsoFrame frame;
    frame.image = image;
    return frame;
}

// The engine part of an ANIM file (version 0x0200, one layer, 10-byte records), each frame's
// image its own table entry.
Bytes AnimBytes(const std::vector<IsoFrame>& frames, uint8_t playMode = 1, uint16_t width = 32,
                uint16_t height = 48, uint8_t framesPerSecond = 10);
// The "ISOA" part of the frames; length -1 writes the true length of the rest.
Bytes IsoPartBytes(const std::vector<IsoFrame>& frames, int64_t length = -1);
inline Bytes IsoAnimationBytes(const std::vector<IsoFrame>& frames, uint8_t playMode = 1)
{
    Bytes bytes = AnimBytes(frames, playMode);
    ImageTest::Append(bytes, IsoPartBytes(frames));
    return bytes;
}

// KIMG files of class "KGfxImageTE": run-encoded 5-6-5 rows as given; and a plain 5-6-5 image.
Bytes RunKimgBytes(uint16_t width, uint16_t height, const Bytes& rows, uint16_t logicalWidth = 0,
                   uint16_t offsetX = 0, uint16_t offsetY = 0);
Bytes PlainKimgBytes(uint16_t width, uint16_t height, uint16_t pixel);

struct Member
{
    std::string name;
    Bytes bytes;
};

// Writes an archive of the members with the engine's archive writer.
void WriteArchive(const std::string& path, const std::vector<Member>& members);

// A temporary resource folder and a resource database that finds its archives there; the test
// object class is registered and run-encoded images are made as DbxImage, as the game does.
class ResourceFixture
{
public:
    ResourceFixture();
    ~ResourceFixture();

    ResourceDatabase& Database() { return *m_database; }
    const std::string& Folder() const { return m_folder.Path(); }
    // Writes "<folder>/<file>" as an archive of the members.
    void Archive(const std::string& file, const std::vector<Member>& members) const;
    // A plain file in the folder.
    void File(const std::string& name, const Bytes& bytes) const;

private:
    TempFolder m_folder;
    std::unique_ptr<ResourceDatabase> m_database;
};

// The texts logged since the last Clear.
std::vector<std::string> LoggedLines();
bool Logged(const std::string& text);
void ClearLog();

} // namespace WorldTest
