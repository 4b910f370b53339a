/*
 * Builds small base-object, animation and image files byte by byte in memory, packs them into
 * archives on disk and puts a resource database over their folder. The Put helpers append to a
 * byte vector, the builders string those calls together into whole files, and WriteArchive stores
 * each as a named member. Resources does all this in its constructor, so its Get comes before any
 * use of the folder or the database. Several lengths in the builders are literals and must change
 * together with the data they describe.
 */
#pragma once

// Shared by the level-art fuzzers: a small resource tree in a temporary folder (a base object with
// animations, one without, one of an unregistered type, an animation and an image) and the one
// resource database over it, made on first use and removed at exit.

#include "world/art/DbxImage.h"
#include "world/art/IsoObject.h"
#include "world/art/ResourceDatabase.h"
#include "world/art/WorldObjectClassRegistry.h"

#include "Sys/KSysDDRVArchive.h"
#include "Sys/KSysDataFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace WorldFuzz
{

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits, low byte first, whatever the host's byte order. Higher bits are
// dropped: 0x12345 goes out as 45 23.
inline void Put16(Bytes& bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// Relies on Put16 dropping the upper half in the first call: 0x00010400 becomes 00 04 01 00.
inline void Put32(Bytes& bytes, uint32_t value)
{
    Put16(bytes, value);
    Put16(bytes, value >> 16);
}

inline void PutText(Bytes& bytes, const char* text)
{
    char field[64] = {};
    // At most 63 characters go into the zeroed array, so the last byte stays zero: longer text is
    // cut but still terminated, and the field is 64 bytes either way.
    std::strncpy(field, text, 63);
    bytes.insert(bytes.end(), field, field + 64);
}

// Two 64-byte texts, a zero and the count come first, then 70 bytes per animation and a closing
// zero: 136 + 70n bytes, so 136 with no animations.
inline Bytes BaseObject(const char* type, std::vector<std::pair<uint16_t, const char*>> animations)
{
    Bytes bytes;
    PutText(bytes, type);
    PutText(bytes, "fuzz");
    Put16(bytes, 0);
    Put16(bytes, static_cast<uint32_t>(animations.size()));
    for (const auto& [id, name] : animations)
    {
        Put16(bytes, id);
        PutText(bytes, name);
        Put32(bytes, 0);
    }
    Put32(bytes, 0);
    return bytes;
}

// Two frames of one image, each with one box and no properties.
inline Bytes Animation()
{
    Bytes bytes = {'A', 'N', 'I', 'M', 0x00, 0x02, 1, 'a', 10, 1, 1};
    Put16(bytes, 2);  // frames
    Put16(bytes, 1);  // images
    Put16(bytes, 16); // width
    Put16(bytes, 16); // height
    Put32(bytes, 10);
    Put32(bytes, 0);
    Put32(bytes, 24);
    // Seven characters plus the terminating zero, which the insert below copies as well.
    bytes.push_back(8);
    const char* image = "f\\a.img";
    bytes.insert(bytes.end(), image, image + 8);
    Put32(bytes, 0);
    for (int frame = 0; frame < 2; ++frame)
    {
        Put16(bytes, 0);
        Put16(bytes, 0);
        Put16(bytes, 0);
        Put32(bytes, 0);
    }
    bytes.insert(bytes.end(), {'I', 'S', 'O', 'A'});
    // The byte length of the loop below: each of two frames writes 8 bytes, then seven 16-bit
    // fields, then 4 bytes, 52 in all.
    Put32(bytes, 2 * (8 + 14 + 4));
    for (int frame = 0; frame < 2; ++frame)
    {
        Put16(bytes, static_cast<uint16_t>(-8));
        Put16(bytes, static_cast<uint16_t>(-12));
        bytes.insert(bytes.end(), {0, 0, 0, 1});
        for (uint32_t field : {0u, 0xFFFCu, 0xFFFCu, 0u, 8u, 8u, 8u})
        {
            Put16(bytes, field);
        }
        Put32(bytes, 0);
    }
    return bytes;
}

inline Bytes Image()
{
    Bytes bytes = {'K', 'I', 'M', 'G'};
    Put32(bytes, 1024);
    const char* name = "KGfxImageTE";
    // Eleven characters with no terminator, unlike the image name in Animation.
    bytes.push_back(11);
    bytes.insert(bytes.end(), name, name + 11);
    const Bytes rows = {0x02, 0x11, 0x11, 0x22, 0x22, 0x80, 0x81, 0x01, 0x33, 0x33, 0x80};
    Put16(bytes, 2);
    Put16(bytes, 2);
    Put16(bytes, 3);
    Put16(bytes, 0);
    bytes.push_back(0x02);
    Put32(bytes, 0);
    Put16(bytes, 2);
    Put16(bytes, 2);
    Put16(bytes, 0);
    Put16(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, static_cast<uint32_t>(rows.size()));
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

// Aborts when the archive or a member cannot be opened, so that no input runs without its
// resources. Each member is closed before the next one opens.
inline void WriteArchive(const std::string& path,
                         const std::vector<std::pair<const char*, Bytes>>& members)
{
    Karvo::KSysDDRVArchive archive(20);
    const uint64_t stamp = 1;
    if (!archive.Create(path.c_str()))
    {
        std::abort();
    }
    for (const auto& [name, bytes] : members)
    {
        Karvo::KSysDataFile file;
        if (!archive.OpenMemberForWrite(name, &file, &stamp))
        {
            std::abort();
        }
        file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        file.Close();
    }
    archive.Close();
}

// The resource tree "f": "f\anim.bobj" (animations 0 and 1), "f\box.bobj" (none), "f\odd.bobj"
// (an unregistered type), "f\a.anm" and "f\a.img".
class Resources
{
public:
    // A caller that uses this in its own static's constructor is destroyed first, while the folder
    // still exists.
    static Resources& Get()
    {
        static Resources resources;
        return resources;
    }

    ResourceDatabase& Database() { return m_database; }
    const std::string& Folder() const { return m_folder; }
    // A file of the temporary folder that each input may overwrite.
    std::string Scratch(const char* name) const { return m_folder + "/" + name; }

private:
    Resources()
    {
        // mkdtemp fills in the X's in place, so the pattern must be a writable string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "daubrix-fuzz-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        WorldObjectClassRegistry::Register("ClassTypeFuzz", KSYS_CLASS(IsoObject));
        DbxImage::Register();
        WriteArchive(
            m_folder + "/f.o",
            {{"anim.bobj", BaseObject("ClassTypeFuzz", {{0, "f\\a.anm"}, {1, "f\\a.anm"}})},
             {"box.bobj", BaseObject("ClassTypeFuzz", {})},
             {"odd.bobj", BaseObject("ClassTypeUnknown", {{0, "f\\a.anm"}})}});
        WriteArchive(m_folder + "/f.a", {{"a.anm", Animation()}});
        WriteArchive(m_folder + "/f.res", {{"a.img", Image()}});
        m_database.GetDataDrive().AddSearchPath(m_folder.c_str());
    }
    ~Resources()
    {
        // The drive lets go of its resources before the files are deleted; the database itself is
        // destroyed after this body.
        m_database.GetDataDrive().ReleaseAll();
        std::filesystem::remove_all(m_folder);
    }

    std::string m_folder;
    ResourceDatabase m_database;
};

} // namespace WorldFuzz
