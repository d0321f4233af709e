// ZIP's bid: a local header's signature, or the end record of an archive without members.
#include <cstdint>
#include <span>

#include "platform/archive/archive_formats.h"

int BidZip(std::span<const std::uint8_t> b) {
    if (b.size() < 4 || b[0] != 'P' || b[1] != 'K') return 0;
    if (b[2] == 3 && b[3] == 4) return 30;
    if (b[2] == 5 && b[3] == 6) return 20;
    return 0;
}
