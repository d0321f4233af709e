#include "platform/archive/ppmd/ppmd_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace ppmd {

namespace {

constexpr std::array<std::uint8_t, IndexCount> MakeIndexToUnits() {
    std::array<std::uint8_t, IndexCount> units{};
    unsigned size = 0;
    for (unsigned i = 0; i < IndexCount; ++i) {
        size += i < 4 ? 1 : i < 8 ? 2 : i < 12 ? 3 : 4;
        units[i] = static_cast<std::uint8_t>(size);
    }
    return units;
}

constexpr std::array<std::uint8_t, 128> MakeUnitsToIndex(
    const std::array<std::uint8_t, IndexCount>& units) {
    std::array<std::uint8_t, 128> index{};
    unsigned i = 0;
    for (unsigned count = 1; count <= 128; ++count) {
        while (units[i] < count) ++i;
        index[count - 1] = static_cast<std::uint8_t>(i);
    }
    return index;
}

// A free block while the free blocks are glued: a stamp (0 for free, 1 for the guards), its size
// in units and its neighbours in a ring of all free blocks. In-use blocks never start with a
// zero word: a context starts with its number of symbols, a state table with a symbol and a
// frequency of at least 1.
constexpr std::uint32_t NodeStamp = 0;
constexpr std::uint32_t NodeUnits = 2;
constexpr std::uint32_t NodeNext = 4;
constexpr std::uint32_t NodePrev = 8;
// Blocks glue up to, not including, this many units (the size field is 16 bits).
constexpr std::uint32_t GlueLimit = 0x10000;

}  // namespace

const std::array<std::uint8_t, IndexCount> Memory::indexToUnits_ = MakeIndexToUnits();
const std::array<std::uint8_t, 128> Memory::unitsToIndex_ = MakeUnitsToIndex(MakeIndexToUnits());

void Memory::Unmap::operator()(std::uint8_t* heap) const { ::munmap(heap - lead, bytes); }

thread_local Memory::Spare Memory::spare_;

namespace {

// Up to this many written bytes are cleared by hand; a heap written further is handed back to
// the system's zero pages (which also returns its memory while it waits).
constexpr std::size_t ClearLimit = std::size_t{1} << 20;

}  // namespace

bool Memory::Reserve(std::size_t bytes) {
    if (bytes < MinBytes || bytes > MaxBytes) return false;
    if (heap_ && size_ == bytes) return true;
    Release();
    const auto offset = static_cast<std::uint32_t>(4 - (bytes & 3));
    const auto Fresh = [&] {
        size_ = static_cast<std::uint32_t>(bytes);
        alignOffset_ = offset;
        text_ = textReach_ = offset;
        unitsStart_ = hiUnit_ = unitsReach_ = hiReach_ = offset + size_;
        loUnit_ = loReach_ = 0;
        return true;
    };
    if (spare_.heap && spare_.size == bytes) {
        heap_ = std::move(spare_.heap);
        return Fresh();
    }
    // Zeroed, so that nothing the model reads is ever undefined, and mapped as pages that stay
    // untouched until the model grows into them: a heap of 256 MiB for a member of a few bytes
    // costs the few pages it uses (calloc clears a recycled block of up to 32 MiB whole, about a
    // millisecond a model). One unit more at the end holds the ring's head while free blocks are
    // glued. The heap ends where a page no access may reach begins, so that a read past it
    // faults at once, in a sanitizer's build too (which sees no bounds in a mapping).
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t heap = offset + bytes + UnitSize;
    const std::size_t used = (heap + page - 1) / page * page;
    void* mapping = ::mmap(nullptr, used + page, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) return false;
    auto* start = static_cast<std::uint8_t*>(mapping);
    if (::mprotect(start + used, page, PROT_NONE) != 0) {
        ::munmap(mapping, used + page);
        return false;
    }
    heap_ = std::unique_ptr<std::uint8_t, Unmap>(start + (used - heap),
                                                 Unmap{used - heap, used + page});
    return Fresh();
}

void Memory::NoteReach() {
    textReach_ = std::max(textReach_, text_);
    unitsReach_ = std::min(unitsReach_, unitsStart_);
    loReach_ = std::max(loReach_, loUnit_);
    hiReach_ = std::min(hiReach_, hiUnit_);
}

void Memory::Release() {
    if (!heap_) return;
    NoteReach();
    // The text's last byte may have been dropped after it was written; the units' low end may
    // hold the stamp of a gluing; the high units run to the ring's head past the heap's end.
    const std::uint32_t end = alignOffset_ + size_ + UnitSize;
    const std::uint32_t textEnd = std::min(textReach_ + 1, unitsReach_);
    const std::uint32_t loEnd = std::max(std::min(loReach_ + UnitSize, hiReach_), unitsReach_);
    std::uint8_t* const heap = heap_.get();
    if ((textEnd - alignOffset_) + (loEnd - unitsReach_) + (end - hiReach_) <= ClearLimit) {
        std::memset(heap + alignOffset_, 0, textEnd - alignOffset_);
        std::memset(heap + unitsReach_, 0, loEnd - unitsReach_);
        std::memset(heap + hiReach_, 0, end - hiReach_);
    } else {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t lead = heap_.get_deleter().lead;
        const std::size_t pages = (lead + end + page - 1) / page * page;
        if (::madvise(heap - lead, pages, MADV_DONTNEED) != 0) {
            heap_.reset();
            size_ = 0;
            return;
        }
    }
    spare_.heap = std::move(heap_);
    spare_.size = size_;
    size_ = 0;
}

void Memory::Restart() {
    NoteReach();
    freeList_.fill(0);
    text_ = alignOffset_;
    hiUnit_ = text_ + size_;
    loUnit_ = unitsStart_ = hiUnit_ - size_ / 8 / UnitSize * 7 * UnitSize;
    glueCount_ = 0;
}

