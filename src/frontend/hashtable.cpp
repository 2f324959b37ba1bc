// Identifier table: PJW hash over 211 fixed buckets.
#include "frontend/hashtable.h"

#include <cstdint>

namespace quarvane {

HashTable::HashTable() : buckets(BUCKETS) {}

HashTable::HashTable(const HashTable& other) : HashTable() { *this = other; }

HashTable& HashTable::operator=(const HashTable& other) {
    if (this == &other) return *this;
    // The index points into this table's own buckets, so it is rebuilt, not copied.
    clear();
    for (int b = 0; b < BUCKETS; ++b)
        for (const StrInt& entry : other.buckets[b]) {
            buckets[b].push_back(entry);
            if (!isIndexed(entry.key)) index(buckets[b].back());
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

namespace {

// FNV-1a, spread over the whole word: the index needs every bit, PJW's buckets use few.
std::size_t indexHash(std::string_view key) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

}  // namespace

std::size_t HashTable::slotOf(std::string_view key) const {
    const std::size_t mask = firstEntry.size() - 1;
    std::size_t i = indexHash(key) & mask;
    while (firstEntry[i] != nullptr && firstEntry[i]->key != key) i = (i + 1) & mask;
    return i;
}

void HashTable::index(const StrInt& entry) {
    if ((indexed + 1) * 2 > firstEntry.size()) {
        std::vector<const StrInt*> previous(firstEntry.size() < 64 ? 64 : firstEntry.size() * 2,
                                            nullptr);
        previous.swap(firstEntry);
        for (const StrInt* e : previous)
            if (e != nullptr) firstEntry[slotOf(e->key)] = e;
    }
    firstEntry[slotOf(entry.key)] = &entry;
    ++indexed;
}

void HashTable::insert(std::string_view key, int value) {
    ListString& list = buckets[bucketOf(key)];
    list.push_back(StrInt{std::string(key), value});
    // A key already indexed keeps its first entry: the first insertion keeps winning.
    if (!isIndexed(key)) index(list.back());
}

bool HashTable::isIndexed(std::string_view key) const {
    return indexed != 0 && firstEntry[slotOf(key)] != nullptr;
}

int HashTable::lookup(std::string_view key) const {
    if (indexed == 0) return -1;
    const StrInt* found = firstEntry[slotOf(key)];
    return found == nullptr ? -1 : found->value;
}

void HashTable::clear() {
    firstEntry.clear();
    firstEntry.shrink_to_fit();
    indexed = 0;
    for (ListString& list : buckets) list.clear();
}

}  // namespace quarvane
