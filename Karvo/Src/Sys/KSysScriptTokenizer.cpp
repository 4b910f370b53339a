/*
 * Turns the bytes of a file into tokens, with one character of lookahead and a small stack of
 * pushed-back tokens. NextToken serves that stack first, then skips blanks and // comments and
 * picks a reader by the first character; a reader that goes one character too far returns it
 * through UnreadChar. Position is counted as characters are read, so an error is logged where
 * reading has got to, not where the token began. ReadLine works on characters and does not look at
 * the pushed-back tokens, so none should be waiting when it is called.
 */
#include "Sys/KSysScriptTokenizer.h"

#include "Sys/KSysFile.h"
#include "Sys/KSysLog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Karvo
{

namespace
{

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

// ASCII letters alone count, whatever the locale; outside strings and comments, a byte above 127
// becomes a single-character token.
bool IsLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int EscapedChar(int c)
{
    switch (c)
    {
    case 'a':
        return 7;
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    case 'v':
        return 11;
    default:
        return c;
    }
}

} // namespace

// The fixed buffer in which one token's text is collected; characters past its end are counted
// as an overflow instead of being stored.
class KSysScriptTokenizer::TextBuffer
{
public:
    void Append(int c)
    {
        if (m_length < kMaxTokenLength)
            m_text[m_length++] = static_cast<char>(c);
        else
            m_overflow = true;
    }
    // The array has one byte more than Append will fill, so the terminator fits even after an
    // overflow.
    const char* Text()
    {
        m_text[m_length] = '\0';
        return m_text;
    }
    const char* Begin() const { return m_text; }
    const char* End() const { return m_text + m_length; }
    bool Overflowed() const { return m_overflow; }

private:
    char m_text[kMaxTokenLength + 1];
    int m_length = 0;
    bool m_overflow = false;
};

int KSysScriptTokenizer::HexDigitValue(int c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

KSysScriptTokenizer::~KSysScriptTokenizer()
{
    Close();
}

void KSysScriptTokenizer::StartFile(KSysFile* file, bool owned)
{
    // Closing first frees an owned earlier file and drops its pushed-back tokens, which would
    // otherwise be served as part of the new one.
    Close();
    m_file = file;
    m_ownsFile = owned;
    m_endOfFile = false;
    m_readFailed = false;
    m_pushedChar = kNoChar;
    m_pushedCount = 0;
    m_line = 1;
    m_column = 0;
}

void KSysScriptTokenizer::Attach(KSysFile* file)
{
    StartFile(file, false);
}

bool KSysScriptTokenizer::Open(const char* name, KSysFileException* error)
{
    KSysFile* file = new KSysFile();
    // The current file is replaced only after the new one has opened, so a failed Open leaves the
    // tokenizer as it was.
    if (!file->Open(name, KSysFile::AccessRead, error))
    {
        delete file;
        return false;
    }
    StartFile(file, true);
    return true;
}

void KSysScriptTokenizer::Close()
{
    if (m_ownsFile)
        delete m_file;
    m_file = nullptr;
    m_ownsFile = false;
    for (int index = 0; index < m_pushedCount; ++index)
        m_pushed[index].Clear();
    m_pushedCount = 0;
}

KSysString KSysScriptTokenizer::GetFileName() const
{
    return m_file ? m_file->GetFileName() : KSysString();
}

void KSysScriptTokenizer::LogError(const char* what) const
{
    KSysString name = GetFileName();
    KSysLog("ERROR: Script %s: %s at line %d, column %d\n", static_cast<const char*>(name), what,
            m_line, m_column);
}

// Reaching the end of the file counts as reading a character, each time it is reached.
int KSysScriptTokenizer::ReadChar()
{
    ++m_column;
    if (m_pushedChar != kNoChar)
    {
        const int c = m_pushedChar;
        m_pushedChar = kNoChar;
        return c;
    }
    // The end is remembered, so the file is not read again after its end or a failed read.
    if (m_endOfFile)
        return kEndOfFile;
    // Unsigned, so that byte 0xFF comes back as 255 and not as -1, which is kEndOfFile.
    unsigned char byte = 0;
    if (!m_file || m_file->Read(&byte, 1) != 1)
    {
        m_endOfFile = true;
        m_readFailed = m_file && m_file->HasReadFailed();
        return kEndOfFile;
    }
    return byte;
}

// There is one slot: a second unread without a read between them would lose the first character.
// kEndOfFile can be unread as well, since kNoChar is a different value.
void KSysScriptTokenizer::UnreadChar(int c)
{
    m_pushedChar = c;
    --m_column;
}

bool KSysScriptTokenizer::PushBack(const KSysScriptToken& token)
{
    if (m_pushedCount == kMaxPushBack)
    {
        LogError("Too many tokens pushed back");
        return false;
    }
    m_pushed[m_pushedCount++] = token;
    return true;
}

int32_t KSysScriptTokenizer::NextNumber()
{
    KSysScriptToken token;
    const int kind = NextToken(token);
    if (kind == KSysScriptToken::Integer)
    {
        return token.GetInt();
    }
    if (kind == KSysScriptToken::Real)
    {
        const double real = token.GetReal();
        // std::clamp would pass a NaN through, and casting one to an integer is undefined.
        if (std::isnan(real))
        {
            return 0;
        }
        // Clamped as double, which holds both 32-bit limits exactly; as a float the upper one
        // would round up to 2147483648 and no longer fit. The cast drops the fraction: -2.9 gives
        // -2.
        return static_cast<int32_t>(std::clamp<double>(real, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max()));
    }
    PushBack(token);
    return 0;
}

int KSysScriptTokenizer::NextToken(KSysScriptToken& token)
{
    if (m_pushedCount > 0)
    {
        KSysScriptToken& pushed = m_pushed[--m_pushedCount];
        token = pushed;
        pushed.Clear();
        return token.GetKind();
    }
    int c = ReadChar();
    for (;; c = ReadChar())
    {
        if (c == ' ' || c == '\t' || c == '\r')
            continue;
        if (c == '\n')
        {
            ++m_line;
            m_column = 0;
            continue;
        }
        if (c != '/')
            break;
        const int next = ReadChar();
        // A single "/" is a token of its own, so the character after it goes back.
        if (next != '/')
        {
            UnreadChar(next);
            break;
        }
        SkipComment();
    }
    if (c == kEndOfFile)
    {
        token.SetEndOfFile();
        return token.GetKind();
    }
    if (c == '"')
        return ReadString(token);
    // A "-" goes to ReadNumber as well, which returns it as a plain character when neither a digit
    // nor a point follows.
    if (IsDigit(c) || c == '-')
        return ReadNumber(c, token);
    if (IsLetter(c) || c == '_')
        return ReadIdentifier(c, token);
    token.SetChar(c);
    return c;
}

// The line feed that ends the comment is left for the caller to count.
void KSysScriptTokenizer::SkipComment()
{
    int c = ReadChar();
    while (c != '\n' && c != kEndOfFile)
        c = ReadChar();
    UnreadChar(c);
}

int KSysScriptTokenizer::ReadString(KSysScriptToken& token)
{
    TextBuffer text;
    for (;;)
    {
        const int c = ReadChar();
        if (c == '"')
            break;
        // An unclosed string ends with its line, and the text read so far still becomes the token.
        // The line feed is consumed here, so NextToken will not count it.
        if (c == kEndOfFile || c == '\n')
        {
            if (c == '\n')
            {
                ++m_line;
                m_column = 0;
            }
            KSysLog("Unfinished string.");
            break;
        }
        if (c != '\\')
            text.Append(c);
        else if (!ReadEscape(text))
        {
            KSysLog("Unfinished string.");
            break;
        }
    }
    if (text.Overflowed())
        LogError("String too long");
    token.SetString(text.Text());
    return token.GetKind();
}

// False when the file ends right after the backslash.
bool KSysScriptTokenizer::ReadEscape(TextBuffer& text)
{
    int c = ReadChar();
    if (c == kEndOfFile)
        return false;
    if (!IsDigit(c))
    {
        if (c == '\n')
        {
            ++m_line;
            m_column = 0;
        }
        text.Append(EscapedChar(c));
        return true;
    }
    // The code is decimal, not octal as in C, and takes up to three digits: \065 gives 65, "A".
    // \300 is logged and keeps its low byte, 300 - 256 = 44.
    int code = 0;
    for (int digits = 0; digits < 3 && IsDigit(c); ++digits)
    {
        code = code * 10 + (c - '0');
        c = ReadChar();
    }
    UnreadChar(c);
    if (code >= 256)
        KSysLog("Escape sequence too large.\n");
    text.Append(code & 0xFF);
    return true;
}

int KSysScriptTokenizer::ReadNumber(int first, KSysScriptToken& token)
{
    int c = ReadChar();
    if (first == '-' && !IsDigit(c) && c != '.')
    {
        UnreadChar(c);
        token.SetChar('-');
        return '-';
    }
    if (c == 'x')
        return ReadHexNumber(token);
    TextBuffer text;
    text.Append(first);
    bool hasPoint = false;
    // Exponents are not part of a number: 1e5 reads as the integer 1 and the identifier e5.
    // Further points are collected too, but the conversion stops at the second, so 1.2.3 gives
    // 1.2.
    for (; IsDigit(c) || c == '.'; c = ReadChar())
    {
        hasPoint = hasPoint || c == '.';
        text.Append(c);
    }
    UnreadChar(c);
    if (text.Overflowed())
        LogError("Number too long");
    if (hasPoint)
        SetReal(text, token);
    else
        SetInteger(text, token);
    return token.GetKind();
}

// Keeps the 32-bit pattern: values from 0x80000000 up are style bits, not overflows.
int KSysScriptTokenizer::ReadHexNumber(KSysScriptToken& token)
{
    uint32_t value = 0;
    int digits = 0;
    int c = ReadChar();
    for (int digit = HexDigitValue(c); digit >= 0; digit = HexDigitValue(c))
    {
        // Unsigned arithmetic drops the high digits: 0x123456789 is logged and gives 0x23456789,
        // while 0xFFFFFFFF gives -1.
        value = value * 16 + static_cast<uint32_t>(digit);
        ++digits;
        c = ReadChar();
    }
    UnreadChar(c);
    if (digits > 8)
        LogError("Hex number longer than 8 digits");
    token.SetInt(static_cast<int32_t>(value));
    return token.GetKind();
}

// Values beyond 32 bits saturate.
void KSysScriptTokenizer::SetInteger(const TextBuffer& text, KSysScriptToken& token)
{
    int64_t value = 0;
    // When even 64 bits are too few, from_chars leaves value at 0, so the range is judged by the
    // error code and the sign by the text. -3000000000 fits 64 bits and saturates to -2147483648.
    const auto result = std::from_chars(text.Begin(), text.End(), value);
    const bool negative = *text.Begin() == '-';
    const bool tooLarge = result.ec == std::errc::result_out_of_range ||
                          value > std::numeric_limits<int32_t>::max() ||
                          value < std::numeric_limits<int32_t>::min();
    if (tooLarge)
    {
        LogError("Integer out of range");
        value =
            negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    }
    token.SetInt(static_cast<int32_t>(value));
}

// Converted as double (whatever the user's locale) and stored as a 32-bit float.
void KSysScriptTokenizer::SetReal(const TextBuffer& text, KSysScriptToken& token)
{
    double value = 0.0;
    const auto result = std::from_chars(text.Begin(), text.End(), value);
    // The error code does not tell too large from too small, and value is left unchanged. With no
    // exponents, a nonzero digit before the point means too large; otherwise the number is a tiny
    // fraction and becomes 0.
    if (result.ec == std::errc::result_out_of_range)
    {
        bool large = false;
        for (const char* c = text.Begin(); c != text.End() && *c != '.'; ++c)
            large = large || (*c >= '1' && *c <= '9');
        value = large ? HUGE_VAL : 0.0;
        if (*text.Begin() == '-')
            value = -value;
    }
    // Casting a finite double beyond the float range is undefined, so it is made infinite first,
    // with its sign kept.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        value = std::copysign(HUGE_VAL, value);
    token.SetReal(static_cast<float>(value));
}

int KSysScriptTokenizer::ReadIdentifier(int first, KSysScriptToken& token)
{
    TextBuffer text;
    int c = first;
    for (; IsLetter(c) || IsDigit(c) || c == '_'; c = ReadChar())
        text.Append(c);
    UnreadChar(c);
    if (text.Overflowed())
        LogError("Identifier too long");
    token.SetIdentifier(text.Text());
    return token.GetKind();
}

int KSysScriptTokenizer::ReadLine(char* buffer, int size)
{
    int c = ReadChar();
    // -1 is kept for the end of the file, so an empty line returns 0. A last line without a line
    // end is returned normally, and the next call gives -1.
    if (c == kEndOfFile)
        return -1;
    int length = 0;
    bool overflow = false;
    for (; c != kEndOfFile && c != '\r' && c != '\n'; c = ReadChar())
    {
        // One place is kept for the terminator. With size 0 nothing is stored and buffer is not
        // touched.
        if (length < size - 1)
            buffer[length++] = static_cast<char>(c);
        else
            overflow = true;
    }
    // A CR followed by something other than LF ends the line by itself, and the character after it
    // starts the next one.
    if (c == '\r')
    {
        const int next = ReadChar();
        if (next != '\n')
            UnreadChar(next);
    }
    if (size > 0)
        buffer[length] = '\0';
    if (overflow)
        LogError("Line too long");
    ++m_line;
    m_column = 0;
    return length;
}

} // namespace Karvo