std::uint32_t Memory::AllocContext() {
    if (hiUnit_ != loUnit_) return hiUnit_ -= UnitSize;
    if (freeList_[0] != 0) return RemoveNode(0);
    return AllocUnitsRare(0);
}

std::uint32_t Memory::AllocUnits(unsigned units) {
    const unsigned index = IndexOf(units);
    if (freeList_[index] != 0) return RemoveNode(index);
    const std::uint32_t bytes = UnitsOf(index) * UnitSize;
    if (bytes <= hiUnit_ - loUnit_) {
        const std::uint32_t block = loUnit_;
        loUnit_ += bytes;
        return block;
    }
    return AllocUnitsRare(index);
}

std::uint32_t Memory::ExpandUnits(std::uint32_t block, unsigned units) {
    const unsigned index = IndexOf(units);
    if (index == IndexOf(units + 1)) return block;
    const std::uint32_t grown = AllocUnits(units + 1);
    if (grown == 0) return 0;
    CopyUnits(grown, block, units);
    InsertNode(block, index);
    return grown;
}

std::uint32_t Memory::ShrinkUnits(std::uint32_t block, unsigned units, unsigned fewer) {
    const unsigned oldIndex = IndexOf(units);
    const unsigned newIndex = IndexOf(fewer);
    if (oldIndex == newIndex) return block;
    if (freeList_[newIndex] != 0) {
        const std::uint32_t moved = RemoveNode(newIndex);
        CopyUnits(moved, block, fewer);
        InsertNode(block, oldIndex);
        return moved;
    }
    SplitBlock(block, oldIndex, newIndex);
    return block;
}

void Memory::FreeUnits(std::uint32_t block, unsigned units) { InsertNode(block, IndexOf(units)); }

// Pre: no list of index or larger holds a block, or the glue count ran out.
std::uint32_t Memory::AllocUnitsRare(unsigned index) {
    if (glueCount_ == 0) {
        GlueFreeBlocks();
        if (freeList_[index] != 0) return RemoveNode(index);
    }
    unsigned larger = index;
    do {
        if (++larger == IndexCount) {
            // No free block is large enough: the units grow down into the text's room.
            const std::uint32_t bytes = UnitsOf(index) * UnitSize;
            --glueCount_;
            if (unitsStart_ - text_ > bytes) return unitsStart_ -= bytes;
            return 0;
        }
    } while (freeList_[larger] == 0);
    const std::uint32_t block = RemoveNode(larger);
    SplitBlock(block, larger, index);
    return block;
}

// The block of class oldIndex keeps the units of newIndex; the rest goes back to the lists.
void Memory::SplitBlock(std::uint32_t block, unsigned oldIndex, unsigned newIndex) {
    InsertUnits(block + UnitsOf(newIndex) * UnitSize, UnitsOf(oldIndex) - UnitsOf(newIndex));
}

// In one piece, or two when the count is no class: the classes are at most 4 units apart, so
// the piece past the largest class below it is of 1 to 3 units, a class of its own.
void Memory::InsertUnits(std::uint32_t block, unsigned units) {
    unsigned index = IndexOf(units);
    if (UnitsOf(index) != units) {
        const unsigned kept = UnitsOf(--index);
        InsertNode(block + kept * UnitSize, units - kept - 1);
    }
    InsertNode(block, index);
}

// Every free block joins the free blocks that follow it in the heap, then the lists are filled
// again from the joined blocks. The order of both walks decides where later blocks come from,
// and so when the heap is next full: it is the format's.
void Memory::GlueFreeBlocks() {
    const std::uint32_t head = alignOffset_ + size_;
    glueCount_ = 255;

    // The ring, each list's blocks in turn put in front of those before them.
    std::uint32_t first = head;
    for (unsigned index = 0; index < IndexCount; ++index) {
        std::uint32_t block = freeList_[index];
        freeList_[index] = 0;
        while (block != 0) {
            const std::uint32_t following = Long(block);
            SetLong(block + NodeNext, first);
            SetLong(first + NodePrev, block);
            SetWord(block + NodeStamp, 0);
            SetWord(block + NodeUnits, static_cast<std::uint16_t>(UnitsOf(index)));
            first = block;
            block = following;
        }
    }
    SetWord(head + NodeStamp, 1);
    SetLong(head + NodeNext, first);
    SetLong(first + NodePrev, head);
    // The gap between the two ends of the units is no free block.
    if (loUnit_ != hiUnit_) SetWord(loUnit_ + NodeStamp, 1);

    for (std::uint32_t node = first; node != head; node = Long(node + NodeNext)) {
        std::uint32_t units = Word(node + NodeUnits);
        for (;;) {
            const std::uint32_t neighbour = node + units * UnitSize;
            units += Word(neighbour + NodeUnits);
            if (Word(neighbour + NodeStamp) != 0 || units >= GlueLimit) break;
            const std::uint32_t prev = Long(neighbour + NodePrev);
            const std::uint32_t next = Long(neighbour + NodeNext);
            SetLong(prev + NodeNext, next);
            SetLong(next + NodePrev, prev);
            SetWord(node + NodeUnits, static_cast<std::uint16_t>(units));
        }
    }

    for (std::uint32_t node = Long(head + NodeNext); node != head;) {
        const std::uint32_t next = Long(node + NodeNext);
        unsigned units = Word(node + NodeUnits);
        std::uint32_t block = node;
        for (; units > 128; units -= 128, block += 128 * UnitSize)
            InsertNode(block, IndexCount - 1);
        InsertUnits(block, units);
        node = next;
    }
}

}  // namespace ppmd
