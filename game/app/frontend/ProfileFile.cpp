/*
 * Number reads and line writes for a text file holding one value per line, each write ending its
 * own line.
 */
#include "ProfileFile.h"

#include "Sys/KSysFile.h"
#include "Sys/KSysScriptToken.h"
#include "Sys/KSysScriptTokenizer.h"

#include <cstdio>
#include <cstring>

int32_t ReadProfileNumber(Karvo::KSysScriptTokenizer& tokenizer)
{
    Karvo::KSysScriptToken token;
    switch (tokenizer.NextToken(token))
    {
    case Karvo::KSysScriptToken::Integer:
        return token.GetInt();
    case Karvo::KSysScriptToken::Real:
    {
        const float real = token.GetReal();
        // Converting an out-of-range float is undefined, so such values and NaN give 0; 3.9 gives
        // 3.
        const bool fits = real > -2147483648.0f && real < 2147483648.0f;
        return fits ? static_cast<int32_t>(real) : 0;
    }
    default:
        return 0;
    }
}

void WriteProfileNumber(Karvo::KSysFile& file, int32_t value)
{
    // The longest text, "-2147483648\n", takes 13 bytes with its terminator.
    char line[16];
    const int length = std::snprintf(line, sizeof(line), "%d\n", value);
    file.Write(line, static_cast<uint32_t>(length));
}

void WriteProfileLine(Karvo::KSysFile& file, const char* text)
{
    file.Write(text, static_cast<uint32_t>(std::strlen(text)));
    file.Write("\n", 1);
}
