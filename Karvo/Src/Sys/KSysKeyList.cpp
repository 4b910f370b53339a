/*
 * Keeps typed values in an array sorted by key and converts the list to and from its binary and
 * text forms. The setters go through Place, which finds or makes the slot, and the order it keeps
 * is what the binary search in Find relies on. A null m_entries stands for an empty list: GetCount
 * reports 0 and the loops then leave the array alone. String entries own heap copies of their
 * texts, which Place or Clear frees. Both readers clear the list first, so nothing of the old
 * content survives even a failed read.
 */
#include "Sys/KSysKeyList.h"

#include "Sys/KSysFile.h"
#include "Sys/KSysKeyListFormat.h"
#include "Sys/KSysScriptTokenizer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace Karvo
{

namespace
{

constexpr int kMaxIndent = 79;

char* CopyText(const char* text)
{
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// The type named by a type token, or -1 when it names none.
int TypeOfToken(const KSysScriptToken& token)
{
    // A type may also be given as its stored number: 2 picks String, while 3 or -1 names no type.
    if (token.GetKind() == KSysScriptToken::Integer)
        return token.GetInt() >= 0 && token.GetInt() <= KSysKeyListEntry::String ? token.GetInt()
                                                                                 : -1;
    if (token.IsWord("integer"))
        return KSysKeyListEntry::Integer;
    if (token.IsWord("real"))
        return KSysKeyListEntry::Real;
    if (token.IsWord("string"))
        return KSysKeyListEntry::String;
    return -1;
}

void WriteLine(KSysFile* file, const KSysString& line)
{
    file->Write(line.GetText(), static_cast<uint32_t>(line.GetLength()));
}

KSysString FormatReal(float value)
{
    // In fixed notation the largest float has 39 digits before the point, so sign, point and six
    // decimals fit easily. 1.5 becomes 1.500000. to_chars ignores the locale and writes no closing
    // zero, so the length is taken from its end pointer.
    char number[400];
    const auto result = std::to_chars(number, number + sizeof(number), static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    return KSysString(number, static_cast<int>(result.ptr - number));
}

} // namespace

KSysKeyList::~KSysKeyList()
{
    Clear();
}

int KSysKeyList::GetCount() const
{
    return m_entries ? m_entries->GetSize() : 0;
}

const KSysKeyListEntry* KSysKeyList::GetEntry(int index) const
{
    // The range test also covers a null array, as the count is then 0.
    return index >= 0 && index < GetCount() ? &(*m_entries)[index] : nullptr;
}

const KSysKeyListEntry* KSysKeyList::Find(uint16_t key) const
{
    // The key, if present, lies in [low, high). With keys 2, 5 and 9, looking for 9 tests 5 first,
    // moves low to 2 and then hits. On an empty list the loop never runs.
    int low = 0;
    int high = GetCount();
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        const KSysKeyListEntry& entry = (*m_entries)[middle];
        if (entry.key == key)
            return &entry;
        if (key < entry.key)
            high = middle;
        else
            low = middle + 1;
    }
    return nullptr;
}

// The caller must set type and value at once: a replaced entry still has its old type and, if that
// was String, a pointer to the freed text. The reference is good only until the array next
// changes.
KSysKeyListEntry& KSysKeyList::Place(uint16_t key)
{
    if (!m_entries)
        m_entries = new KSysArrayOf<KSysKeyListEntry>();
    int index = 0;
    while (index < m_entries->GetSize() && (*m_entries)[index].key < key)
        ++index;
    if (index < m_entries->GetSize() && (*m_entries)[index].key == key)
    {
        KSysKeyListEntry& entry = (*m_entries)[index];
        if (entry.type == KSysKeyListEntry::String)
            delete[] entry.text;
        return entry;
    }
    KSysKeyListEntry entry{};
    entry.key = key;
    m_entries->InsertAt(index, entry);
    return (*m_entries)[index];
}

void KSysKeyList::SetInt(uint16_t key, int32_t value)
{
    KSysKeyListEntry& entry = Place(key);
    entry.type = KSysKeyListEntry::Integer;
    // Nulling the pointer first clears the whole union, which may be wider than the integer; after
    // the next line it would wipe the value.
    entry.text = nullptr;
    entry.integer = value;
}

void KSysKeyList::SetReal(uint16_t key, float value)
{
    KSysKeyListEntry& entry = Place(key);
    entry.type = KSysKeyListEntry::Real;
    entry.text = nullptr;
    entry.real = value;
}

void KSysKeyList::SetString(uint16_t key, const char* text)
{
    // Copied before Place runs, because text may be the very string this key holds now, which
    // Place frees. A null text is stored as an empty string.
    const char* copy = CopyText(text ? text : "");
    KSysKeyListEntry& entry = Place(key);
    entry.type = KSysKeyListEntry::String;
    entry.text = copy;
}

void KSysKeyList::Clear()
{
    for (int index = 0; index < GetCount(); ++index)
    {
        const KSysKeyListEntry& entry = (*m_entries)[index];
        if (entry.type == KSysKeyListEntry::String)
            delete[] entry.text;
    }
    delete m_entries;
    m_entries = nullptr;
}

bool KSysKeyList::Read(KSysFile* file)
{
    Clear();
    KSysKeyListFormat::Header header;
    if (!KSysKeyListFormat::ReadHeader(file, header))
        return false;
    if (header.totalSize == 0)
        return true;
    m_entries = new KSysArrayOf<KSysKeyListEntry>();
    m_entries->SetSize(header.count);
    // The order matters: ReadStrings finds the string entries by the types that ReadEntries has
    // filled in, and reads on from where it left the file.
    const bool read = KSysKeyListFormat::ReadEntries(file, header, m_entries->GetData()) &&
                      ReadStrings(file, KSysKeyListFormat::StringAreaSize(header), header.flags);
    if (!read)
        Clear();
    return read;
}

// Reads the string area and gives each string entry its own copy of its text. On failure no
// entry points at a text.
bool KSysKeyList::ReadStrings(KSysFile* file, uint32_t areaSize, uint16_t flags)
{
    KSysKeyListFormat::Header header;
    header.flags = flags;
    header.count = static_cast<uint16_t>(GetCount());
    char* area = new char[areaSize > 0 ? areaSize : 1];
    KSysKeyListEntry* entries = m_entries->GetData();
    const bool linked = file->Read(area, areaSize) == areaSize &&
                        KSysKeyListFormat::LinkStrings(header, entries, area, areaSize);
    // LinkStrings points texts into area, which is about to be deleted, so each is copied. After a
    // failure some may already point there; they must be nulled, or the Clear in Read would call
    // delete[] on the middle of area.
    for (int index = 0; index < header.count; ++index)
    {
        KSysKeyListEntry& entry = entries[index];
        if (entry.type == KSysKeyListEntry::String)
            entry.text = linked ? CopyText(entry.text) : nullptr;
    }
    delete[] area;
    return linked;
}

bool KSysKeyList::Write(KSysFile* file) const
{
    KSysByteArray bytes;
    KSysKeyListFormat::Encode(m_entries ? m_entries->GetData() : nullptr, GetCount(), bytes);
    file->Write(bytes.GetData(), static_cast<uint32_t>(bytes.GetSize()));
    return true;
}

bool KSysKeyList::ReadText(KSysScriptTokenizer& tokenizer, const KSysKeyNameMap* names)
{
    Clear();
    KSysScriptToken token;
    tokenizer.NextToken(token);
    if (!token.IsWord("keylist"))
        return false;
    // Carried from entry to entry, so a word that names no type repeats the last one: after Key 3
    // Integer 5, Key 4 foo 6 sets key 4 to the integer 6. Starting at -1 makes values before any
    // known type set nothing.
    int type = -1;
    for (;;)
    {
        const int kind = tokenizer.NextToken(token);
        if (kind == KSysScriptToken::EndOfFile)
            return false;
        if (token.IsWord("end"))
            return true;
        if (token.IsWord("key") && !ReadTextEntry(tokenizer, names, type))
            return false;
    }
}

// One entry after its "Key": id or name, type, value. A type token that names no type keeps the
// previous entry's; a value of the wrong kind sets nothing. False when reading must stop.
bool KSysKeyList::ReadTextEntry(KSysScriptTokenizer& tokenizer, const KSysKeyNameMap* names,
                                int& type)
{
    KSysScriptToken token;
    uint16_t key = 0;
    const int kind = tokenizer.NextToken(token);
    if (kind == KSysScriptToken::Integer)
        key = static_cast<uint16_t>(token.GetInt());
    else
    {
        int32_t id = 0;
        if (kind != KSysScriptToken::Identifier || !names || !names->Lookup(token.GetText(), id))
            return false;
        key = static_cast<uint16_t>(id);
    }
    if (tokenizer.NextToken(token) == KSysScriptToken::EndOfFile)
        return false;
    const int named = TypeOfToken(token);
    if (named >= 0)
        type = named;
    const int valueKind = tokenizer.NextToken(token);
    if (valueKind == KSysScriptToken::EndOfFile)
        return false;
    if (type == KSysKeyListEntry::Integer && valueKind == KSysScriptToken::Integer)
        SetInt(key, token.GetInt());
    else if (type == KSysKeyListEntry::Real && valueKind == KSysScriptToken::Real)
        SetReal(key, token.GetReal());
    else if (type == KSysKeyListEntry::Real && valueKind == KSysScriptToken::Integer)
        SetReal(key, static_cast<float>(token.GetInt()));
    else if (type == KSysKeyListEntry::String && valueKind == KSysScriptToken::String)
        SetString(key, token.GetText());
    return true;
}

bool KSysKeyList::WriteText(KSysFile* file, int indent, const KSysKeyIdMap* names) const
{
    // An indent of -3 gives no blanks and 200 gives 79.
    const KSysString blanks(' ', std::clamp(indent, 0, kMaxIndent));
    WriteLine(file, blanks + "KeyList\n");
    for (int index = 0; index < GetCount(); ++index)
    {
        const KSysKeyListEntry& entry = (*m_entries)[index];
        KSysString name;
        KSysString line;
        if (names && names->Lookup(entry.key, name))
            line.Format("%s  Key %s ", blanks.GetText(), name.GetText());
        else
            line.Format("%s  Key %d ", blanks.GetText(), entry.key);
        if (entry.type == KSysKeyListEntry::Integer)
        {
            KSysString value;
            value.Format("Integer %d\n", entry.integer);
            line += value;
        }
        else if (entry.type == KSysKeyListEntry::Real)
            line += "Real " + FormatReal(entry.real) + "\n";
        else
            line += KSysString("String \"") + entry.text + "\"\n";
        WriteLine(file, line);
    }
    WriteLine(file, blanks + "End\n");
    return true;
}

} // namespace Karvo
