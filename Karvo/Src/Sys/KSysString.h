#pragma once

#include <cstdarg>
#include <cstdint>

namespace Karvo
{

// Reference-counted, copy-on-write text of 8-bit characters. The object is one pointer to the
// zero-terminated text; a 12-byte header (count, length, capacity) stands before it. Buffers of
// up to 512 characters come from four block pools; every empty string shares one static value.
// Copies may be made and destroyed on any thread.
class KSysString
{
public:
    KSysString() noexcept;
    // A null pointer, or a value below 0x10000 (a resource number), gives the empty value.
    KSysString(const char* text);
    KSysString(const char* text, int length);
    // ch repeated count times; count below 1 gives the empty value.
    explicit KSysString(char ch, int count = 1);
    KSysString(const KSysString& other);
    KSysString(KSysString&& other) noexcept;
    ~KSysString();

    KSysString& operator=(const KSysString& other);
    KSysString& operator=(KSysString&& other) noexcept;
    KSysString& operator=(const char* text);
    KSysString& operator=(char ch);

    KSysString& operator+=(const char* text);
    KSysString& operator+=(const KSysString& other);

    friend KSysString operator+(const KSysString& left, const KSysString& right);
    friend KSysString operator+(const KSysString& left, const char* right);
    friend KSysString operator+(const char* left, const KSysString& right);

    // No comparison of its own: compare the texts (strcmp, strcasecmp). These stop a silent
    // comparison of text addresses through the conversion to const char*.
    friend bool operator==(const KSysString&, const KSysString&) = delete;
    friend bool operator==(const KSysString&, const char*) = delete;

    operator const char*() const { return m_text; }
    const char* GetText() const { return m_text; }
    int GetLength() const;
    int GetCapacity() const;
    bool IsEmpty() const { return GetLength() == 0; }
    // Number of strings sharing the buffer; -1 for the shared empty value.
    int GetRefCount() const;

    // Makes the buffer unique and at least minimum characters long, keeping text and length.
    char* BeginWrite(int minimum);
    // Sets the length (-1: the C length of the text) and terminates there.
    void EndWrite(int newLength = -1);
    // BeginWrite(n), with the length n and a zero at n.
    char* BeginWriteOfLength(int n);

    void Empty();
    int Find(char ch, int start = 0) const;
    int Find(const char* text) const { return Find(text, 0); }
    int Find(const char* text, int start) const;
    void ToUpper();
    void ToLower();
    // Deletes every occurrence of ch; returns the number of bytes removed.
    int Remove(char ch);
    KSysString Left(int n) const;
    KSysString Right(int n) const;
    // Cuts the longest run at the end whose characters all occur in set.
    void TrimRight(const char* set);

    // printf-style formatting; also takes the "I64" size prefix for 64-bit integers. A %n
    // conversion is written as nothing and logged: no text that reaches a format writes memory.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    // The buffer header before the text.
    struct Header;

private:
    Header* GetHeader() const;
    bool IsEmptyValue() const;
    bool IsShared() const;
    void Release();
    void AllocBuffer(int n);
    void CopyIn(const char* text, int n);
    void MakeUnique();
    void SetLength(int n);
    void ConcatIn(const char* left, int leftLength, const char* right, int rightLength);
    void AppendIn(const char* text, int added);

    char* m_text;
};

// Element hooks of containers: n empty strings in raw slots, or destroy n strings.
void ConstructStringElements(KSysString* slots, int n);
void DestructStringElements(KSysString* slots, int n);

// h = h * 33 + c over the bytes taken as signed 8-bit values, unsigned 32-bit arithmetic.
uint32_t HashStringKey(const char* text);
uint32_t HashStringKeyByValue(KSysString text);

} // namespace Karvo
