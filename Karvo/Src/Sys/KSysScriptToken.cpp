/*
 * Holds one token as a tagged union: m_kind tells which member is live, and the two text kinds own
 * a heap KSysString. The setters release the old content through Clear before they store the new,
 * and copying a token duplicates its text.
 */
#include "Sys/KSysScriptToken.h"

#include <cstring>
#include <strings.h>

namespace Karvo
{

KSysScriptToken::KSysScriptToken(const KSysScriptToken& other)
{
    *this = other;
}

KSysScriptToken& KSysScriptToken::operator=(const KSysScriptToken& other)
{
    // Without this test a self-assigned integer would be cleared before its kind was read.
    if (this == &other)
        return *this;
    if (other.HasText())
    {
        SetText(other.m_kind, other.GetText());
        return *this;
    }
    Clear();
    m_kind = other.m_kind;
    // m_int and m_real share the same 32 bits, so this carries a real over too.
    m_int = other.m_int;
    return *this;
}

KSysScriptToken::~KSysScriptToken()
{
    Clear();
}

void KSysScriptToken::Clear()
{
    if (HasText())
        delete m_text;
    m_text = nullptr;
    m_kind = None;
}

void KSysScriptToken::SetChar(int code)
{
    Clear();
    m_kind = code;
    m_int = 0;
}

void KSysScriptToken::SetEndOfFile()
{
    Clear();
    m_kind = EndOfFile;
    m_int = 0;
}

void KSysScriptToken::SetInt(int32_t value)
{
    Clear();
    m_kind = Integer;
    m_int = value;
}

void KSysScriptToken::SetReal(float value)
{
    Clear();
    m_kind = Real;
    m_real = value;
}

void KSysScriptToken::SetString(const char* text)
{
    SetText(String, text);
}

void KSysScriptToken::SetIdentifier(const char* text)
{
    SetText(Identifier, text);
}

void KSysScriptToken::SetText(int32_t kind, const char* text)
{
    // Copied before Clear, because text may point into the string this token is about to free.
    KSysString* copy = new KSysString(text);
    Clear();
    m_kind = kind;
    m_text = copy;
}

const char* KSysScriptToken::GetText() const
{
    return HasText() ? static_cast<const char*>(*m_text) : "";
}

bool KSysScriptToken::IsKeyword(const char* word) const
{
    return m_kind == Identifier && std::strcmp(GetText(), word) == 0;
}

bool KSysScriptToken::IsWord(const char* word) const
{
    return m_kind == Identifier && strcasecmp(GetText(), word) == 0;
}

} // namespace Karvo
