/*
 * Turns a tree of values into text by recursion: WriteChildren writes the entries of one table and
 * WriteValue the value of one entry, calling WriteChildren a level deeper for a nested table.
 * Output goes straight to the file through Write, so an exception from the file leaves the entries
 * before it already written.
 */
#include "Sys/KSysScriptWriter.h"

#include "Sys/KSysFile.h"
#include "Sys/KSysScriptValue.h"

#include <charconv>
#include <cstring>

namespace Karvo
{

namespace
{

constexpr int kIndentPerLevel = 4;

// What the reader turns back into c, or null for a byte that stands for itself.
const char* EscapeOf(char c)
{
    switch (c)
    {
    case '\n':
        return "\\n";
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    default:
        return nullptr;
    }
}

} // namespace

void KSysScriptWriter::WriteTable(const KSysScriptValue& table)
{
    WriteChildren(table, 0);
}

// Entries of nested tables are separated by commas; those of the root are not.
void KSysScriptWriter::WriteChildren(const KSysScriptValue& table, int level)
{
    const int count = table.GetChildCount();
    for (int index = 0; index < count; ++index)
    {
        // Reading the children in ascending order lets the table step from one to the next instead
        // of walking from its head.
        const KSysScriptValue& child = *table.GetChild(index);
        WriteIndent(level);
        const KSysString name = child.GetName();
        if (!name.IsEmpty())
        {
            // The name goes out as it is, without quotes or escapes; an unnamed entry is its value
            // alone.
            Write(name);
            Write(" = ");
        }
        WriteValue(child, level);
        // Of three nested entries the first two get a comma and the last none.
        if (level > 0 && index + 1 < count)
            Write(",");
        Write("\n");
    }
}

// Numbers are written the same whatever the user's locale; reals with six decimals, as "%f".
void KSysScriptWriter::WriteValue(const KSysScriptValue& value, int level)
{
    // The longest text is a negative real near the limit of float: a sign, 39 digits, a point and
    // 6 decimals, 47 characters, so the conversions cannot run out of room.
    char number[400];
    std::to_chars_result result{number, std::errc()};
    switch (value.GetKind())
    {
    case KSysScriptValue::Integer:
        result = std::to_chars(number, number + sizeof(number), value.GetInt());
        // to_chars writes no terminating zero, so the length comes from the end pointer it
        // returns.
        Write(number, static_cast<int>(result.ptr - number));
        break;
    case KSysScriptValue::Real:
        result = std::to_chars(number, number + sizeof(number),
                               static_cast<double>(value.GetReal()), std::chars_format::fixed, 6);
        Write(number, static_cast<int>(result.ptr - number));
        break;
    case KSysScriptValue::String:
        WriteString(value.GetString());
        break;
    case KSysScriptValue::Blob:
        WriteBlob(value);
        break;
    case KSysScriptValue::Table:
        // The braces stand on lines of their own, indented like the entry that holds the table.
        Write("\n");
        WriteIndent(level);
        Write("{\n");
        WriteChildren(value, level + 1);
        WriteIndent(level);
        Write("}");
        break;
    default:
        break;
    }
}

// Line feeds, double quotes and backslashes are escaped; every other byte stands as it is.
KSysString KSysScriptWriter::Quote(const char* text)
{
    KSysString quoted = "\"";
    // run marks the first byte not yet copied, so plain stretches are appended in one piece. For
    // a"b the quote appends a and then the escape, and run moves on to b, which is appended after
    // the loop.
    const char* run = text;
    for (const char* c = run; *c; ++c)
    {
        const char* escape = EscapeOf(*c);
        if (!escape)
            continue;
        quoted += KSysString(run, static_cast<int>(c - run));
        quoted += escape;
        run = c + 1;
    }
    quoted += run;
    quoted += "\"";
    return quoted;
}

void KSysScriptWriter::WriteString(const KSysString& text)
{
    Write(Quote(text));
}

void KSysScriptWriter::WriteBlob(const KSysScriptValue& value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    const int length = value.GetBlobLength();
    const uint8_t* bytes = value.GetBlobData();
    KSysString text;
    // Two digits for each byte plus the four characters of the brackets and quotes: the bytes 0A
    // FF become ["0AFF"], 8 characters.
    char* out = text.BeginWriteOfLength(length * 2 + 4);
    *out++ = '[';
    *out++ = '"';
    for (int index = 0; index < length; ++index)
    {
        *out++ = kDigits[bytes[index] >> 4];
        *out++ = kDigits[bytes[index] & 0x0F];
    }
    *out++ = '"';
    *out++ = ']';
    Write(text, length * 2 + 4);
}

void KSysScriptWriter::WriteIndent(int level)
{
    if (level > 0)
        Write(KSysString(' ', level * kIndentPerLevel));
}

void KSysScriptWriter::Write(const char* text)
{
    Write(text, static_cast<int>(std::strlen(text)));
}

void KSysScriptWriter::Write(const char* text, int length)
{
    m_file.Write(text, static_cast<uint32_t>(length));
}

} // namespace Karvo
