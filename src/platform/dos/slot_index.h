// A hash index over the slots of a table: it keeps only slot numbers and their hashes, the keys
// staying in the slots, so a directory of 100,000 names costs 8 bytes a bucket and no second
// copy of any name. Open addressing with linear probing; a removal shifts the rest of its run
// back, so there are no tombstones and lookups stay short however many changes are made.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class SlotIndex {
public:
    void Insert(std::uint32_t slot, std::uint32_t hash);
    // Pre: the slot is stored under that hash.
    void Erase(std::uint32_t slot, std::uint32_t hash);
    void Clear();

    // Calls visit(slot) for the slots stored under hash, until it returns true (found).
    template <typename Visitor>
    void Visit(std::uint32_t hash, Visitor&& visit) const {
        if (buckets_.empty()) return;
        const std::size_t mask = buckets_.size() - 1;
        for (std::size_t i = hash & mask; buckets_[i].slot != kEmpty; i = (i + 1) & mask) {
            if (buckets_[i].hash == hash && visit(buckets_[i].slot)) return;
        }
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

    struct Bucket {
        std::uint32_t slot = kEmpty;
        std::uint32_t hash = 0;
    };

    void Grow();

    std::vector<Bucket> buckets_;  // a power of two in size, at most 3/4 full
    std::size_t count_ = 0;
};

// A hash of the name with the ASCII letters upper-cased, so that the case variants of a name
// meet in one run of buckets.
std::uint32_t FoldedHash(std::string_view name);
