// Identifier table: text keys to int values in 211 fixed buckets (PJW hash), never rehashed.
#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace quarvane {

// One entry of a bucket.
struct StrInt {
    std::string key;
    std::int32_t value = 0;
};

// One bucket: its entries in insertion order.
using ListString = std::list<StrInt>;

class HashTable {
public:
    static constexpr int BUCKETS = 211;

    HashTable();
    HashTable(const HashTable& other);
    HashTable& operator=(const HashTable& other);

    // Appends {key, value} to the key's bucket; a key already present is not checked, so the
    // earlier entry keeps winning lookups.
    void insert(std::string_view key, int value);

    // The value of the first entry inserted with this key (exact, case-sensitive), -1 if none.
    [[nodiscard]] int lookup(std::string_view key) const;

    // Empties every bucket; the 211 buckets stay.
    void clear();

    // Bucket number of a key: the PJW hash modulo 211 (the empty key is bucket 0).
    [[nodiscard]] static int bucketOf(std::string_view key);

    // The entries of bucket b (0 <= b < BUCKETS), in insertion order.
    [[nodiscard]] const ListString& bucket(int b) const { return buckets[b]; }

private:
    std::vector<ListString> buckets;      // always exactly BUCKETS entries
    // The first entry of every key, by a hash of its own: buckets hold thousands of entries in
    // very large problems, and the index keeps each lookup constant time whatever the bucket
    // length. Open addressing over pointers to the entries (list nodes do not move), at most
    // half full: 16 to 32 bytes a key, where a node-based map costs about 56.
    std::vector<const StrInt*> firstEntry;
    std::size_t indexed = 0;              // keys in firstEntry

    // The slot of key in firstEntry: the one holding its first entry, or the free one where it
    // would go. firstEntry is not empty.
    [[nodiscard]] std::size_t slotOf(std::string_view key) const;
    // True when key has an entry (whatever its value).
    [[nodiscard]] bool isIndexed(std::string_view key) const;
    // Enters the first entry of a key not yet indexed, growing the index when half full.
    void index(const StrInt& entry);
};

}  // namespace quarvane
