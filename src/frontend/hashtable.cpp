// Identifier table: PJW hash over 211 fixed buckets.
#include "frontend/hashtable.h"

HashTable::HashTable() : buckets(BUCKETS) {}

HashTable::HashTable(const HashTable& other) : HashTable() { *this = other; }

HashTable& HashTable::operator=(const HashTable& other) {
    if (this == &other) return *this;
    // The index views keys inside this table's own buckets, so it is rebuilt, not copied.
    clear();
    for (int b = 0; b < BUCKETS; ++b)
        for (const StrInt& entry : other.buckets[b]) {
            buckets[b].push_back(entry);
            firstEntry.emplace(std::string_view(buckets[b].back().key), entry.value);
        }
    return *this;
}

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
    ListString& list = buckets[bucketOf(key)];
    list.push_back(StrInt{std::string(key), value});
    // emplace keeps an existing entry: the first insertion of a key keeps winning.
    firstEntry.emplace(std::string_view(list.back().key), value);
}

int HashTable::lookup(std::string_view key) const {
    const auto found = firstEntry.find(key);
    return found == firstEntry.end() ? -1 : found->second;
}

void HashTable::clear() {
    firstEntry.clear();
    for (ListString& list : buckets) list.clear();
}
