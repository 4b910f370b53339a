#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace Karvo
{

// The capacity an array takes to hold n elements: the growth step, or when that is 0 an eighth
// of the capacity clamped to 4..1024 elements, and at least n.
int KSysArrayGrownCapacity(int capacity, int growBy, int n);

// Growable array of plain elements (pointers, integers, small records). Element access is direct
// and unchecked. KSysPtrArray, KSysPairArray and KSysByteArray are its instances.
template <class T> class KSysArrayOf
{
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

public:
    KSysArrayOf() = default;
    KSysArrayOf(const KSysArrayOf&) = delete;
    KSysArrayOf& operator=(const KSysArrayOf&) = delete;
    ~KSysArrayOf() { std::free(m_data); }

    int GetSize() const { return m_size; }
    int GetCapacity() const { return m_capacity; }
    int GetGrowBy() const { return m_growBy; }
    bool IsEmpty() const { return m_size == 0; }
    T* GetData() { return m_data; }
    const T* GetData() const { return m_data; }
    T& operator[](int index) { return m_data[index]; }
    const T& operator[](int index) const { return m_data[index]; }

    // Sets the size, zeroing new elements; size 0 keeps the storage. growBy -1 keeps the step.
    void SetSize(int n, int growBy = -1);
    // Makes room for n elements without zeroing them; n = 0 frees the storage. growBy -1 keeps
    // the step.
    void Grow(int n, int growBy = -1);
    // Frees the storage.
    void RemoveAll() { Grow(0); }

    int Add(const T& value);
    void InsertAt(int index, const T& value);
    void RemoveAt(int index, int count = 1);

private:
    void Reallocate(int capacity);

    T* m_data = nullptr;
    int m_size = 0;
    int m_capacity = 0;
    int m_growBy = 0;
};

template <class T> void KSysArrayOf<T>::Reallocate(int capacity)
{
    T* data = static_cast<T*>(std::malloc(sizeof(T) * static_cast<std::size_t>(capacity)));
    if (!data)
        throw std::bad_alloc();
    if (m_size > 0)
        std::memcpy(static_cast<void*>(data), m_data, sizeof(T) * static_cast<std::size_t>(m_size));
    std::free(m_data);
    m_data = data;
    m_capacity = capacity;
}

template <class T> void KSysArrayOf<T>::SetSize(int n, int growBy)
{
    if (growBy != -1)
        m_growBy = growBy;
    if (n <= 0)
    {
        m_size = 0;
        return;
    }
    if (!m_data)
    {
        Reallocate(n);
        m_size = 0;
    }
    else if (n <= m_size)
    {
        m_size = n;
        return;
    }
    else if (n > m_capacity)
        Reallocate(KSysArrayGrownCapacity(m_capacity, m_growBy, n));
    std::memset(static_cast<void*>(m_data + m_size), 0,
                sizeof(T) * static_cast<std::size_t>(n - m_size));
    m_size = n;
}

template <class T> void KSysArrayOf<T>::Grow(int n, int growBy)
{
    if (growBy != -1)
        m_growBy = growBy;
    if (n <= 0)
    {
        std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
    }
    else if (!m_data)
    {
        m_size = 0;
        Reallocate(n);
    }
    else if (n <= m_capacity)
    {
        if (n < m_size)
            m_size = n;
    }
    else
        Reallocate(KSysArrayGrownCapacity(m_capacity, m_growBy, n));
}

template <class T> int KSysArrayOf<T>::Add(const T& value)
{
    const T copy = value; // value may live in the storage that grows
    SetSize(m_size + 1);
    m_data[m_size - 1] = copy;
    return m_size - 1;
}

template <class T> void KSysArrayOf<T>::InsertAt(int index, const T& value)
{
    const T copy = value;
    if (index >= m_size)
    {
        SetSize(index + 1);
        m_data[index] = copy;
        return;
    }
    SetSize(m_size + 1);
    std::memmove(static_cast<void*>(m_data + index + 1), m_data + index,
                 sizeof(T) * static_cast<std::size_t>(m_size - 1 - index));
    m_data[index] = copy;
}

template <class T> void KSysArrayOf<T>::RemoveAt(int index, int count)
{
    if (index < 0 || count <= 0 || index >= m_size)
        return;
    if (count > m_size - index)
        count = m_size - index;
    std::memmove(static_cast<void*>(m_data + index), m_data + index + count,
                 sizeof(T) * static_cast<std::size_t>(m_size - index - count));
    m_size -= count;
}

} // namespace Karvo
