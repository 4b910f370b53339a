#pragma once

#include "Sys/KSysString.h"

namespace Karvo
{

class KSysFile;
class KSysScriptValue;

// Writes a table of values in the script language, so that the parser reads it back.
class KSysScriptWriter
{
public:
    explicit KSysScriptWriter(KSysFile& file) : m_file(file) {}

    // The children of table, one entry per line; throws what the file throws.
    void WriteTable(const KSysScriptValue& table);

    // text as a string token of the language, quoted and escaped so that the tokenizer reads
    // it back as it is.
    static KSysString Quote(const char* text);

private:
    void WriteChildren(const KSysScriptValue& table, int level);
    void WriteValue(const KSysScriptValue& value, int level);
    void WriteString(const KSysString& text);
    void WriteBlob(const KSysScriptValue& value);
    void WriteIndent(int level);
    void Write(const char* text);
    void Write(const char* text, int length);

    KSysFile& m_file;
};

} // namespace Karvo
