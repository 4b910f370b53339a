#pragma once

#include "Sys/KSysClassRecord.h"
#include "Sys/KSysScriptValue.h"

#include <cstdint>

namespace Karvo
{

class KSysFile;

// A script file held as one root table of values: read from and written back in the script
// language, and addressed by section and key (the settings file).
class KSysScript
{
public:
    // Deeper includes are refused (a file that includes itself stops here).
    static constexpr int kMaxIncludeDepth = 16;
    // What one load may copy by naming values (each value counts 1, each byte of text or blob 1),
    // so that a file that copies its own values again and again cannot exhaust the memory.
    static constexpr int64_t kMaxCopiedSize = 1024 * 1024;

    KSysScript();
    KSysScript(const KSysScript&) = delete;
    KSysScript& operator=(const KSysScript&) = delete;
    virtual ~KSysScript() = default;

    // Parses the named file into table (null: the root). False only when it does not open.
    bool Load(const char* fileName, KSysScriptValue* table = nullptr);
    // Parses a file the caller opened; it stays the caller's.
    bool LoadFromFile(KSysFile* file, KSysScriptValue* table = nullptr);
    // Writes the root table to a temporary file renamed over fileName. False when that fails.
    bool Save(const char* fileName);
    // A file of the script's file class opened for reading, or null.
    virtual KSysFile* OpenFile(const char* name);

    void SetFileClass(const KSysClassRecord* fileClass) { m_fileClass = fileClass; }
    const KSysClassRecord* GetFileClass() const { return m_fileClass; }
    KSysScriptValue& GetRoot() { return m_root; }
    const KSysScriptValue& GetRoot() const { return m_root; }

    // Section and key are found without regard to case.
    KSysScriptValue* Find(const char* section, const char* key) const;
    // A missing section is appended to the root as an empty table, a missing key to the section
    // as the integer 0.
    KSysScriptValue* FindOrCreate(const char* section, const char* key);
    // The integer when the value exists and is one, else defaultValue.
    int32_t GetInt(const char* section, const char* key, int32_t defaultValue) const;
    // 0 when the value is missing or not a blob; with size 0 the blob's length; otherwise copies
    // min(length, size) bytes and returns that count.
    int32_t GetBlob(const char* section, const char* key, void* buffer, int32_t size) const;
    void SetInt(const char* section, const char* key, int32_t value);
    void SetBlob(const char* section, const char* key, const void* bytes, int32_t length);

private:
    friend class KSysScriptParser;

    // True when value is the table a load fills, or holds it: a define must not replace it.
    bool HoldsLoadTarget(const KSysScriptValue& value) const;

    KSysScriptValue m_root;
    const KSysClassRecord* m_fileClass;
    int m_includeDepth = 0;
    int64_t m_copyAllowance = 0;
    const KSysScriptValue* m_loadTarget = nullptr;
};

} // namespace Karvo
