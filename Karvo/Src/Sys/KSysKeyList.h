#pragma once

#include "Sys/KSysArray.h"
#include "Sys/KSysKeyListEntry.h"
#include "Sys/KSysPtrMap.h"
#include "Sys/KSysString.h"
#include "Sys/KSysStringMap.h"

#include <cstdint>

namespace Karvo
{

class KSysFile;
class KSysScriptTokenizer;

// Key names to ids, for reading the text form.
using KSysKeyNameMap = KSysStringMapOf<int32_t>;
// Ids to key names, for writing the text form.
using KSysKeyIdMap = KSysPtrMapOf<uint32_t, KSysString>;

// A small table of integers, reals and strings kept sorted by a 16-bit key; the editable form of
// a key list. Strings are copies owned by the list.
class KSysKeyList
{
public:
    KSysKeyList() = default;
    KSysKeyList(const KSysKeyList&) = delete;
    KSysKeyList& operator=(const KSysKeyList&) = delete;
    ~KSysKeyList();

    // Binary search; null when the key is absent.
    const KSysKeyListEntry* Find(uint16_t key) const;
    // Null when the index names no entry.
    const KSysKeyListEntry* GetEntry(int index) const;
    int GetCount() const;

    // Each inserts the key in order or replaces its entry.
    void SetInt(uint16_t key, int32_t value);
    void SetReal(uint16_t key, float value);
    // The text is copied.
    void SetString(uint16_t key, const char* text);
    void Clear();

    // The binary form. A form that is not exactly as written is refused: false, list empty.
    bool Read(KSysFile* file);
    // Throws what the file throws.
    bool Write(KSysFile* file) const;
    // The text form; true when its "End" was reached. Entries read before a failure stay.
    bool ReadText(KSysScriptTokenizer& tokenizer, const KSysKeyNameMap* names);
    // The text form, each line indented by indent blanks (at most 79); keys that names holds are
    // written by name.
    bool WriteText(KSysFile* file, int indent, const KSysKeyIdMap* names) const;

private:
    // The entry for key, inserted in order when absent; a string it held is freed.
    KSysKeyListEntry& Place(uint16_t key);
    bool ReadTextEntry(KSysScriptTokenizer& tokenizer, const KSysKeyNameMap* names, int& type);
    bool ReadStrings(KSysFile* file, uint32_t areaSize, uint16_t flags);

    KSysArrayOf<KSysKeyListEntry>* m_entries = nullptr;
};

} // namespace Karvo
