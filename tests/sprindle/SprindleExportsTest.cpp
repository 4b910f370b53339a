// The library's dynamic symbol table defines exactly the seventeen exports.
#include "TreePaths.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Copies a T out of the file image and throws rather than read past its end. T must be trivially
// copyable, as the ELF structures are.
template <class T> T ReadAt(const std::vector<char>& file, size_t offset)
{
    // Testing the offset first keeps the subtraction from wrapping, where offset + sizeof(T) could
    // overflow. With a 100-byte file and the 64-byte ELF header, offset 36 passes, while 37 leaves
    // 63 bytes and throws.
    if (offset > file.size() || file.size() - offset < sizeof(T))
        throw std::runtime_error("ELF structure outside the file");
    T value;
    // An offset in the file need not be aligned for T, so the bytes are copied instead of read
    // through a cast pointer.
    std::memcpy(&value, file.data() + offset, sizeof value);
    return value;
}

// Walks the section headers to the dynamic symbol table and collects the names that other modules
// can bind to.
std::set<std::string> DefinedDynamicSymbols(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, so the header read below throws.
    const std::vector<char> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    const auto header = ReadAt<Elf64_Ehdr>(file, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error("not a 64-bit ELF file");
    std::set<std::string> names;
    for (unsigned i = 0; i < header.e_shnum; ++i)
    {
        const auto section =
            ReadAt<Elf64_Shdr>(file, header.e_shoff + size_t{i} * header.e_shentsize);
        if (section.sh_type != SHT_DYNSYM)
            continue;
        // For a symbol table section, sh_link is the index of the section holding its names.
        const auto strings =
            ReadAt<Elf64_Shdr>(file, header.e_shoff + size_t{section.sh_link} * header.e_shentsize);
        for (size_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym))
        {
            const auto symbol = ReadAt<Elf64_Sym>(file, section.sh_offset + at);
            const int binding = ELF64_ST_BIND(symbol.st_info);
            // Undefined symbols are the library's imports, and local ones cannot be bound from
            // outside. The reserved null entry at index 0 is undefined too, so it is dropped here.
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK))
                continue;
            const size_t name = strings.sh_offset + symbol.st_name;
            if (name >= file.size())
                throw std::runtime_error("symbol name outside the file");
            // strnlen stops at the end of the file if a name has no terminator.
            names.insert(
                std::string(file.data() + name, strnlen(file.data() + name, file.size() - name)));
        }
    }
    return names;
}

TEST(SprindleExports, ExactlyTheSeventeenNames)
{
    const std::set<std::string> expected = {
        "GetBlittersTable",
        "DecodeByteBlit16",
        "DecodeByteBlitClip16",
        "DecodeByteBlitClipFlip16",
        "DecodeByteBlitClipScale16",
        "DecodeByteBlitClipScaleFlip16",
        "DecodeByteBlitFlip16",
        "DecodeByteBlitScale16",
        "DecodeByteBlitScaleFlip16",
        "DecodeByteShearBlit16",
        "DecodeByteShearBlitClip16",
        "DecodeByteShearBlitClipFlip16",
        "DecodeByteShearBlitClipScale16",
        "DecodeByteShearBlitClipScaleFlip16",
        "DecodeByteShearBlitFlip16",
        "DecodeByteShearBlitScale16",
        "DecodeByteShearBlitScaleFlip16",
    };
    // Comparing whole sets makes an extra export fail as well as a missing one.
    EXPECT_EQ(DefinedDynamicSymbols(SPRINDLE_LIBRARY_PATH), expected);
}

} // namespace
