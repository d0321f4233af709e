#include "platform/dos/slot_index.h"

#include "platform/ascii_case.h"

void SlotIndex::Insert(std::uint32_t slot, std::uint32_t hash) {
    if ((count_ + 1) * 4 > buckets_.size() * 3) Grow();
    const std::size_t mask = buckets_.size() - 1;
    std::size_t i = hash & mask;
    while (buckets_[i].slot != kEmpty) i = (i + 1) & mask;
    buckets_[i] = {slot, hash};
    ++count_;
}

void SlotIndex::Erase(std::uint32_t slot, std::uint32_t hash) {
    const std::size_t mask = buckets_.size() - 1;
    std::size_t hole = hash & mask;
    while (buckets_[hole].slot != slot) hole = (hole + 1) & mask;
    // Every later bucket of the run whose home is not between the hole and itself moves into the
    // hole, so that no lookup stops short at it.
    for (std::size_t next = (hole + 1) & mask; buckets_[next].slot != kEmpty;
         next = (next + 1) & mask) {
        const std::size_t home = buckets_[next].hash & mask;
        const bool staysPut =
            hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (staysPut) continue;
        buckets_[hole] = buckets_[next];
        hole = next;
    }
    buckets_[hole] = Bucket{};
    --count_;
}

void SlotIndex::Clear() {
    buckets_.clear();
    count_ = 0;
}

void SlotIndex::Grow() {
    std::vector<Bucket> old = std::move(buckets_);
    buckets_.assign(old.empty() ? 16 : old.size() * 2, Bucket{});
    const std::size_t mask = buckets_.size() - 1;
    for (const Bucket& bucket : old) {
        if (bucket.slot == kEmpty) continue;
        std::size_t i = bucket.hash & mask;
        while (buckets_[i].slot != kEmpty) i = (i + 1) & mask;
        buckets_[i] = bucket;
    }
}

std::uint32_t FoldedHash(std::string_view name) {
    // FNV-1a, then a finalising mix: linear probing takes the low bits, which FNV alone leaves
    // weak.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(UpperAscii(c));
        hash *= 1099511628211ull;
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return static_cast<std::uint32_t>(hash);
}
