#pragma once

#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

// One token of the script language. A single character is a token whose kind is its code
// (0 to 255); the other kinds follow above that range.
class KSysScriptToken
{
public:
    enum Kind : int32_t
    {
        None = 256,
        EndOfFile = 257,
        Integer = 258,
        Real = 259,
        String = 260,
        Identifier = 261,
    };

    KSysScriptToken() = default;
    KSysScriptToken(const KSysScriptToken& other);
    KSysScriptToken& operator=(const KSysScriptToken& other);
    ~KSysScriptToken();

    // Frees a string or identifier text; the kind becomes None.
    void Clear();

    void SetChar(int code);
    void SetEndOfFile();
    void SetInt(int32_t value);
    void SetReal(float value);
    void SetString(const char* text);
    void SetIdentifier(const char* text);

    int32_t GetKind() const { return m_kind; }
    int32_t GetInt() const { return m_int; }
    float GetReal() const { return m_real; }
    // The text of a string or identifier; empty for every other kind.
    const char* GetText() const;

    bool HasText() const { return m_kind == String || m_kind == Identifier; }
    // An identifier spelt exactly so (directives are case-sensitive).
    bool IsKeyword(const char* word) const;
    // An identifier spelt so in any mix of letter case.
    bool IsWord(const char* word) const;

private:
    void SetText(int32_t kind, const char* text);

    int32_t m_kind = None;
    union
    {
        int32_t m_int;
        float m_real;
        KSysString* m_text = nullptr;
    };
};

} // namespace Karvo
