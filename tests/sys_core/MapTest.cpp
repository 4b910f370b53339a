/*
 * Checks the hash maps with pointer, integer and string keys: which bucket a key falls into, when
 * the bucket table is allocated and freed, and how lookup, insertion, removal and walking behave.
 * The table appears with the first insertion or an explicit InitHashTable and goes when the map
 * becomes empty. The string tests also read reference counts, to see that a map lets go of the
 * keys and values it held.
 */
#include "Sys/KSysPtrMap.h"
#include "Sys/KSysStringMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace Karvo
{
namespace
{

void* Ptr(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

TEST(SysCorePtrMap, BucketIsKeyShiftedByFourModuloTheCount)
{
    struct Case
    {
        uintptr_t key;
        unsigned bucket;
    };
    // The bucket is (key >> 4) % 17. For 0x110 that is 17 % 17 = 0, and for 0x120 it is 18 % 17 =
    // 1, so both share a bucket with smaller keys and the second loop must tell the chained
    // entries apart.
    const Case cases[] = {{0, 0}, {15, 0}, {16, 1}, {0x110, 0}, {0x100, 16}, {0x120, 1}};
    KSysPtrMap map;
    for (const Case& c : cases)
    {
        // 99 is no possible bucket, so the check below shows that GetAssocAt reports the bucket
        // even when the key is absent.
        unsigned bucket = 99;
        EXPECT_EQ(map.GetAssocAt(Ptr(c.key), bucket), nullptr);
        EXPECT_EQ(bucket, c.bucket) << c.key;
        map[Ptr(c.key)] = Ptr(c.key + 1);
    }
    for (const Case& c : cases)
    {
        unsigned bucket = 99;
        KSysPtrMap::Assoc* assoc = map.GetAssocAt(Ptr(c.key), bucket);
        ASSERT_NE(assoc, nullptr);
        EXPECT_EQ(assoc->bucket, c.bucket);
        EXPECT_EQ(assoc->value, Ptr(c.key + 1));
    }
}

TEST(SysCorePtrMap, IntegerKeysAreShiftedAsUnsignedOfTheirOwnWidth)
{
    KSysPtrMapOf<int, int> map;
    // As unsigned, -1 is 0xFFFFFFFF and shifts to 0x0FFFFFFF, which is bucket 15. A shift that
    // kept the sign would leave 0xFFFFFFFF and give bucket 0. The low four bits drop out, so -16
    // lands in the same place.
    EXPECT_EQ(map.BucketOf(-1), 0x0FFFFFFFu % 17u);
    EXPECT_EQ(map.BucketOf(-16), 0x0FFFFFFFu % 17u);
    EXPECT_EQ(map.BucketOf(272), 0u);
    map[-1] = 5;
    EXPECT_EQ(map[-1], 5);
}

TEST(SysCorePtrMap, LookupBeforeTheFirstInsertAllocatesNothing)
{
    KSysPtrMap map;
    void* value = Ptr(5);
    EXPECT_FALSE(map.Lookup(Ptr(1), value));
    // A failed lookup must leave the caller's variable as it was.
    EXPECT_EQ(value, Ptr(5));
    EXPECT_FALSE(map.HasBuckets());
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    EXPECT_FALSE(map.RemoveKey(Ptr(1)));
}

TEST(SysCorePtrMap, FindOrAddRemoveAndFreeingAtTheLastRemoval)
{
    KSysPtrMapOf<int, int> map;
    // Reading through the index operator adds the missing key with a zero value, which is also why
    // += works on the new key 40 below.
    EXPECT_EQ(map[7], 0);
    map[7] = 70;
    map.SetAt(23, 230);
    map[40] += 400;
    EXPECT_EQ(map.GetCount(), 3);
    int value = 0;
    EXPECT_TRUE(map.Lookup(23, value));
    EXPECT_EQ(value, 230);
    EXPECT_TRUE(map.RemoveKey(23));
    EXPECT_FALSE(map.RemoveKey(23));
    EXPECT_FALSE(map.Lookup(23, value));
    EXPECT_TRUE(map.RemoveKey(7));
    // One association is left, so the table must still be there; removing key 40 empties the map
    // and frees it.
    EXPECT_TRUE(map.HasBuckets());
    EXPECT_TRUE(map.RemoveKey(40));
    EXPECT_FALSE(map.HasBuckets());
    EXPECT_EQ(map.GetCount(), 0);
    map[1] = 1;
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(SysCorePtrMap, InitHashTableSetsTheBucketCount)
{
    KSysPtrMap map;
    map.InitHashTable(5, false);
    EXPECT_FALSE(map.HasBuckets());
    // 0x50 >> 4 is 5, and 5 % 5 is 0. The new count already applies although no table has been
    // allocated.
    EXPECT_EQ(map.BucketOf(Ptr(0x50)), 0u);
    map.InitHashTable(31, true);
    EXPECT_TRUE(map.HasBuckets());
    EXPECT_EQ(map.BucketOf(Ptr(0x200)), 32u % 31u);
}

TEST(SysCoreStringMap, InitHashTableOnAFilledMapReleasesItsAssociations)
{
    KSysString key("kept key");
    KSysStringMapOf<KSysString> map;
    map[key] = key;
    map.InitHashTable(7);
    EXPECT_EQ(map.GetCount(), 0);
    // The map held this string twice, as key and as value; only the local reference may remain.
    EXPECT_EQ(key.GetRefCount(), 1);
    unsigned bucket = 0;
    EXPECT_EQ(map.GetAssocAt(key, bucket), nullptr);
    EXPECT_EQ(bucket, HashStringKey(key) % 7u);
}

TEST(SysCorePtrMap, WalkVisitsEveryAssociation)
{
    KSysPtrMapOf<int, int> map;
    std::set<int> keys;
    // This makes 72 keys for 17 buckets, so the walk has to follow chains as well as step from
    // bucket to bucket.
    for (int key = 0; key < 500; key += 7)
    {
        map[key] = key * 2;
        keys.insert(key);
    }
    std::set<int> seen;
    for (auto* assoc = map.GetFirstAssoc(); assoc; assoc = map.GetNextAssoc(assoc))
    {
        EXPECT_EQ(assoc->value, assoc->key * 2);
        seen.insert(assoc->key);
    }
    EXPECT_EQ(seen, keys);
}

TEST(SysCoreStringMap, KeysAreExactAndHashedModuloSeventeen)
{
    KSysStringMap map;
    map["Name"] = Ptr(1);
    map["name"] = Ptr(2);
    EXPECT_EQ(map.GetCount(), 2);
    void* value = nullptr;
    ASSERT_TRUE(map.Lookup("Name", value));
    EXPECT_EQ(value, Ptr(1));
    ASSERT_TRUE(map.Lookup(KSysString("name"), value));
    EXPECT_EQ(value, Ptr(2));
    EXPECT_FALSE(map.Lookup("NAME", value));

    const char* keys[] = {"", "ab", "KARVO", "\xFF", "mouse.bmp"};
    for (const char* key : keys)
    {
        unsigned bucket = 99;
        map.GetAssocAt(key, bucket);
        EXPECT_EQ(bucket, HashStringKey(key) % 17u) << key;
    }
    unsigned bucket = 0;
    map.GetAssocAt("ab", bucket);
    // 3299 is 97 * 33 + 98, from the character codes of "a" and "b"; the bucket is 1.
    EXPECT_EQ(bucket, 3299u % 17u);
}

TEST(SysCoreStringMap, RemoveAllReleasesKeysAndValues)
{
    KSysString key("shared key");
    KSysString value("shared value");
    {
        KSysStringMapOf<KSysString> map;
        map[key] = value;
        map["other"] = value;
        // The local variable and the two entries make three references.
        EXPECT_EQ(value.GetRefCount(), 3);
        EXPECT_STREQ(map[key], "shared value");
        map.RemoveAll();
        EXPECT_EQ(value.GetRefCount(), 1);
        EXPECT_EQ(map.GetCount(), 0);
        EXPECT_FALSE(map.HasBuckets());
        // Leaves one entry in the map, so the counts after the scope also cover what the map's
        // destructor releases.
        map["again"] = value;
    }
    EXPECT_EQ(value.GetRefCount(), 1);
    EXPECT_EQ(key.GetRefCount(), 1);
}

} // namespace
} // namespace Karvo
