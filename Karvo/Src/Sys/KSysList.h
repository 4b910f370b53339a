#pragma once

#include "Sys/KSysBlockPool.h"

#include <new>

namespace Karvo
{

// Doubly linked list of small values (pointers, or small records). Nodes come from blocks of
// nodesPerBlock (10 unless set), are reused after removal, and all blocks are freed when the
// list becomes empty.
template <class T> class KSysListOf
{
public:
    struct Node
    {
        Node* next;
        Node* prev;
        T value;
    };

    explicit KSysListOf(int nodesPerBlock = 10)
    {
        static_assert(alignof(Node) <= KSysBlockPool::kRecordAlignment);
        m_nodes.Init(sizeof(Node), nodesPerBlock < 1 ? 1 : nodesPerBlock);
    }
    KSysListOf(const KSysListOf&) = delete;
    KSysListOf& operator=(const KSysListOf&) = delete;
    ~KSysListOf() { RemoveAll(); }

    int GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    Node* GetHead() const { return m_head; }
    Node* GetTail() const { return m_tail; }

    // A node with a zeroed value, linked in between prev and next (either may be null for the
    // ends of the list).
    Node* NewNode(Node* prev, Node* next)
    {
        Node* node = new (m_nodes.Alloc()) Node{next, prev, T{}};
        (prev ? prev->next : m_head) = node;
        (next ? next->prev : m_tail) = node;
        ++m_count;
        return node;
    }

    Node* AddHead(const T& value) { return SetValue(NewNode(nullptr, m_head), value); }
    Node* AddTail(const T& value) { return SetValue(NewNode(m_tail, nullptr), value); }
    Node* InsertBefore(Node* node, const T& value)
    {
        return SetValue(NewNode(node->prev, node), value);
    }
    Node* InsertAfter(Node* node, const T& value)
    {
        return SetValue(NewNode(node, node->next), value);
    }

    // The head's value; the list must not be empty.
    T RemoveHead()
    {
        T value = m_head->value;
        RemoveNode(m_head);
        return value;
    }

    void RemoveNode(Node* node)
    {
        (node->prev ? node->prev->next : m_head) = node->next;
        (node->next ? node->next->prev : m_tail) = node->prev;
        node->~Node();
        m_nodes.Free(node);
        if (--m_count == 0)
            RemoveAll();
    }

    void RemoveAll()
    {
        for (Node* node = m_head; node;)
        {
            Node* next = node->next;
            node->~Node();
            node = next;
        }
        m_head = m_tail = nullptr;
        m_count = 0;
        m_nodes.FreeAll();
    }

    // The first node holding value, or null.
    Node* Find(const T& value) const
    {
        for (Node* node = m_head; node; node = node->next)
        {
            if (node->value == value)
                return node;
        }
        return nullptr;
    }

    // Whether the list holds node blocks now (for callers checking that emptying frees them).
    bool HasNodeBlocks() const { return m_nodes.HasBlocks(); }

private:
    static Node* SetValue(Node* node, const T& value)
    {
        node->value = value;
        return node;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
    KSysBlockPool m_nodes;
};

} // namespace Karvo
