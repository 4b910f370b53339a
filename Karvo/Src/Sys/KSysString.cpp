/*
 * Manages the buffers behind copy-on-write strings and the text operations on top of them.
 * NewBuffer and FreeBuffer take and return memory, from a locked pool or from the heap depending
 * on capacity, and Release drops one holder's claim. Copying normally just raises a count, so code
 * that changes text first has to become the only holder, through MakeUnique, BeginWrite or a fresh
 * buffer. ConcatIn, MakeUnique and BeginWrite fill the new buffer before they release the old one,
 * because the old one is a source.
 */
#include "Sys/KSysString.h"

#include "Sys/KSysBlockPool.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace Karvo
{

struct KSysString::Header
{
    // 1 in a new buffer. A negative count marks a value that is copied by content and never
    // counted, as the static empty value is.
    int32_t refs;
    int32_t length;
    int32_t capacity;

    char* Text() { return reinterpret_cast<char*>(this + 1); }
    // The acquire load pairs with the releasing decrement in Release: a holder that sees itself
    // alone also sees what former holders did.
    int32_t LoadRefs() { return std::atomic_ref<int32_t>(refs).load(std::memory_order_acquire); }
};

namespace
{

using Header = KSysString::Header;

// GetHeader steps back exactly one Header from the text, so the layout must stay free of surprises
// in size.
static_assert(sizeof(Header) == 12);

// The text must directly follow the header, so that GetHeader also works on the empty value.
struct EmptyValue
{
    Header header;
    char text[4];
};

// Never written: every write path checks for it first.
constinit EmptyValue s_empty = {{-1, 0, 0}, {}};

constexpr int kPoolCount = 4;
// Heap buffers have capacities above 512, so the capacity alone tells FreeBuffer where a buffer
// came from. Keep the sizes ascending, because PoolFor takes the first that fits.
constexpr int kPoolCapacities[kPoolCount] = {64, 128, 256, 512};
constexpr int kRecordsPerBlock = 64;

// The pools serve the buffers of every string, static ones included, so they are made on first
// use and never destroyed. The sound thread frees strings too, hence the lock.
struct StringPools
{
    std::mutex lock;
    KSysBlockPool pools[kPoolCount];

    StringPools()
    {
        // Each record holds header, text and room for the terminator: 12 + 64 + 4 = 80 bytes in
        // the first pool.
        for (int index = 0; index < kPoolCount; ++index)
            pools[index].Init(sizeof(Header) + kPoolCapacities[index] + 4, kRecordsPerBlock);
    }
};

StringPools& Pools()
{
    static StringPools& pools = *new StringPools;
    return pools;
}

int PoolFor(int capacity)
{
    for (int index = 0; index < kPoolCount; ++index)
    {
        if (capacity <= kPoolCapacities[index])
            return index;
    }
    return -1;
}

// Returns a buffer with one holder, length n and a zero at n; the characters before it are left
// for the caller to fill. The capacity is the pool's, so n = 100 gives 128, while n = 513 goes to
// the heap with exactly 513.
Header* NewBuffer(int n)
{
    const int pool = PoolFor(n);
    void* memory;
    int capacity;
    if (pool >= 0)
    {
        StringPools& pools = Pools();
        std::lock_guard guard(pools.lock);
        memory = pools.pools[pool].Alloc();
        capacity = kPoolCapacities[pool];
    }
    else
    {
        memory = std::malloc(static_cast<std::size_t>(n) + sizeof(Header) + 1);
        if (!memory)
            throw std::bad_alloc();
        capacity = n;
    }
    Header* header = static_cast<Header*>(memory);
    header->refs = 1;
    header->length = n;
    header->capacity = capacity;
    header->Text()[n] = '\0';
    return header;
}

void FreeBuffer(Header* header)
{
    const int capacity = header->capacity;
    for (int index = 0; index < kPoolCount; ++index)
    {
        if (capacity == kPoolCapacities[index])
        {
            StringPools& pools = Pools();
            std::lock_guard guard(pools.lock);
            pools.pools[index].Free(header);
            return;
        }
    }
    std::free(header);
}

int TextLength(const char* text)
{
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// Null counts as a resource number too, so callers need no separate null check.
bool IsResourceNumber(const char* text)
{
    return reinterpret_cast<uintptr_t>(text) < 0x10000;
}

} // namespace

KSysString::Header* KSysString::GetHeader() const
{
    return reinterpret_cast<Header*>(m_text) - 1;
}

bool KSysString::IsEmptyValue() const
{
    return m_text == s_empty.text;
}

// The empty value's count of -1 makes it unshared here. Writers must therefore also check the
// capacity or IsEmptyValue before they touch the text.
bool KSysString::IsShared() const
{
    return GetHeader()->LoadRefs() > 1;
}

int KSysString::GetLength() const
{
    return GetHeader()->length;
}

int KSysString::GetCapacity() const
{
    return GetHeader()->capacity;
}

int KSysString::GetRefCount() const
{
    return GetHeader()->LoadRefs();
}

void KSysString::Release()
{
    if (IsEmptyValue())
        return;
    Header* header = GetHeader();
    // fetch_sub returns the count before the decrement, so the last holder sees 1 and frees the
    // buffer.
    if (std::atomic_ref<int32_t>(header->refs).fetch_sub(1, std::memory_order_acq_rel) <= 1)
        FreeBuffer(header);
    m_text = s_empty.text;
}

// Drops the current buffer and takes a fresh one of n characters (the empty value for 0).
void KSysString::AllocBuffer(int n)
{
    Release();
    if (n > 0)
        m_text = NewBuffer(n)->Text();
}

// Clamps to the capacity and never reallocates, so room must be made beforehand.
void KSysString::SetLength(int n)
{
    if (IsEmptyValue())
        return;
    Header* header = GetHeader();
    header->length = std::clamp(n, 0, static_cast<int>(header->capacity));
    m_text[header->length] = '\0';
}

// Reuses the buffer when this string is its only holder and n fits, so capacity survives shorter
// assignments. With n = 0 the text pointer may be null.
void KSysString::CopyIn(const char* text, int n)
{
    if (IsShared() || GetCapacity() < n)
        AllocBuffer(n);
    // memmove, because the text may be a part of this same buffer.
    if (n > 0)
        std::memmove(m_text, text, static_cast<std::size_t>(n));
    SetLength(n);
}

void KSysString::MakeUnique()
{
    if (!IsShared())
        return;
    const int length = GetLength();
    // The copy is made while this string still holds its claim, which keeps the old buffer alive
    // until Release.
    Header* fresh = NewBuffer(length);
    std::memcpy(fresh->Text(), m_text, static_cast<std::size_t>(length));
    Release();
    m_text = fresh->Text();
}

void KSysString::ConcatIn(const char* left, int leftLength, const char* right, int rightLength)
{
    const int length = leftLength + rightLength;
    if (length == 0)
        return;
    // Either side may be this string's own text, as in AppendIn, so both are copied before the old
    // buffer is released.
    Header* fresh = NewBuffer(length);
    std::memcpy(fresh->Text(), left, static_cast<std::size_t>(leftLength));
    std::memcpy(fresh->Text() + leftLength, right, static_cast<std::size_t>(rightLength));
    Release();
    m_text = fresh->Text();
}

KSysString::KSysString() noexcept : m_text(s_empty.text) {}

KSysString::KSysString(const char* text) : m_text(s_empty.text)
{
    if (!IsResourceNumber(text))
        CopyIn(text, TextLength(text));
}

KSysString::KSysString(const char* text, int length) : m_text(s_empty.text)
{
    if (text && length > 0)
        CopyIn(text, length);
}

KSysString::KSysString(char ch, int count) : m_text(s_empty.text)
{
    if (count < 1)
        return;
    AllocBuffer(count);
    std::memset(m_text, static_cast<unsigned char>(ch), static_cast<std::size_t>(count));
}

KSysString::KSysString(const KSysString& other) : m_text(s_empty.text)
{
    // The empty value's count must not change, so it goes through CopyIn, which leaves this string
    // empty.
    if (other.GetHeader()->LoadRefs() < 0)
    {
        CopyIn(other.m_text, other.GetLength());
        return;
    }
    std::atomic_ref<int32_t>(other.GetHeader()->refs).fetch_add(1, std::memory_order_relaxed);
    m_text = other.m_text;
}

KSysString::KSysString(KSysString&& other) noexcept : m_text(other.m_text)
{
    other.m_text = s_empty.text;
}

KSysString::~KSysString()
{
    Release();
}

KSysString& KSysString::operator=(const KSysString& other)
{
    // Covers self-assignment and two strings that already share a buffer.
    if (m_text == other.m_text)
        return *this;
    if (other.GetHeader()->LoadRefs() < 0)
    {
        CopyIn(other.m_text, other.GetLength());
        return *this;
    }
    // The new buffer is claimed before the old one is released; relaxed order is enough because
    // other already holds a claim.
    std::atomic_ref<int32_t>(other.GetHeader()->refs).fetch_add(1, std::memory_order_relaxed);
    Release();
    m_text = other.m_text;
    return *this;
}

KSysString& KSysString::operator=(KSysString&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_text = other.m_text;
        other.m_text = s_empty.text;
    }
    return *this;
}

KSysString& KSysString::operator=(const char* text)
{
    if (IsResourceNumber(text))
        text = nullptr;
    CopyIn(text, TextLength(text));
    return *this;
}

KSysString& KSysString::operator=(char ch)
{
    CopyIn(&ch, 1);
    return *this;
}

void KSysString::AppendIn(const char* text, int added)
{
    if (added == 0)
        return;
    const int length = GetLength();
    // With length 60 and capacity 64, adding 4 characters stays in place; adding 5 makes ConcatIn
    // take a buffer of capacity 128. Appending the string's own text works too, since the source
    // ends where the new part begins.
    if (!IsShared() && length + added <= GetCapacity())
    {
        std::memcpy(m_text + length, text, static_cast<std::size_t>(added));
        SetLength(length + added);
    }
    else
        ConcatIn(m_text, length, text, added);
}

KSysString& KSysString::operator+=(const char* text)
{
    AppendIn(text, TextLength(text));
    return *this;
}

// The whole text by its length, as operator+ takes it: a zero byte inside does not cut it.
KSysString& KSysString::operator+=(const KSysString& other)
{
    AppendIn(other.m_text, other.GetLength());
    return *this;
}

KSysString operator+(const KSysString& left, const KSysString& right)
{
    KSysString result;
    result.ConcatIn(left.m_text, left.GetLength(), right.m_text, right.GetLength());
    return result;
}

KSysString operator+(const KSysString& left, const char* right)
{
    KSysString result;
    result.ConcatIn(left.m_text, left.GetLength(), right, TextLength(right));
    return result;
}

KSysString operator+(const char* left, const KSysString& right)
{
    KSysString result;
    result.ConcatIn(left, TextLength(left), right.m_text, right.GetLength());
    return result;
}

char* KSysString::BeginWrite(int minimum)
{
    if (!IsShared() && GetCapacity() >= minimum)
        return m_text;
    const int length = GetLength();
    // A shared text longer than minimum must still be copied whole.
    const int size = std::max(minimum, length);
    if (size == 0)
        return m_text;
    Header* fresh = NewBuffer(size);
    std::memcpy(fresh->Text(), m_text, static_cast<std::size_t>(length) + 1);
    // NewBuffer set the length to size; the text itself has not grown.
    fresh->length = length;
    Release();
    m_text = fresh->Text();
    return m_text;
}

void KSysString::EndWrite(int newLength)
{
    // A copy taken since BeginWrite shares the buffer, and must not see the length change.
    MakeUnique();
    if (IsEmptyValue())
        return;
    // The search for the zero stops at the capacity, so it cannot run past the buffer.
    SetLength(newLength == -1 ? static_cast<int>(strnlen(m_text, GetCapacity())) : newLength);
}

char* KSysString::BeginWriteOfLength(int n)
{
    // BeginWrite comes first because SetLength would clamp n to the old capacity.
    BeginWrite(n);
    SetLength(n);
    return m_text;
}

void KSysString::Empty()
{
    if (GetLength() != 0)
        Release();
}

// Searches by length, so it also looks behind zero bytes, unlike the text overload, which stops at
// the first one.
int KSysString::Find(char ch, int start) const
{
    const int length = GetLength();
    for (int index = std::max(start, 0); index < length; ++index)
    {
        if (m_text[index] == ch)
            return index;
    }
    return -1;
}

int KSysString::Find(const char* text, int start) const
{
    start = std::max(start, 0);
    // A start equal to the length is allowed: it points at the terminator, where an empty or null
    // search text is found.
    if (start > GetLength())
        return -1;
    const char* found = std::strstr(m_text + start, text ? text : "");
    return found ? static_cast<int>(found - m_text) : -1;
}

void KSysString::ToUpper()
{
    MakeUnique();
    // The cast to unsigned char is required: toupper is undefined for negative values other than
    // EOF.
    for (int index = 0; index < GetLength(); ++index)
        m_text[index] = static_cast<char>(std::toupper(static_cast<unsigned char>(m_text[index])));
}

void KSysString::ToLower()
{
    MakeUnique();
    for (int index = 0; index < GetLength(); ++index)
        m_text[index] = static_cast<char>(std::tolower(static_cast<unsigned char>(m_text[index])));
}

int KSysString::Remove(char ch)
{
    MakeUnique();
    const int length = GetLength();
    // Compacts in place: kept never overtakes index, so no unread character is overwritten.
    // Removing '-' from "a-b-" keeps 2 and returns 2.
    int kept = 0;
    for (int index = 0; index < length; ++index)
    {
        if (m_text[index] != ch)
            m_text[kept++] = m_text[index];
    }
    SetLength(kept);
    return length - kept;
}

KSysString KSysString::Left(int n) const
{
    n = std::max(n, 0);
    // Asking for the whole text or more shares the buffer instead of copying characters.
    if (n >= GetLength())
        return *this;
    return KSysString(m_text, n);
}

KSysString KSysString::Right(int n) const
{
    n = std::max(n, 0);
    const int length = GetLength();
    if (n >= length)
        return *this;
    return KSysString(m_text + length - n, n);
}

void KSysString::TrimRight(const char* set)
{
    // Needed before SetLength, which writes the length and terminator into the buffer.
    MakeUnique();
    if (!set)
        return;
    int length = GetLength();
    // strchr finds the set's own terminator: a zero byte in the text is never in the set.
    while (length > 0 && m_text[length - 1] != '\0' && std::strchr(set, m_text[length - 1]))
        --length;
    SetLength(length);
}

void ConstructStringElements(KSysString* slots, int n)
{
    for (int index = 0; index < n; ++index)
        new (slots + index) KSysString();
}

void DestructStringElements(KSysString* slots, int n)
{
    for (int index = 0; index < n; ++index)
        slots[index].~KSysString();
}

// "ab" gives 97 * 33 + 98 = 3299; null and empty text give 0. Bytes from 0x80 up are
// sign-extended, so 0xE9 adds -23 modulo 2^32.
uint32_t HashStringKey(const char* text)
{
    uint32_t hash = 0;
    for (; text && *text; ++text)
        hash = hash * 33 +
               static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*text)));
    return hash;
}

uint32_t HashStringKeyByValue(KSysString text)
{
    return HashStringKey(text);
}

} // namespace Karvo
