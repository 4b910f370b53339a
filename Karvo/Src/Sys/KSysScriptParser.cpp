/*
 * Builds a script's value tree straight from the token stream by recursive descent. Parse runs
 * ParseEntries on the outer table; entry values come from ParseValue, and a nested table leads
 * back to ParseEntries one level deeper. The Outcome passed up tells the caller whether a value
 * was made and whether a "}" or the end of the file was met instead. Defines and enums write to
 * the script's root at once, and names are looked up there alone, so a name must be defined before
 * it is used. Include depth and copy allowance are kept in KSysScript, outside any one parser.
 */
#include "Sys/KSysScriptParser.h"

#include "Sys/KSysFile.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysScript.h"
#include "Sys/KSysScriptValue.h"
#include "platform/system/Path.h"

#include <utility>

namespace Karvo
{

namespace
{

// Two digits per byte, high nibble first; an odd last digit gets a low nibble of 0.
bool DecodeHex(const KSysString& text, uint8_t* bytes)
{
    // bytes needs room for (length + 1) / 2 bytes. After a false return it is filled only in part,
    // so the caller must not use it.
    const int length = text.GetLength();
    for (int index = 0; index < length; ++index)
    {
        const int digit = KSysScriptTokenizer::HexDigitValue(text[index]);
        if (digit < 0)
            return false;
        // The even digit assigns instead of or-ing, so the buffer need not be zeroed first: "4F"
        // stores 0x40, then 0x4F.
        if (index % 2 == 0)
            bytes[index / 2] = static_cast<uint8_t>(digit << 4);
        else
            bytes[index / 2] |= static_cast<uint8_t>(digit);
    }
    return true;
}

// A value's share of the copy allowance: 1 for itself, its text or blob bytes and its children.
// Counting stops once it passes limit, so that a refused copy costs no more than an allowed one.
int64_t CopySize(const KSysScriptValue& value, int64_t limit)
{
    int64_t size = 1 + value.GetBlobLength();
    if (value.GetKind() == KSysScriptValue::String)
        size += value.GetString().GetLength();
    // Each child gets only what is left of limit, so counting stops at any depth. With limit 2, a
    // table of three integers counts 1 for itself and 1 for each of two children, then stops at 3.
    for (int index = 0; index < value.GetChildCount() && size <= limit; ++index)
        size += CopySize(*value.GetChild(index), limit - size);
    return size;
}

} // namespace

KSysScriptParser::KSysScriptParser(KSysScript& script, KSysFile* file) : m_script(script)
{
    m_tokenizer.Attach(file);
}

void KSysScriptParser::Parse(KSysScriptValue& table)
{
    ParseEntries(table, 0);
}

bool KSysScriptParser::ParseEntries(KSysScriptValue& table, int depth)
{
    KSysScriptToken token;
    for (;;)
    {
        // The comma is optional: entries may follow each other without one, and a trailing comma
        // before "}" is accepted.
        if (m_tokenizer.NextToken(token) == ',')
            m_tokenizer.NextToken(token);
        if (token.GetKind() == KSysScriptToken::EndOfFile)
            return false;
        if (token.GetKind() == '}')
            return true;
        Outcome outcome;
        if (token.GetKind() == '#')
            outcome = ParseDirective(table, depth);
        else if (token.IsKeyword("enum"))
            outcome = ParseEnum();
        else
            outcome = ParseEntry(token, table, depth);
        // ParseValue has already consumed the "}", so the loop must end here; waiting for another
        // would take the one that closes the enclosing table.
        if (outcome == Outcome::EndedTable)
            return true;
        if (outcome == Outcome::EndedFile)
            return false;
    }
}

KSysScriptParser::Outcome KSysScriptParser::ParseDirective(KSysScriptValue& table, int depth)
{
    KSysScriptToken word;
    m_tokenizer.NextToken(word);
    if (word.IsKeyword("define"))
        return ParseDefine(depth);
    if (word.IsKeyword("include"))
    {
        ParseInclude();
        return Outcome::Nothing;
    }
    // A "#" before any other word is dropped: "#speed = 3" makes the same entry as "speed = 3".
    if (word.GetKind() == KSysScriptToken::Identifier)
        return ParseEntry(word, table, depth);
    m_tokenizer.PushBack(word);
    return Outcome::Nothing;
}

// The entry is appended before its value is parsed, so that root values its value defines follow
// it; the value itself is built apart and moved in, because a define may replace the entry.
KSysScriptParser::Outcome KSysScriptParser::ParseEntry(const KSysScriptToken& first,
                                                       KSysScriptValue& table, int depth)
{
    KSysScriptToken second;
    KSysString name;
    if (m_tokenizer.NextToken(second) == '=')
        name = first.GetText();
    else
    {
        // Pushed tokens come back last in, first out, so second goes in before first. In { 5, 6 }
        // both the 5 and the comma are read here, and ParseValue must get the 5 first.
        m_tokenizer.PushBack(second);
        m_tokenizer.PushBack(first);
    }
    KSysScriptValue* entry = table.AddChild();
    entry->SetName(name);
    KSysScriptValue value;
    value.SetOwner(entry->GetOwner());
    const Outcome outcome = ParseValue(value, depth);
    if (outcome != Outcome::Value)
    {
        // In { a = } the "}" stands where the value should, so the entry appended above is taken
        // out again and EndedTable closes the table.
        table.RemoveChild(entry);
        return outcome;
    }
    // Named only after the parse, which may have assigned a whole root value to value.
    value.SetName(name);
    *entry = std::move(value);
    return outcome;
}

// The depth is only handed on, so that tables nested through defines count towards kMaxTableDepth
// too.
KSysScriptParser::Outcome KSysScriptParser::ParseDefine(int depth)
{
    KSysScriptToken name;
    m_tokenizer.NextToken(name);
    if (!name.HasText())
    {
        m_tokenizer.LogError("Expecting a name");
        m_tokenizer.PushBack(name);
        return Outcome::Nothing;
    }
    KSysScriptValue value;
    value.SetOwner(&m_script);
    const Outcome outcome = ParseValue(value, depth);
    if (outcome != Outcome::Value)
        return outcome;
    KSysScriptValue& root = m_script.GetRoot();
    // Looked up after the value is parsed, because a table value can hold defines of its own: in
    // #define A { #define A 1 } the inner one adds A and the outer one then replaces it.
    KSysScriptValue* target = root.FindChild(name.GetText());
    if (target && m_script.HoldsLoadTarget(*target))
    {
        m_tokenizer.LogError("Cannot replace the table being loaded into");
        return Outcome::Nothing;
    }
    if (!target)
        target = root.AddChild();
    value.SetName(name.GetText());
    *target = std::move(value);
    return Outcome::Nothing;
}

void KSysScriptParser::ParseInclude()
{
    KSysScriptToken fileName;
    if (m_tokenizer.NextToken(fileName) != KSysScriptToken::String)
    {
        m_tokenizer.LogError("Expecting a file name");
        m_tokenizer.PushBack(fileName);
        return;
    }
    KSysString what;
    if (!platform::system::IsSafeRelativeName(fileName.GetText()))
    {
        what.Format("Refusing to include %s", fileName.GetText());
        m_tokenizer.LogError(what);
        return;
    }
    if (m_script.m_includeDepth >= KSysScript::kMaxIncludeDepth)
    {
        what.Format("Includes nested deeper than %d", KSysScript::kMaxIncludeDepth);
        m_tokenizer.LogError(what);
        return;
    }
    // The depth is raised only while Load runs, so it counts nesting: files included one after
    // another all start from the same depth.
    ++m_script.m_includeDepth;
    m_script.Load(fileName.GetText(), nullptr);
    --m_script.m_includeDepth;
}

KSysScriptParser::Outcome KSysScriptParser::ParseEnum()
{
    KSysScriptToken name;
    KSysScriptToken token;
    m_tokenizer.NextToken(name);
    m_tokenizer.NextToken(token);
    // enum E { A, B = 5, C }; appends A = 0, B = 5 and C = 6 to the root: an integer after "="
    // sets the counter, and each member leaves it one higher.
    int32_t counter = 0;
    for (;;)
    {
        const int kind = m_tokenizer.NextToken(token);
        if (kind == KSysScriptToken::EndOfFile)
        {
            LogEnumError("End of file found in enum", name.GetText());
            return Outcome::EndedFile;
        }
        if (kind == '}')
            break;
        if (kind != KSysScriptToken::Identifier)
            continue;
        KSysScriptToken next;
        if (m_tokenizer.NextToken(next) == '=')
        {
            if (m_tokenizer.NextToken(next) == KSysScriptToken::Integer)
                counter = next.GetInt();
            else
                m_tokenizer.PushBack(next);
        }
        else
            m_tokenizer.PushBack(next);
        KSysScriptValue* entry = m_script.GetRoot().AddChild();
        entry->SetName(token.GetText());
        entry->SetInt(counter);
        // Added as unsigned because signed overflow is undefined; 2147483647 is followed by
        // -2147483648.
        counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1); // wraps past the top
        if (m_tokenizer.NextToken(next) != ',')
            m_tokenizer.PushBack(next);
    }
    // A missing semicolon costs nothing but the log line: the token found instead is put back to
    // start the next entry.
    if (m_tokenizer.NextToken(token) != ';')
    {
        LogEnumError("Expecting closing semicolon for enum", name.GetText());
        m_tokenizer.PushBack(token);
    }
    return Outcome::Nothing;
}

