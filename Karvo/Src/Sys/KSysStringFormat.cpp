#include "Sys/KSysString.h"

#include "Sys/KSysLog.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <utility>

namespace Karvo
{
namespace
{

enum class SizePrefix
{
    None,
    Short,
    Char,
    Long,
    LongLong,
    Size,
    IntMax,
    PtrDiff,
};

// One conversion as read from the format.
struct Conversion
{
    int width = 0;
    int precision = 0;
    SizePrefix size = SizePrefix::None;
    char type = '\0';
};

// A va_list that helpers can share by reference on every ABI.
struct ArgList
{
    va_list args;
};

int ReadNumber(const char*& cursor)
{
    int value = 0;
    while (*cursor >= '0' && *cursor <= '9')
        value = value * 10 + (*cursor++ - '0');
    return value;
}

// The size prefix with its C form. The Windows prefix I64 (64-bit) becomes ll; F, N and L have
// no effect there and none here.
struct SizePrefixForm
{
    const char* text;
    SizePrefix size;
    const char* cForm;
};

constexpr SizePrefixForm kSizePrefixes[] = {
    {"I64", SizePrefix::LongLong, "ll"}, {"hh", SizePrefix::Char, "hh"},
    {"ll", SizePrefix::LongLong, "ll"},  {"h", SizePrefix::Short, "h"},
    {"l", SizePrefix::Long, "l"},        {"z", SizePrefix::Size, "z"},
    {"j", SizePrefix::IntMax, "j"},      {"t", SizePrefix::PtrDiff, "t"},
    {"F", SizePrefix::None, ""},         {"N", SizePrefix::None, ""},
    {"L", SizePrefix::None, ""},
};

SizePrefix ReadSizePrefix(const char*& cursor)
{
    for (const SizePrefixForm& prefix : kSizePrefixes)
    {
        const std::size_t length = std::strlen(prefix.text);
        if (std::strncmp(cursor, prefix.text, length) == 0)
        {
            cursor += length;
            return prefix.size;
        }
    }
    return SizePrefix::None;
}

const char* CFormOf(SizePrefix size)
{
    for (const SizePrefixForm& prefix : kSizePrefixes)
    {
        if (prefix.size == size)
            return prefix.cForm;
    }
    return "";
}

int TextItemLength(int length, const Conversion& conversion)
{
    length = std::max(length, 1);
    if (conversion.precision != 0 && conversion.precision < length)
        length = conversion.precision;
    return std::max(length, conversion.width);
}

// Capital C and S are wide unless h makes them narrow; l makes c and s wide.
bool IsWide(const Conversion& conversion)
{
    const bool capital = conversion.type == 'C' || conversion.type == 'S';
    return (capital && conversion.size != SizePrefix::Short) || conversion.size == SizePrefix::Long;
}

// Text conversions; the C form (ls or s, no other prefix) is written to out.
int EstimateText(const Conversion& conversion, ArgList& list, KSysString& out)
{
    if (IsWide(conversion))
    {
        out += "ls";
        const wchar_t* text = va_arg(list.args, const wchar_t*);
        return TextItemLength(text ? static_cast<int>(std::wcslen(text)) : 6, conversion);
    }
    out += "s";
    const char* text = va_arg(list.args, const char*);
    return TextItemLength(text ? static_cast<int>(std::strlen(text)) : 6, conversion);
}

void SkipInteger(SizePrefix size, ArgList& list)
{
    switch (size)
    {
    case SizePrefix::Long:
        va_arg(list.args, long);
        break;
    case SizePrefix::LongLong:
        va_arg(list.args, long long);
        break;
    case SizePrefix::Size:
        va_arg(list.args, std::size_t);
        break;
    case SizePrefix::IntMax:
        va_arg(list.args, intmax_t);
        break;
    case SizePrefix::PtrDiff:
        va_arg(list.args, std::ptrdiff_t);
        break;
    default:
        va_arg(list.args, int);
        break;
    }
}

// How a conversion reaches the C library.
enum class ConversionUse
{
    Passed,  // in its C form
    Refused, // %n: left out, so that no format can write memory
    Literal, // not a conversion: its text is printed as it stands
};

// The item length of one conversion (its arguments consumed), writing its type in C form.
int EstimateItem(const Conversion& conversion, ArgList& list, KSysString& out, ConversionUse& use)
{
    use = ConversionUse::Passed;
    const int sum = conversion.width + conversion.precision;
    switch (conversion.type)
    {
    case 'c':
    case 'C':
        va_arg(list.args, int);
        out += IsWide(conversion) ? "lc" : "c";
        return TextItemLength(2, conversion);
    case 's':
    case 'S':
        return EstimateText(conversion, list, out);
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        SkipInteger(conversion.size, list);
        out += CFormOf(conversion.size);
        out += KSysString(conversion.type);
        return std::max(32, sum);
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        va_arg(list.args, double);
        out += KSysString(conversion.type);
        return std::max(128, sum);
    case 'f':
        va_arg(list.args, double);
        out += KSysString(conversion.type);
        return std::max(128, conversion.precision + 312);
    case 'p':
        va_arg(list.args, void*);
        out += KSysString(conversion.type);
        return std::max(32, sum);
    case 'n':
        va_arg(list.args, int*);
        use = ConversionUse::Refused;
        return 0;
    default:
        use = ConversionUse::Literal;
        return 0;
    }
}

// text with every '%' doubled, so that the C library prints it as it stands.
KSysString Escaped(const char* text, const char* end)
{
    KSysString escaped;
    for (; text < end; ++text)
        escaped += *text == '%' ? "%%" : KSysString(*text);
    return escaped;
}

// A piece of the format for the C library, and where its arguments start. A %n is refused by
// leaving it out, and the arguments it would have taken are skipped by starting the next segment
// behind them, so that the C library never sees a conversion that writes memory.
struct Segment
{
    KSysString cFormat;
    va_list args; // set with va_copy right after the segment is made
    Segment() = default;
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;
    ~Segment() { va_end(args); }
};

// Reads one conversion after its '%', appends what the C library is to see of it to the last
// segment and returns its estimate. A refused conversion ends the segment: the next one starts
// behind its arguments.
int EstimateConversion(const char*& cursor, ArgList& list, std::deque<Segment>& segments)
{
    KSysString& cFormat = segments.back().cFormat;
    const char* start = cursor - 1;
    Conversion conversion;
    int estimate = 0;
    bool widthGiven = false;
    KSysString out("%");
    for (;; ++cursor)
    {
        const char flag = *cursor;
        if (flag == '#')
            estimate += 2;
        else if (flag == '*')
        {
            conversion.width = std::abs(va_arg(list.args, int));
            widthGiven = true;
        }
        else if (flag != '-' && flag != '+' && flag != '0' && flag != ' ')
            break;
        out += KSysString(flag);
    }
    if (!widthGiven)
    {
        const char* digits = cursor;
        conversion.width = ReadNumber(cursor);
        out += KSysString(digits, static_cast<int>(cursor - digits));
    }
    if (*cursor == '.')
    {
        ++cursor;
        out += ".";
        if (*cursor == '*')
        {
            ++cursor;
            out += "*";
            conversion.precision = std::max(va_arg(list.args, int), 0);
        }
        else
        {
            const char* digits = cursor;
            conversion.precision = ReadNumber(cursor);
            out += KSysString(digits, static_cast<int>(cursor - digits));
        }
    }
    conversion.size = ReadSizePrefix(cursor);
    conversion.type = *cursor;
    if (*cursor)
        ++cursor;
    ConversionUse use;
    estimate += EstimateItem(conversion, list, out, use);
    switch (use)
    {
    case ConversionUse::Passed:
        cFormat += out;
        return estimate;
    case ConversionUse::Refused:
        segments.emplace_back();
        va_copy(segments.back().args, list.args);
        return 0;
    case ConversionUse::Literal:
        cFormat += Escaped(start, cursor);
        return static_cast<int>(cursor - start);
    }
    return 0;
}

// The least room the formatted text needs, and the format in the C library's terms, in segments
// split at every refused conversion. The first segment is already there.
int Estimate(const char* format, ArgList& list, std::deque<Segment>& segments)
{
    int estimate = 0;
    for (const char* cursor = format; *cursor;)
    {
        KSysString& cFormat = segments.back().cFormat;
        if (*cursor != '%')
        {
            const char* plain = cursor;
            while (*cursor && *cursor != '%')
                ++cursor;
            estimate += static_cast<int>(cursor - plain);
            cFormat += KSysString(plain, static_cast<int>(cursor - plain));
        }
        else if (cursor[1] == '%')
        {
            cursor += 2;
            ++estimate;
            cFormat += "%%";
        }
        else
        {
            ++cursor;
            estimate += EstimateConversion(cursor, list, segments);
        }
    }
    return estimate;
}

} // namespace

void KSysString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// The estimate is only the least room: each segment is written bounded by the room left, and when
// the C library reports a longer result the buffer grows to it and the segment is written again.
// The text goes into a fresh buffer, so the arguments may be this string's own text.
void KSysString::FormatV(const char* format, va_list args)
{
    if (!format)
    {
        Empty();
        return;
    }
    std::deque<Segment> segments(1);
    va_copy(segments.front().args, args);
    ArgList estimateArgs;
    va_copy(estimateArgs.args, args);
    // At least one character, so that nothing is ever written into the shared empty value.
    const int room = std::max(Estimate(format, estimateArgs, segments), 1);
    va_end(estimateArgs.args);
    if (segments.size() > 1)
        KSysLog("KARVO: String: A %%n conversion was refused.\n");

    KSysString result;
    char* buffer = result.BeginWrite(room);
    int length = 0;
    for (Segment& segment : segments)
    {
        for (;;)
        {
            const int left = result.GetCapacity() - length;
            va_list writeArgs;
            va_copy(writeArgs, segment.args);
// The format is the caller's, translated to the C library's prefixes: it cannot be a literal.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            const int written = std::vsnprintf(buffer + length, static_cast<std::size_t>(left) + 1,
                                               segment.cFormat, writeArgs);
#pragma GCC diagnostic pop
            va_end(writeArgs);
            if (written < 0)
            {
                Empty();
                return;
            }
            if (written <= left)
            {
                length += written;
                break;
            }
            result.EndWrite(length);
            buffer = result.BeginWrite(length + written);
        }
    }
    result.EndWrite(-1);
    *this = std::move(result);
}

} // namespace Karvo
