#pragma once

#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

class KSysScript;

// A typed value of the script language: a named integer, real, string, blob of bytes or table of
// further values. A value owns its payload; copies are deep.
class KSysScriptValue
{
public:
    enum Kind : int32_t
    {
        Integer = 0,
        Real = 1,
        String = 2,
        Blob = 3,
        Table = 4,
    };

    KSysScriptValue() = default;
    KSysScriptValue(const KSysScriptValue& other);
    KSysScriptValue(KSysScriptValue&& other) noexcept;
    KSysScriptValue& operator=(const KSysScriptValue& other);
    KSysScriptValue& operator=(KSysScriptValue&& other) noexcept;
    ~KSysScriptValue();

    // Frees the payload and becomes the integer 0; the name stays.
    void Clear();
    void SetInt(int32_t value);
    void SetReal(float value);
    void SetString(const KSysString& text);
    void SetBlob(const void* bytes, int32_t length);
    // An empty table.
    void SetTable();

    void SetName(const KSysString& name) { m_name = name; }
    KSysString GetName() const { return m_name; }
    int32_t GetKind() const { return m_kind; }
    // The integer; a real gives its 32-bit pattern and every other kind 0.
    int32_t GetInt() const;
    float GetReal() const { return m_kind == Real ? m_real : 0.0f; }
    // A copy of the string; empty for a value that is not a string.
    KSysString GetString() const;
    const uint8_t* GetBlobData() const { return m_kind == Blob ? m_blob : nullptr; }
    int32_t GetBlobLength() const { return m_kind == Blob ? m_length : 0; }
    int32_t GetChildCount() const;

    KSysScript* GetOwner() const { return m_owner; }
    void SetOwner(KSysScript* owner) { m_owner = owner; }

    // Appends a new integer 0 child (a value that is not a table becomes an empty table first).
    KSysScriptValue* AddChild();
    // Inserts a copy of value before the child at position; -1 appends, any position that names
    // no child inserts at the front. A value that is not a table becomes an empty table first.
    KSysScriptValue* InsertChild(const KSysScriptValue& value, int position);
    // Destroys the child; an emptied table frees its node blocks.
    void RemoveChild(KSysScriptValue* child);
    // The first child so named, without regard to case; null when none.
    KSysScriptValue* FindChild(const char* name) const;
    // The child at index in insertion order; null when the index names none.
    KSysScriptValue* GetChild(int index) const;

private:
    class ChildList;

    void MakeTable();
    void CopyPayload(const KSysScriptValue& other);

    KSysString m_name;
    int32_t m_kind = Integer;
    union
    {
        int32_t m_int = 0;
        float m_real;
        KSysString* m_string;
        uint8_t* m_blob;
        ChildList* m_children;
    };
    int32_t m_length = 0;
    KSysScript* m_owner = nullptr;
};

} // namespace Karvo
