#pragma once

#include "Sys/KSysString.h"

namespace Karvo
{

// Growable array of strings, growing as KSysArrayOf does; its storage is freed at size 0.
class KSysStringArray
{
public:
    KSysStringArray() = default;
    KSysStringArray(const KSysStringArray&) = delete;
    KSysStringArray& operator=(const KSysStringArray&) = delete;
    ~KSysStringArray() { SetSize(0); }

    int GetSize() const { return m_size; }
    int GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_size == 0; }
    KSysString& operator[](int index) { return m_data[index]; }
    const KSysString& operator[](int index) const { return m_data[index]; }

    // New elements are empty strings; cut-off ones are destroyed. growBy -1 keeps the step.
    void SetSize(int n, int growBy = -1);
    void RemoveAll() { SetSize(0); }
    int Add(const KSysString& text);
    void InsertAt(int index, const KSysString& text);
    void RemoveAt(int index, int count = 1);

private:
    void Reallocate(int capacity);

    KSysString* m_data = nullptr;
    int m_size = 0;
    int m_capacity = 0;
    int m_growBy = 0;
};

} // namespace Karvo
