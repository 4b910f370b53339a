/*
 * Gives the archive tests temporary folders, whole-file reads and writes, repeatable data,
 * hand-built archive bytes and a captured log. Archives can be made in two ways: through the real
 * writer, or byte by byte with the append helpers, which lets a test describe damaged files the
 * writer would not produce. The captured log is one list shared by the whole test program.
 */
#include "ArchiveTestSupport.h"

#include "Sys/KSysDDRVArchive.h"
#include "Sys/KSysDataFile.h"
#include "Sys/KSysLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace DataDriveTest
{

namespace
{

std::vector<std::string> g_log;

void CaptureSink(const char* text)
{
    g_log.emplace_back(text);
}

} // namespace

TempFolder::TempFolder()
{
    // mkdtemp overwrites the X's in place, so it needs a writable string, which then holds the
    // real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "datadrive-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        ADD_FAILURE() << "no temporary folder";
    }
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // Owner rights are added back first, in case a test took them away and removal would fail. The
    // error_code forms keep this destructor from throwing.
    std::error_code ignored;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty result, not an error.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool FileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

Bytes Pattern(size_t count, uint8_t seed)
{
    Bytes bytes(count);
    for (size_t index = 0; index < count; ++index)
    {
        // Values wrap at 256, so index 40 with seed 1 gives 281 - 256 = 25, and the sequence
        // repeats every 256 bytes.
        bytes[index] = uint8_t(index * 7 + seed);
    }
    return bytes;
}

void WriteArchive(const std::string& path, const std::vector<Member>& members, uint64_t stamp)
{
    Karvo::KSysDDRVArchive archive(20);
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_TRUE(archive.Create(path.c_str()));
    for (const Member& member : members)
    {
        Karvo::KSysDataFile file;
        ASSERT_TRUE(archive.OpenMemberForWrite(member.name.c_str(), &file, &stamp));
        file.Write(member.data.data(), uint32_t(member.data.size()));
        file.Close();
    }
    ASSERT_TRUE(archive.Close());
}

bool ReadMember(Karvo::KSysDDRVArchive& archive, const char* name, Bytes& data)
{
    Karvo::KSysDataFile file;
    if (!archive.OpenMemberForRead(name, &file))
    {
        return false;
    }
    data.assign(size_t(file.GetLength()), 0);
    const uint32_t read = file.Read(data.data(), uint32_t(data.size()));
    // Cutting to the count really read makes a short read visible as shorter data instead of
    // trailing zeros.
    data.resize(read);
    return true;
}

void AppendU32(Bytes& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        // The low byte goes first, so 20 becomes 20, 0, 0, 0 whatever the machine's own byte
        // order.
        bytes.push_back(uint8_t(value >> shift));
    }
}

void AppendHeader(Bytes& bytes, uint32_t directoryOffset, uint32_t count)
{
    bytes.insert(bytes.end(), {'D', 'D', 'R', 'V'});
    AppendU32(bytes, directoryOffset);
    AppendU32(bytes, count);
}

void AppendEntry(Bytes& bytes, uint32_t flags, uint64_t time, uint32_t offset, uint32_t size,
                 const std::string& name)
{
    AppendU32(bytes, flags);
    AppendU32(bytes, uint32_t(time));
    AppendU32(bytes, uint32_t(time >> 32));
    AppendU32(bytes, offset);
    AppendU32(bytes, size);
    Bytes field(128, 0);
    // A name of 128 characters fills the field and leaves no terminating zero, which tests use on
    // purpose.
    std::copy(name.begin(), name.begin() + std::min<size_t>(name.size(), 128), field.begin());
    bytes.insert(bytes.end(), field.begin(), field.end());
}

uint32_t GetU32(const Bytes& bytes, size_t offset)
{
    // at() throws on an offset past the end, so a truncated file fails the test instead of reading
    // stray memory.
    return uint32_t(bytes.at(offset)) | uint32_t(bytes.at(offset + 1)) << 8 |
           uint32_t(bytes.at(offset + 2)) << 16 | uint32_t(bytes.at(offset + 3)) << 24;
}

void StartLogCapture()
{
    Karvo::KSysLogAddSink(&CaptureSink);
    g_log.clear();
}

std::vector<std::string> CapturedLog()
{
    return g_log;
}

} // namespace DataDriveTest
