// Identifier table: PJW hash over 211 fixed buckets.
#include "frontend/hashtable.h"

HashTable::HashTable() : buckets(BUCKETS) {}

int HashTable::bucketOf(std::string_view key) {
    std::uint32_t h = 0;
    for (const char c : key) {
        // Keys are ASCII; the cast keeps any other byte a non-negative code.
        h = (h << 4) + static_cast<unsigned char>(c);
        const std::uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            h ^= g >> 24;
            h ^= g;
        }
    }
    return static_cast<int>(h % BUCKETS);
}

void HashTable::insert(std::string_view key, int value) {
    buckets[bucketOf(key)].push_back(StrInt{std::string(key), value});
}

int HashTable::lookup(std::string_view key) const {
    for (const StrInt& entry : buckets[bucketOf(key)])
        if (entry.key == key) return entry.value;
    return -1;
}

void HashTable::clear() {
    for (ListString& bucket : buckets) bucket.clear();
}
