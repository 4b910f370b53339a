#pragma once

#include "Sys/KSysBlockPool.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Karvo
{

// The hash-map machinery shared by pointer-keyed and string-keyed maps. Traits give the key type,
// its hash and its comparison. Buckets are allocated on the first insertion; associations come
// from blocks of 10 and are reused; removing the last association frees buckets and blocks.
template <class Traits, class Value> class KSysHashMap
{
public:
    using Key = typename Traits::Key;
    using KeyArg = typename Traits::KeyArg;

    struct Assoc
    {
        Assoc* next;
        unsigned bucket;
        Key key;
        Value value;
    };

    static constexpr unsigned kDefaultBuckets = 17;

    explicit KSysHashMap(int assocsPerBlock = 10)
    {
        static_assert(alignof(Assoc) <= KSysBlockPool::kRecordAlignment);
        m_assocs.Init(sizeof(Assoc), assocsPerBlock < 1 ? 1 : assocsPerBlock);
    }
    KSysHashMap(const KSysHashMap&) = delete;
    KSysHashMap& operator=(const KSysHashMap&) = delete;
    ~KSysHashMap() { RemoveAll(); }

    int GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    unsigned GetHashTableSize() const { return m_bucketCount; }
    bool HasBuckets() const { return m_buckets != nullptr; }

    // Empties the map; with allocateNow, allocates bucketCount zeroed buckets. Associations go
    // first: without their buckets they could never be found or released.
    void InitHashTable(unsigned bucketCount, bool allocateNow = true)
    {
        RemoveAll();
        m_bucketCount = bucketCount < 1 ? 1 : bucketCount;
        if (allocateNow)
            AllocateBuckets();
    }

    unsigned BucketOf(KeyArg key) const { return Traits::Hash(key) % m_bucketCount; }

    // The association with key, or null; bucket receives the key's bucket either way.
    Assoc* GetAssocAt(KeyArg key, unsigned& bucket) const
    {
        bucket = BucketOf(key);
        if (!m_buckets)
            return nullptr;
        for (Assoc* assoc = m_buckets[bucket]; assoc; assoc = assoc->next)
        {
            if (Traits::Equal(assoc->key, key))
                return assoc;
        }
        return nullptr;
    }

    bool Lookup(KeyArg key, Value& value) const
    {
        unsigned bucket;
        const Assoc* assoc = GetAssocAt(key, bucket);
        if (!assoc)
            return false;
        value = assoc->value;
        return true;
    }

    // The value of key, added with a zeroed value when absent.
    Value& operator[](KeyArg key)
    {
        unsigned bucket;
        if (Assoc* assoc = GetAssocAt(key, bucket))
            return assoc->value;
        if (!m_buckets)
            AllocateBuckets();
        Assoc* assoc = NewAssoc(key);
        assoc->bucket = bucket;
        assoc->next = m_buckets[bucket];
        m_buckets[bucket] = assoc;
        return assoc->value;
    }

    void SetAt(KeyArg key, const Value& value) { (*this)[key] = value; }

    bool RemoveKey(KeyArg key)
    {
        if (!m_buckets)
            return false;
        for (Assoc** link = &m_buckets[BucketOf(key)]; *link; link = &(*link)->next)
        {
            Assoc* assoc = *link;
            if (Traits::Equal(assoc->key, key))
            {
                *link = assoc->next;
                FreeAssoc(assoc);
                if (--m_count == 0)
                    RemoveAll();
                return true;
            }
        }
        return false;
    }

    void RemoveAll()
    {
        if (m_buckets)
        {
            for (unsigned bucket = 0; bucket < m_bucketCount; ++bucket)
            {
                for (Assoc* assoc = m_buckets[bucket]; assoc;)
                {
                    Assoc* next = assoc->next;
                    assoc->~Assoc();
                    assoc = next;
                }
            }
        }
        std::free(m_buckets);
        m_buckets = nullptr;
        m_count = 0;
        m_assocs.FreeAll();
    }

    // Walk: GetFirstAssoc, then GetNextAssoc until null. Bucket order, then chain order.
    Assoc* GetFirstAssoc() const { return FirstFrom(0); }
    Assoc* GetNextAssoc(const Assoc* assoc) const
    {
        return assoc->next ? assoc->next : FirstFrom(assoc->bucket + 1);
    }

private:
    void AllocateBuckets()
    {
        m_buckets = static_cast<Assoc**>(std::calloc(m_bucketCount, sizeof(Assoc*)));
        if (!m_buckets)
            throw std::bad_alloc();
    }

    Assoc* NewAssoc(KeyArg key)
    {
        Assoc* assoc = new (m_assocs.Alloc()) Assoc{nullptr, 0, Key(key), Value{}};
        ++m_count;
        return assoc;
    }

    void FreeAssoc(Assoc* assoc)
    {
        assoc->~Assoc();
        m_assocs.Free(assoc);
    }

    Assoc* FirstFrom(unsigned bucket) const
    {
        if (!m_buckets)
            return nullptr;
        for (; bucket < m_bucketCount; ++bucket)
        {
            if (m_buckets[bucket])
                return m_buckets[bucket];
        }
        return nullptr;
    }

    Assoc** m_buckets = nullptr;
    unsigned m_bucketCount = kDefaultBuckets;
    int m_count = 0;
    KSysBlockPool m_assocs;
};

} // namespace Karvo
