// Opens arbitrary bytes as a DDRV archive, reads every member, then appends one member and checks
// that the result opens again with that member in it and every member that was readable before
// still reads the same bytes.

#include "Sys/KSysDDRVArchive.h"
#include "Sys/KSysDataFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Karvo;

namespace
{

// The archive file that every input is written to, removed when the fuzzer exits.
class Scratch
{
public:
    Scratch() : m_path((std::filesystem::temp_directory_path() / "ddrv-fuzz-XXXXXX").string())
    {
        const int handle = ::mkstemp(m_path.data());
        if (handle < 0)
        {
            std::abort();
        }
        ::close(handle);
    }
    ~Scratch() { std::remove(m_path.c_str()); }

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& ScratchFile()
{
    static const Scratch scratch;
    return scratch.Path();
}

void WriteScratch(const uint8_t* data, size_t size)
{
    std::FILE* out = std::fopen(ScratchFile().c_str(), "wb");
    if (out == nullptr || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0)
    {
        std::abort();
    }
}

// The member's bytes, or false when it cannot be read.
bool ReadMember(KSysDDRVArchive& archive, const char* name, std::vector<uint8_t>& bytes)
{
    KSysDataFile file;
    if (!archive.OpenMemberForRead(name, &file))
    {
        return false;
    }
    bytes.clear();
    uint8_t buffer[512];
    const int32_t length = file.GetLength();
    while (const uint32_t read = file.Read(buffer, sizeof(buffer)))
    {
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
    if (file.GetPosition() > length || file.Seek(-1, 2) > length || file.Seek(1, 2) != -1)
    {
        std::abort();
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteScratch(data, size);
    KSysDDRVArchive archive(20);
    if (!archive.Open(ScratchFile().c_str(), KSysDDRVArchive::ModeWrite))
    {
        return 0;
    }
    // Names that occur once, so that each stands for one member.
    std::map<std::string, std::vector<uint8_t>> readable;
    std::map<std::string, int> seen;
    for (uint32_t index = 0; KSysDDRVEntry* entry = archive.GetEntry(index); ++index)
    {
        std::string name = entry->m_name;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        ++seen[name];
        std::vector<uint8_t> bytes;
        if (ReadMember(archive, entry->m_name, bytes))
        {
            readable[name] = bytes;
        }
    }
    readable.erase("fuzz.new");

    const uint64_t stamp = 1;
    KSysDataFile writer;
    if (!archive.OpenMemberForWrite("fuzz.new", &writer, &stamp))
    {
        std::abort();
    }
    writer.Write(data, uint32_t(std::min<size_t>(size, 64)));
    archive.Close();
    if (!archive.Open(ScratchFile().c_str(), KSysDDRVArchive::ModeWrite) ||
        archive.FindEntry("FUZZ.NEW") == nullptr)
    {
        std::abort();
    }
    for (const auto& [name, bytes] : readable)
    {
        std::vector<uint8_t> again;
        if (seen[name] == 1 && (!ReadMember(archive, name.c_str(), again) || again != bytes))
        {
            std::abort();
        }
    }
    return 0;
}