void KSysScriptParser::LogEnumError(const char* what, const char* enumName)
{
    KSysString fileName = m_tokenizer.GetFileName();
    KSysLog("ERROR: Script %s: %s %s\n", fileName.GetText(), what, enumName);
}

KSysScriptParser::Outcome KSysScriptParser::ParseValue(KSysScriptValue& value, int depth)
{
    KSysScriptToken token;
    switch (m_tokenizer.NextToken(token))
    {
    case KSysScriptToken::Integer:
        value.SetInt(token.GetInt());
        ParseOrChain(value);
        return Outcome::Value;
    case KSysScriptToken::Real:
        value.SetReal(token.GetReal());
        return Outcome::Value;
    case KSysScriptToken::String:
        value.SetString(token.GetText());
        ParseConcatChain(value);
        return Outcome::Value;
    case KSysScriptToken::Identifier:
        return ParseIdentifierValue(token, value);
    case '{':
        return ParseTableValue(value, depth);
    case '[':
        return ParseBlob(value);
    default:
        break;
    }
    // A token that can start no value stays consumed, which keeps the parse moving forward, and
    // reads as the integer 0. A "}" or the end of the file makes no value and is reported through
    // the Outcome.
    m_tokenizer.LogError("Expecting a table");
    value.SetInt(0);
    if (token.GetKind() == '}')
        return Outcome::EndedTable;
    if (token.GetKind() == KSysScriptToken::EndOfFile)
        return Outcome::EndedFile;
    return Outcome::Value;
}

