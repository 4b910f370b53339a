/*
 * Implements a value as a kind tag plus a union, where m_kind says which union member is live and
 * what has to be freed. The setters go through Clear, which releases the old payload and falls
 * back to integer 0 before the new one is put in. Copying builds a full deep copy through
 * CopyPayload, which recurses into tables, while moving swaps the members of two values. Tables
 * keep their children in a ChildList, and the child pointers handed out point straight into its
 * nodes, so they end with the removal of the child or the clearing of the table.
 */
#include "Sys/KSysScriptValue.h"

#include "Sys/KSysList.h"

#include <cstring>
#include <strings.h>
#include <utility>

namespace Karvo
{

// The children of a table: an engine list whose nodes hold the child values themselves, so a
// child's address stays valid while it is in the table. The node found last by index is
// remembered, so that reading the children in order costs one step each.
class KSysScriptValue::ChildList
{
public:
    using Node = KSysListOf<KSysScriptValue>::Node;

    int Count() const { return m_list.GetCount(); }
    Node* Head() const { return m_list.GetHead(); }

    // A new node before next (null: at the end).
    Node* Insert(Node* next)
    {
        // An insertion can shift the index of the remembered node, so the cursor is forgotten.
        m_cursor = nullptr;
        return m_list.NewNode(next ? next->prev : m_list.GetTail(), next);
    }

    void Remove(Node* node)
    {
        m_cursor = nullptr;
        m_list.RemoveNode(node);
    }

    Node* At(int index) const
    {
        if (index < 0 || index >= Count())
            return nullptr;
        // The cursor moves forward only. After At(5), At(7) takes two steps, while At(3) starts
        // again at the head and takes three.
        if (!m_cursor || m_cursorIndex > index)
        {
            m_cursor = Head();
            m_cursorIndex = 0;
        }
        for (; m_cursorIndex < index; ++m_cursorIndex)
            m_cursor = m_cursor->next;
        return m_cursor;
    }

