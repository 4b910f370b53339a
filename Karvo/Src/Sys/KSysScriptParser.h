#pragma once

#include "Sys/KSysScriptTokenizer.h"

namespace Karvo
{

class KSysFile;
class KSysScript;
class KSysScriptValue;

// Reads the entries of one script file into a table of a KSysScript.
class KSysScriptParser
{
public:
    // Tables nested deeper than this are skipped (and logged).
    static constexpr int kMaxTableDepth = 64;

    KSysScriptParser(KSysScript& script, KSysFile* file);

    // Parses every entry up to the end of the file (or a "}" at the outer level) into table.
    // Parse errors are logged and parsing goes on.
    void Parse(KSysScriptValue& table);

private:
    // How the parse of one value or entry ended.
    enum class Outcome
    {
        Value,      // a value was made
        Nothing,    // an error or a directive: no value
        EndedTable, // a "}" stood where a value was expected
        EndedFile,
    };

    // True when a "}" ended the table, false at the end of the file.
    bool ParseEntries(KSysScriptValue& table, int depth);
    Outcome ParseDirective(KSysScriptValue& table, int depth);
    Outcome ParseEntry(const KSysScriptToken& first, KSysScriptValue& table, int depth);
    Outcome ParseDefine(int depth);
    void ParseInclude();
    Outcome ParseEnum();

    Outcome ParseValue(KSysScriptValue& value, int depth);
    Outcome ParseIdentifierValue(const KSysScriptToken& name, KSysScriptValue& value);
    Outcome ParseTableValue(KSysScriptValue& value, int depth);
    Outcome ParseBlob(KSysScriptValue& value);
    void ParseOrChain(KSysScriptValue& value);
    void ParseConcatChain(KSysScriptValue& value);
    // False when the file ended before the table's "}".
    bool SkipTable();

    // The root's child named by token, or null (logged).
    const KSysScriptValue* FindRootValue(const KSysScriptToken& name);
    // Takes the size of a copy of value from the load's copy allowance; false (logged) when it
    // does not hold that much.
    bool TakeCopyAllowance(const KSysScriptValue& value);
    void LogEnumError(const char* what, const char* enumName);

    KSysScript& m_script;
    KSysScriptTokenizer m_tokenizer;
};

} // namespace Karvo