KSysScriptParser::Outcome KSysScriptParser::ParseIdentifierValue(const KSysScriptToken& name,
                                                                 KSysScriptValue& value)
{
    const KSysScriptValue* found = FindRootValue(name);
    if (!found || !TakeCopyAllowance(*found))
        return Outcome::Nothing;
    // The owner is saved and set again around the assignment, so that the copy belongs where value
    // did, whatever owner *found has.
    KSysScript* owner = value.GetOwner();
    value = *found;
    value.SetOwner(owner);
    // A copied value can start a chain just as a literal does: with BASE defined as 4, BASE | 3
    // gives 7.
    if (value.GetKind() == KSysScriptValue::Integer)
        ParseOrChain(value);
    else if (value.GetKind() == KSysScriptValue::String)
        ParseConcatChain(value);
    return Outcome::Value;
}

KSysScriptParser::Outcome KSysScriptParser::ParseTableValue(KSysScriptValue& value, int depth)
{
    // Parse starts at depth 0 and each table adds 1, so 64 nested tables are read and a 65th is
    // skipped. This bounds the recursion through ParseEntries and ParseValue.
    if (depth >= kMaxTableDepth)
    {
        KSysString what;
        what.Format("Tables nested deeper than %d", kMaxTableDepth);
        m_tokenizer.LogError(what);
        return SkipTable() ? Outcome::Nothing : Outcome::EndedFile;
    }
    value.SetTable();
    // A table cut off by the end of the file makes no value, so its entries are dropped with it;
    // defines and enums read inside it stay in the root.
    return ParseEntries(value, depth + 1) ? Outcome::Value : Outcome::EndedFile;
}

bool KSysScriptParser::SkipTable()
{
    KSysScriptToken token;
    // Starts at 1 because ParseValue has consumed the opening brace. Counting tokens instead of
    // characters keeps braces in strings and comments out of the count.
    for (int open = 1; open > 0;)
    {
        const int kind = m_tokenizer.NextToken(token);
        if (kind == KSysScriptToken::EndOfFile)
            return false;
        if (kind == '{')
            ++open;
        else if (kind == '}')
            --open;
    }
    return true;
}

