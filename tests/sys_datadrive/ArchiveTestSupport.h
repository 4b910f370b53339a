#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Karvo
{
class KSysDDRVArchive;
}

namespace DataDriveTest
{

using Bytes = std::vector<uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // path/name
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);
bool FileExists(const std::string& path);

// count bytes of a recognisable pattern that depends on seed.
Bytes Pattern(size_t count, uint8_t seed);

struct Member
{
    std::string name;
    Bytes data;
};

// Writes the members in order through the archive writer into a new archive file, each stamped
// with the given file time.
void WriteArchive(const std::string& path, const std::vector<Member>& members, uint64_t stamp);

// Reads a whole member of an open archive through a data file; false when it does not open.
bool ReadMember(Karvo::KSysDDRVArchive& archive, const char* name, Bytes& data);

// Little-endian building blocks for hand-made archives, independent of the archive's own code.
void AppendU32(Bytes& bytes, uint32_t value);
void AppendHeader(Bytes& bytes, uint32_t directoryOffset, uint32_t count);
void AppendEntry(Bytes& bytes, uint32_t flags, uint64_t time, uint32_t offset, uint32_t size,
                 const std::string& name);
uint32_t GetU32(const Bytes& bytes, size_t offset);

// Log lines of the current test.
void StartLogCapture();
std::vector<std::string> CapturedLog();

} // namespace DataDriveTest
