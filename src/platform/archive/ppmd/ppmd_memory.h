// The memory of a PPMd variant H model: one heap addressed by 32-bit offsets and carved into
// 12-byte units. The text of the symbols seen grows from its start, contexts and their state
// tables are taken from its end, and freed blocks wait in lists by size. An encoder and a
// decoder must agree on exactly when the heap is full (that is when the model restarts), so the
// accounting is the format's own on every host: 12-byte units, the same free lists, the same
// gluing of neighbouring free blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace ppmd {

inline constexpr std::uint32_t UnitSize = 12;
// Block sizes of the free lists, in units: 1 to 4, then steps of 2, 3 and 4 up to 128.
inline constexpr unsigned IndexCount = 38;

class Memory {
public:
    // The smallest and largest heap the format allows.
    static constexpr std::size_t MinBytes = 1 << 11;
    static constexpr std::size_t MaxBytes = 0xFFFFFFFFu - 3 * UnitSize;

    Memory() = default;
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;
    ~Memory() { Release(); }

    // Takes a heap of bytes (kept when it already has that size); false when it cannot be had.
    // A fresh heap reads as zeros throughout.
    bool Reserve(std::size_t bytes);
    bool Reserved() const { return heap_ != nullptr; }
    // Everything free: the text empty at the start, no unit taken.
    void Restart();

    // The fields of the heap. Pre: the offset lies inside the heap (the model only follows
    // offsets it stored).
    std::uint8_t Byte(std::uint32_t at) const { return heap_.get()[at]; }
    void SetByte(std::uint32_t at, std::uint8_t value) { heap_.get()[at] = value; }
    std::uint16_t Word(std::uint32_t at) const { return Load<std::uint16_t>(at); }
    void SetWord(std::uint32_t at, std::uint16_t value) { Store(at, value); }
    std::uint32_t Long(std::uint32_t at) const { return Load<std::uint32_t>(at); }
    void SetLong(std::uint32_t at, std::uint32_t value) { Store(at, value); }
    // The heap's bytes from at on, for walks over a table that write nothing to the heap.
    const std::uint8_t* Bytes(std::uint32_t at) const { return heap_.get() + at; }
    // count units from one block to another (they do not overlap).
    void CopyUnits(std::uint32_t to, std::uint32_t from, unsigned count) {
        std::memcpy(heap_.get() + to, heap_.get() + from, std::size_t{count} * UnitSize);
    }

    // The text: the offset just past its last byte (never 0, so that a successor that points
    // into the text is never taken for none).
    std::uint32_t Text() const { return text_; }
    // Appends a byte; false when the text has reached the units (the model must restart).
    bool AppendText(std::uint8_t symbol) {
        SetByte(text_++, symbol);
        return text_ < unitsStart_;
    }
    void DropTextByte() { --text_; }
    // The whole heap starts past this offset: everything below is text or unused.
    std::uint32_t UnitsStart() const { return unitsStart_; }

    // Offsets of newly taken blocks, or 0 when the heap has no room.
    std::uint32_t AllocContext();
    std::uint32_t AllocUnits(unsigned units);
    // The block of units units grown by one unit (moved when its size class changes).
    std::uint32_t ExpandUnits(std::uint32_t block, unsigned units);
    // The block of units units cut to fewer (moved when a block of that class is free).
    std::uint32_t ShrinkUnits(std::uint32_t block, unsigned units, unsigned fewer);
    void FreeUnits(std::uint32_t block, unsigned units);

    static unsigned IndexOf(unsigned units) { return unitsToIndex_[units - 1]; }
    static unsigned UnitsOf(unsigned index) { return indexToUnits_[index]; }

private:
    // The heap's pages, mapped from the system and given back whole: the mapping starts lead
    // bytes before the heap and is bytes long.
    struct Unmap {
        std::size_t lead;
        std::size_t bytes;
        void operator()(std::uint8_t* heap) const;
    };
    // A heap given up on this thread, all zeros again, for the next model of its size.
    struct Spare {
        std::unique_ptr<std::uint8_t, Unmap> heap;
        std::uint32_t size = 0;
    };
    static thread_local Spare spare_;
    // Fields lie at any byte of the heap: copied, never read through a cast pointer.
    template <class T>
    T Load(std::uint32_t at) const {
        T value;
        std::memcpy(&value, heap_.get() + at, sizeof value);
        return value;
    }
    template <class T>
    void Store(std::uint32_t at, T value) {
        std::memcpy(heap_.get() + at, &value, sizeof value);
    }

    static const std::array<std::uint8_t, IndexCount> indexToUnits_;
    static const std::array<std::uint8_t, 128> unitsToIndex_;

    void InsertNode(std::uint32_t block, unsigned index) {
        SetLong(block, freeList_[index]);
        freeList_[index] = block;
    }
    std::uint32_t RemoveNode(unsigned index) {
        const std::uint32_t block = freeList_[index];
        freeList_[index] = Long(block);
        return block;
    }
    // A free block of units (1 to 128) back on the lists.
    void InsertUnits(std::uint32_t block, unsigned units);
    std::uint32_t AllocUnitsRare(unsigned index);
    // The heap given up: zeroed where it was written and kept as the thread's spare, so that
    // the next model of its size (one an archive, mostly) skips the system's mapping, page
    // faults and unmapping.
    void Release();
    // Widens the reach of the text and the units to where they are now.
    void NoteReach();
    void SplitBlock(std::uint32_t block, unsigned oldIndex, unsigned newIndex);
    void GlueFreeBlocks();

    std::unique_ptr<std::uint8_t, Unmap> heap_;
    std::uint32_t size_ = 0;
    // The heap's bytes start here, so that no stored offset is 0; the units end at a multiple of 4.
    std::uint32_t alignOffset_ = 0;
    std::uint32_t text_ = 0;
    std::uint32_t unitsStart_ = 0;
    std::uint32_t loUnit_ = 0;
    std::uint32_t hiUnit_ = 0;
    unsigned glueCount_ = 0;
    std::array<std::uint32_t, IndexCount> freeList_{};
    // The farthest the text, the low units' start and end and the high units reached since the
    // heap was taken: outside them it still reads as zeros.
    std::uint32_t textReach_ = 0;
    std::uint32_t unitsReach_ = 0;
    std::uint32_t loReach_ = 0;
    std::uint32_t hiReach_ = 0;
};

}  // namespace ppmd
