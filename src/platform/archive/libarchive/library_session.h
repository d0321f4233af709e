// The one file that speaks to libarchive. Its names clash with the engine's own namespace, so
// nothing here includes the engine's byte sources: the archive comes in through RandomAccess.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/archive_engine.h"
#include "platform/archive/work_budget.h"

namespace libarchive {

// Which of the library's readers (and, for tar, decompression filters) an extraction allows:
// the one the format table chose, no other.
enum class Family { Rar, SevenZip, Cab, Tar };

// The decompressed bytes a search may pass over before it reaches its member in a solid 7z or RAR
// archive or a compressed tar, which are decoded from their start: a bomb there must not hold the
// run up.
inline constexpr std::uint64_t MaxBytesPassed = 256u << 20;

// The members a search may pass before it gives up: far more than any collection's archive holds,
// far fewer than a compressed header or tar stream of empty members can list.
inline constexpr std::uint64_t MaxMembersPassed = 1u << 20;

class RandomAccess {
public:
    virtual ~RandomAccess() = default;
    virtual std::uint64_t Size() const = 0;
    // As ByteSource::ReadAt: fewer bytes than asked for means the data ends there.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
};

struct Found {
    ExtractOutcome outcome = ExtractOutcome::Extracted;
    std::vector<std::uint8_t> bytes;  // only when Extracted
    std::string method;               // the library's name for the format it read
};

// The first regular member at the root named name (any case; "./" before it is the root too).
// maxPassed is MaxBytesPassed but in tests, which lower it rather than build 256 MiB archives.
// The library's work is bounded between its calls by the bytes and the members passed (over
// either, TooLarge), and by the budget there and where it calls back: once spent, the member is
// Corrupt, as damage that holds the library in a loop would be.
Found FindAndRead(const RandomAccess& source, std::string_view name, Family family,
                  WorkBudget& budget, std::uint64_t maxPassed = MaxBytesPassed);

}  // namespace libarchive