    Node* Find(const KSysScriptValue* value) const
    {
        for (Node* node = Head(); node; node = node->next)
        {
            if (&node->value == value)
                return node;
        }
        return nullptr;
    }

private:
    KSysListOf<KSysScriptValue> m_list;
    // Mutable because the const At moves it: even reading children by index changes this state, so
    // two threads must not do so on one table at once.
    mutable Node* m_cursor = nullptr;
    mutable int m_cursorIndex = 0;
};

KSysScriptValue::KSysScriptValue(const KSysScriptValue& other)
    : m_name(other.m_name), m_owner(other.m_owner)
{
    // The kind is still Integer here, so the Clear inside the setters finds nothing to free.
    CopyPayload(other);
}

KSysScriptValue::KSysScriptValue(KSysScriptValue&& other) noexcept
{
    *this = std::move(other);
}

KSysScriptValue& KSysScriptValue::operator=(const KSysScriptValue& other)
{
    if (this == &other)
        return *this;
    // The copy is complete before this value changes, so other may be one of its own children. The
    // old payload moves into copy and is freed on return.
    KSysScriptValue copy(other);
    return *this = std::move(copy);
}

KSysScriptValue& KSysScriptValue::operator=(KSysScriptValue&& other) noexcept
{
    std::swap(m_name, other.m_name);
    std::swap(m_kind, other.m_kind);
    // The union is swapped through m_children, since no other member of it is wider than a
    // pointer. The old payload ends up in other, which frees it later.
    std::swap(m_children, other.m_children);
    std::swap(m_length, other.m_length);
    std::swap(m_owner, other.m_owner);
    return *this;
}

KSysScriptValue::~KSysScriptValue()
{
    Clear();
}

void KSysScriptValue::Clear()
{
    switch (m_kind)
    {
    case String:
        delete m_string;
        break;
    case Blob:
        delete[] m_blob;
        break;
    case Table:
        delete m_children;
        break;
    default:
        break;
    }
    // The kind must leave String, Blob or Table once the payload is freed, or the next Clear or
    // the destructor would free it again.
    m_kind = Integer;
    m_int = 0;
    m_length = 0;
}

void KSysScriptValue::CopyPayload(const KSysScriptValue& other)
{
    switch (other.m_kind)
    {
    case String:
        SetString(*other.m_string);
        break;
    case Blob:
        SetBlob(other.m_blob, other.m_length);
        break;
    case Table:
        SetTable();
        // Assigning the child copies its name, owner and, for a nested table, its own children in
        // turn.
        for (ChildList::Node* node = other.m_children->Head(); node; node = node->next)
            m_children->Insert(nullptr)->value = node->value;
        break;
    default:
        // Copying the 32 bits through m_int also carries a real over exactly.
        m_kind = other.m_kind;
        m_int = other.m_int;
        break;
    }
}

void KSysScriptValue::SetInt(int32_t value)
{
    Clear();
    m_int = value;
}

void KSysScriptValue::SetReal(float value)
{
    Clear();
    m_kind = Real;
    m_real = value;
}

// The new payload is made before the old one is freed: the text or bytes may be this value's own.
void KSysScriptValue::SetString(const KSysString& text)
{
    KSysString* copy = new KSysString(text);
    Clear();
    m_kind = String;
    m_string = copy;
}

void KSysScriptValue::SetBlob(const void* bytes, int32_t length)
{
    // A length of zero or below gives an empty blob; bytes is then not read and may be null.
    const int32_t size = length > 0 ? length : 0;
    uint8_t* copy = new uint8_t[size > 0 ? size : 1];
    if (size > 0)
        std::memcpy(copy, bytes, static_cast<size_t>(size));
    Clear();
    m_kind = Blob;
    // Set after Clear, which zeroes the length.
    m_length = size;
    m_blob = copy;
}

void KSysScriptValue::SetTable()
{
    Clear();
    m_kind = Table;
    m_children = new ChildList();
}

void KSysScriptValue::MakeTable()
{
    if (m_kind != Table)
        SetTable();
}

int32_t KSysScriptValue::GetInt() const
{
    // The real 1.0 gives 1065353216 (0x3F800000), not 1.
    return m_kind == Integer || m_kind == Real ? m_int : 0;
}

KSysString KSysScriptValue::GetString() const
{
    return m_kind == String ? *m_string : KSysString();
}

int32_t KSysScriptValue::GetChildCount() const
{
    return m_kind == Table ? m_children->Count() : 0;
}

KSysScriptValue* KSysScriptValue::AddChild()
{
    MakeTable();
    KSysScriptValue* child = &m_children->Insert(nullptr)->value;
    // The owner is taken over at this moment; a later SetOwner on the table does not reach its
    // children.
    child->m_owner = m_owner;
    return child;
}

KSysScriptValue* KSysScriptValue::InsertChild(const KSysScriptValue& value, int position)
{
    // Copied first because value may be this very value or lie inside it. Inserting the integer 5
    // into itself leaves a table with one child, 5, although MakeTable has cleared the original.
    KSysScriptValue copy(value);
    MakeTable();
    ChildList::Node* next = nullptr;
    if (position != -1)
    {
        // With three children, position 7 finds no node and falls back to the head. In an empty
        // table the head is null too, so the new child is simply the first.
        next = m_children->At(position);
        if (!next)
            next = m_children->Head();
    }
    KSysScriptValue* child = &m_children->Insert(next)->value;
    *child = std::move(copy);
    // The move brought the owner of the source along. Only the new child is corrected; children
    // below it keep the owner they were copied with.
    child->m_owner = m_owner;
    return child;
}

void KSysScriptValue::RemoveChild(KSysScriptValue* child)
{
    if (m_kind != Table)
        return;
    // The search compares addresses among the direct children, so null or a value from elsewhere
    // removes nothing.
    if (ChildList::Node* node = m_children->Find(child))
        m_children->Remove(node);
}

KSysScriptValue* KSysScriptValue::FindChild(const char* name) const
{
    if (m_kind != Table)
        return nullptr;
    for (ChildList::Node* node = m_children->Head(); node; node = node->next)
    {
        if (strcasecmp(node->value.m_name, name) == 0)
            return &node->value;
    }
    return nullptr;
}

KSysScriptValue* KSysScriptValue::GetChild(int index) const
{
    if (m_kind != Table)
        return nullptr;
    ChildList::Node* node = m_children->At(index);
    return node ? &node->value : nullptr;
}

} // namespace Karvo
