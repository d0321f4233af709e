// The members RAR 1.5, 2.0 and 2.9 compressed (unpack versions 15, 20, 26 and 29), which the
// library cannot decode (1.5, 2.0) or not in a solid archive past its first member (2.9): read
// here from their packed data, as the archive's headers place it.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/archive/libarchive/library_session.h"
#include "platform/archive/libarchive/rar_headers.h"

namespace libarchive {

// The first member at the root named name when RAR 1.5's, 2.0's or 2.9's method packed it (the
// archive a RAR 1.5 to 4 one at offset 0), decoded and checked against its CRC-32; nothing when
// the headers name no such member, so that the library reads it. In a solid archive the members
// before it are decoded on the way, their bytes counted against maxPassed and their work against
// the budget (past it, or packed data far larger than a member, Corrupt).
std::optional<Found> ReadOlderRarMember(const RandomAccess& source, std::string_view name,
                                        WorkBudget& budget,
                                        std::uint64_t maxPassed = MaxBytesPassed);
// The same from the archive's file headers as rar_headers.h's Rar4Members(source) walked them.
std::optional<Found> ReadOlderRarMember(const RandomAccess& source,
                                        std::span<const Rar4Member> members, std::string_view name,
                                        WorkBudget& budget,
                                        std::uint64_t maxPassed = MaxBytesPassed);

}  // namespace libarchive