KSysScriptParser::Outcome KSysScriptParser::ParseBlob(KSysScriptValue& value)
{
    KSysScriptToken token;
    const int kind = m_tokenizer.NextToken(token);
    if (kind == KSysScriptToken::EndOfFile)
    {
        m_tokenizer.LogError("Expecting a closing ]");
        return Outcome::EndedFile;
    }
    if (kind != KSysScriptToken::String)
    {
        m_tokenizer.LogError("Expecting a hex string");
        // With [] the bracket just read ends the blob; any other token is put back to be parsed on
        // its own.
        if (kind != ']')
            m_tokenizer.PushBack(token);
        return Outcome::Nothing;
    }
    const KSysString digits = token.GetText();
    // Rounded up: "ABC" takes 2 bytes, AB and C0, and is kept although the missing digit is
    // logged.
    const int length = (digits.GetLength() + 1) / 2;
    uint8_t* bytes = new uint8_t[length > 0 ? length : 1];
    const bool decoded = DecodeHex(digits, bytes);
    if (!decoded)
        m_tokenizer.LogError("Expecting a hex string");
    else if (digits.GetLength() % 2 != 0)
        m_tokenizer.LogError("Missing a hex digit");
    if (decoded)
        value.SetBlob(bytes, length);
    // Freed on success as well, so SetBlob has to keep a copy of its own.
    delete[] bytes;
    // Read after a failed decode too, so that the bracket is not taken for the next entry.
    if (m_tokenizer.NextToken(token) != ']')
    {
        m_tokenizer.LogError("Expecting a closing ]");
        m_tokenizer.PushBack(token);
    }
    return decoded ? Outcome::Value : Outcome::Nothing;
}

void KSysScriptParser::ParseOrChain(KSysScriptValue& value)
{
    KSysScriptToken token;
    // Works from left to right: 4 | 1 | 2 gives 7. A name that is not found is logged and leaves
    // the value as it was, and the chain goes on.
    while (m_tokenizer.NextToken(token) == '|')
    {
        const int kind = m_tokenizer.NextToken(token);
        if (kind == KSysScriptToken::Integer)
            value.SetInt(value.GetInt() | token.GetInt());
        else if (kind == KSysScriptToken::Identifier)
        {
            if (const KSysScriptValue* operand = FindRootValue(token))
                value.SetInt(value.GetInt() | operand->GetInt());
        }
        else
            break;
    }
    // The token that ended the chain belongs to what follows, such as a comma or the table's "}".
    m_tokenizer.PushBack(token);
}

void KSysScriptParser::ParseConcatChain(KSysScriptValue& value)
{
    KSysScriptToken token;
    while (m_tokenizer.NextToken(token) == '+')
    {
        const int kind = m_tokenizer.NextToken(token);
        if (kind == KSysScriptToken::String)
            value.SetString(value.GetString() + token.GetText());
        else if (kind == KSysScriptToken::Identifier)
        {
            const KSysScriptValue* operand = FindRootValue(token);
            // Named text is charged because each repeat of #define S S + S doubles S, while
            // literals add no more than the file spells out.
            if (operand && TakeCopyAllowance(*operand))
                value.SetString(value.GetString() + operand->GetString());
        }
        else
            break;
    }
    m_tokenizer.PushBack(token);
}

// Once the allowance is spent the load copies nothing more by name, so that the refused copies
// cannot cost time in its place.
bool KSysScriptParser::TakeCopyAllowance(const KSysScriptValue& value)
{
    // Once the allowance is 0, even a lone integer of size 1 is refused, and CopySize returns
    // before it visits a child.
    const int64_t size = CopySize(value, m_script.m_copyAllowance);
    if (size > m_script.m_copyAllowance)
    {
        m_tokenizer.LogError("Too much copied by name");
        m_script.m_copyAllowance = 0;
        return false;
    }
    m_script.m_copyAllowance -= size;
    return true;
}

// The result points into the root, where a later define may replace the value, so callers use it
// before they parse on.
const KSysScriptValue* KSysScriptParser::FindRootValue(const KSysScriptToken& name)
{
    const KSysScriptValue* found = m_script.GetRoot().FindChild(name.GetText());
    if (!found)
    {
        KSysString what;
        what.Format("Unable to find identifier %s", name.GetText());
        m_tokenizer.LogError(what);
    }
    return found;
}

} // namespace Karvo
