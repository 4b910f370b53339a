/*
 * Turns a token stream into level records, one per call. Each reader takes the index through
 * ReadIndex, where the end of the file is a normal End; after that, a missing or wrong token gives
 * Malformed. Fields are stored as they are read, so a Malformed record may be partly filled.
 */
#include "world/LevelFile.h"

#include "Sys/KSysScriptToken.h"
#include "Sys/KSysScriptTokenizer.h"

using Karvo::KSysScriptToken;
using Karvo::KSysScriptTokenizer;

namespace LevelFile
{

namespace
{

// The first field of a record: End when the file ends there.
ReadResult ReadIndex(KSysScriptTokenizer& tokenizer, int32_t& index)
{
    KSysScriptToken token;
    const int kind = tokenizer.NextToken(token);
    if (kind == KSysScriptToken::EndOfFile)
    {
        return ReadResult::End;
    }
    if (kind != KSysScriptToken::Integer)
    {
        return ReadResult::Malformed;
    }
    index = token.GetInt();
    return ReadResult::Record;
}

bool SkipToken(KSysScriptTokenizer& tokenizer)
{
    KSysScriptToken token;
    // Accepts a token of any kind; only the end of the file fails.
    return tokenizer.NextToken(token) != KSysScriptToken::EndOfFile;
}

bool ReadInteger(KSysScriptTokenizer& tokenizer, int32_t& value)
{
    KSysScriptToken token;
    if (tokenizer.NextToken(token) != KSysScriptToken::Integer)
    {
        return false;
    }
    value = token.GetInt();
    return true;
}

} // namespace

ReadResult ReadModuleRecord(KSysScriptTokenizer& tokenizer, ModuleRecord& record)
{
    const ReadResult start = ReadIndex(tokenizer, record.index);
    if (start != ReadResult::Record)
    {
        return start;
    }
    KSysScriptToken name;
    if (!SkipToken(tokenizer) || tokenizer.NextToken(name) != KSysScriptToken::String)
    {
        return ReadResult::Malformed;
    }
    record.archive = name.GetText();
    return ReadResult::Record;
}

ReadResult ReadOffsetRecord(KSysScriptTokenizer& tokenizer, OffsetRecord& record)
{
    const ReadResult start = ReadIndex(tokenizer, record.index);
    if (start != ReadResult::Record)
    {
        return start;
    }
    // The tests run left to right, in the order of the text: "3 , 0 , 768 , 5" gives index 3, x 0,
    // y 768 and module 5. Cut off after 768, it is Malformed with x and y already set.
    if (!SkipToken(tokenizer) || !ReadInteger(tokenizer, record.x) || !SkipToken(tokenizer) ||
        !ReadInteger(tokenizer, record.y) || !SkipToken(tokenizer) ||
        !ReadInteger(tokenizer, record.moduleNumber))
    {
        return ReadResult::Malformed;
    }
    return ReadResult::Record;
}

} // namespace LevelFile
