/*
 * Keeps strings in raw malloc storage, where just the first m_size slots hold constructed objects.
 * SetSize does all creating, destroying and growing; Add, InsertAt and RemoveAt call it and move
 * elements to open or close gaps.
 */
#include "Sys/KSysStringArray.h"

#include "Sys/KSysArray.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace Karvo
{

// The capacity must be at least m_size. Moved-from strings are empty but still objects, so they
// are destroyed before the old block is freed.
void KSysStringArray::Reallocate(int capacity)
{
    void* memory = std::malloc(sizeof(KSysString) * static_cast<std::size_t>(capacity));
    if (!memory)
        throw std::bad_alloc();
    KSysString* data = static_cast<KSysString*>(memory);
    for (int index = 0; index < m_size; ++index)
        new (data + index) KSysString(std::move(m_data[index]));
    DestructStringElements(m_data, m_size);
    std::free(m_data);
    m_data = data;
    m_capacity = capacity;
}

void KSysStringArray::SetSize(int n, int growBy)
{
    if (growBy != -1)
        m_growBy = growBy;
    if (n <= 0)
    {
        DestructStringElements(m_data, m_size);
        std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
        return;
    }
    // Shrinking to a size above 0 keeps the capacity.
    if (n <= m_size)
    {
        DestructStringElements(m_data + n, m_size - n);
        m_size = n;
        return;
    }
    if (!m_data)
        Reallocate(n);
    else if (n > m_capacity)
        Reallocate(KSysArrayGrownCapacity(m_capacity, m_growBy, n));
    ConstructStringElements(m_data + m_size, n - m_size);
    m_size = n;
}

int KSysStringArray::Add(const KSysString& text)
{
    const KSysString copy = text; // text may live in the storage that grows
    SetSize(m_size + 1);
    m_data[m_size - 1] = copy;
    return m_size - 1;
}

void KSysStringArray::InsertAt(int index, const KSysString& text)
{
    const KSysString copy = text;
    // An index past the end fills the gap with empty strings: size 2 and index 5 give size 6.
    if (index >= m_size)
    {
        SetSize(index + 1);
        m_data[index] = copy;
        return;
    }
    SetSize(m_size + 1);
    // Runs from the end down, so each string moves before its slot is overwritten.
    for (int slot = m_size - 1; slot > index; --slot)
        m_data[slot] = std::move(m_data[slot - 1]);
    m_data[index] = copy;
}

void KSysStringArray::RemoveAt(int index, int count)
{
    if (index < 0 || count <= 0 || index >= m_size)
        return;
    if (count > m_size - index)
        count = m_size - index;
    for (int slot = index; slot + count < m_size; ++slot)
        m_data[slot] = std::move(m_data[slot + count]);
    // Destroys the leftover tail slots, and frees the storage when nothing remains.
    SetSize(m_size - count);
}

} // namespace Karvo
