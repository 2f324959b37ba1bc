// Tests of the identifier hash table.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "frontend/hashtable.h"

using namespace quarvane;

namespace {

// PJW hash written out over 64-bit arithmetic, masked to 32 bits at each step.
int referenceBucket(const std::string& key) {
    std::uint64_t h = 0;
    for (unsigned char c : key) {
        h = ((h << 4) + c) & 0xFFFFFFFFull;
        const std::uint64_t high = h & 0xF0000000ull;
        if (high != 0) h = (h ^ (high >> 24)) & ~high;
    }
    return static_cast<int>(h % 211);
}

TEST(HashTable, BucketsOfKnownKeys) {
    struct Case { const char* key; int bucket; };
    const Case cases[] = {
        {"", 0},
        {"x", 'x' % 211},
        {"ab", ('a' * 16 + 'b') % 211},
        {"#1", ('#' * 16 + '1') % 211},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(HashTable::bucketOf(c.key), c.bucket);
    }
}

TEST(HashTable, BucketOfLongKeysFoldsHighBits) {
    // Keys of eight characters and more push bits into the top nibble, which is folded back.
    std::mt19937 random(7);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#_";
    for (int i = 0; i < 500; ++i) {
        std::string key;
        const int length = 1 + static_cast<int>(random() % 120);
        for (int j = 0; j < length; ++j) key += alphabet[random() % alphabet.size()];
        SCOPED_TRACE(key);
        const int bucket = HashTable::bucketOf(key);
        EXPECT_EQ(bucket, referenceBucket(key));
        EXPECT_GE(bucket, 0);
        EXPECT_LT(bucket, 211);
    }
    EXPECT_EQ(HashTable::bucketOf("+ 12 15 V 3 N 4 a long DAG line"),
              referenceBucket("+ 12 15 V 3 N 4 a long DAG line"));
}

TEST(HashTable, LookupInsertAndClear) {
    HashTable table;
    for (const char* key : {"", "x", "X", "#1", "a very long key"}) EXPECT_EQ(table.lookup(key), -1);

    table.insert("x", 0);
    table.insert("x", 5);                // a duplicate is stored but the first one wins
    table.insert("X", 7);                // case matters
    table.insert("", 3);
    EXPECT_EQ(table.lookup("x"), 0);
    EXPECT_EQ(table.lookup("X"), 7);
    EXPECT_EQ(table.lookup(""), 3);
    EXPECT_EQ(table.lookup("xx"), -1);
    const ListString& xs = table.bucket(HashTable::bucketOf("x"));
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_EQ(xs.front().value, 0);
    EXPECT_EQ(xs.back().value, 5);

    // Many keys in one bucket: each still finds its own value.
    auto name = [](int i) {
        std::string key = "v";
        return key += std::to_string(i);
    };
    for (int i = 0; i < 2000; ++i) table.insert(name(i), i);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(table.lookup(name(i)), i);

    const HashTable copy = table;       // a copy answers alone, also after the original is cleared
    table.clear();
    for (int b = 0; b < HashTable::BUCKETS; ++b) EXPECT_TRUE(table.bucket(b).empty());
    for (const char* key : {"", "x", "X", "v17"}) EXPECT_EQ(table.lookup(key), -1);
    table.insert("x", 9);
    EXPECT_EQ(table.lookup("x"), 9);
    EXPECT_EQ(copy.lookup("x"), 0);
    EXPECT_EQ(copy.lookup("v17"), 17);
}

}  // namespace
