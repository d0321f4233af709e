#include "platform/archive/libarchive/rar20_members.h"

#include <vector>

#include "platform/archive/crc32.h"
#include "platform/archive/libarchive/rar15_decoder.h"
#include "platform/archive/libarchive/rar20_decoder.h"
#include "platform/archive/libarchive/rar29_decoder.h"
#include "platform/archive/libarchive/rar_headers.h"
#include "platform/archive/root_member.h"

namespace libarchive {
namespace {

// The method that packed a member, when it is one of those decoded here.
enum class Method { Other, Rar15, Rar20, Rar29 };
Method MethodOf(const Rar4Member& m) {
    if (m.method == Rar4Stored) return Method::Other;
    if (m.version <= 15) return Method::Rar15;
    if (m.version == 20 || m.version == 26) return Method::Rar20;
    if (m.version == 29) return Method::Rar29;
    return Method::Other;
}

Found Failed(ExtractOutcome outcome) {
    Found found;
    found.outcome = outcome;
    return found;
}

// The member's packed bytes, or nothing when the archive ends before them.
std::optional<std::vector<std::uint8_t>> PackedData(const RandomAccess& source,
                                                    const Rar4Member& m) {
    if (m.packed > source.Size() || m.dataAt > source.Size() - m.packed) return std::nullopt;
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(m.packed));
    if (source.ReadAt(m.dataAt, packed) != packed.size()) return std::nullopt;
    return packed;
}

// Packed data this much larger than the member holds no sound stream of these methods, which
// spend at most about two bytes on a byte; a stream of codes that write nothing can be.
bool PackedBeyondReason(const Rar4Member& m) { return m.packed > 2 * m.size + (1u << 20); }

// The target member decoded after the members before it in a solid archive, from first on.
template <typename Decoder>
Found DecodeChain(const RandomAccess& source, std::span<const Rar4Member> members,
                  std::size_t first, std::size_t wanted, std::uint64_t maxPassed,
                  WorkBudget& budget, const char* methodName) {
    const Rar4Member& target = members[wanted];
    const Method method = MethodOf(target);
    Decoder decoder;
    decoder.SetBudget(&budget);
    std::uint64_t passed = 0;
    bool solid = false;
    for (std::size_t i = first; i < wanted; ++i) {
        const Rar4Member& m = members[i];
        if (m.method == Rar4Stored || m.IsDirectory()) continue;
        if (MethodOf(m) != method) return Failed(ExtractOutcome::UnsupportedMethod);
        if ((m.flags & (Rar4FileEncrypted | Rar4FileSplit)) != 0 || PackedBeyondReason(m) ||
            budget.Spent())
            return Failed(ExtractOutcome::Corrupt);
        passed += m.size;
        if (passed > maxPassed) return Failed(ExtractOutcome::TooLarge);
        const auto packed = PackedData(source, m);
        if (!packed) return Failed(ExtractOutcome::Corrupt);
        if (decoder.Pass(*packed, m.size, solid) != DecodeError::None)
            return Failed(ExtractOutcome::Corrupt);
        budget.Progress();
        solid = true;
    }
    if (PackedBeyondReason(target)) return Failed(ExtractOutcome::Corrupt);
    const auto packed = PackedData(source, target);
    if (!packed) return Failed(ExtractOutcome::Corrupt);
    DecodeResult decoded = decoder.Decode(*packed, static_cast<std::size_t>(target.size), solid);
    if (decoded.error != DecodeError::None) return Failed(OutcomeOf(decoded.error));
    if (Crc32(decoded.bytes) != target.crc) return Failed(ExtractOutcome::Corrupt);
    Found found;
    found.bytes = std::move(decoded.bytes);
    found.method = methodName;
    return found;
}

}  // namespace

std::optional<Found> ReadOlderRarMember(const RandomAccess& source,
                                        std::span<const Rar4Member> members, std::string_view name,
                                        WorkBudget& budget, std::uint64_t maxPassed) {
    std::size_t wanted = 0;
    while (wanted < members.size() &&
           (members[wanted].IsDirectory() || !IsRootMemberNamed(members[wanted].name, name)))
        ++wanted;
    if (wanted == members.size()) return std::nullopt;
    const Rar4Member& target = members[wanted];
    const Method method = MethodOf(target);
    if (method == Method::Other) return std::nullopt;
    if ((target.flags & Rar4FileEncrypted) != 0) return Failed(ExtractOutcome::Encrypted);
    if ((target.flags & Rar4FileSplit) != 0) return Failed(ExtractOutcome::Corrupt);
    if (target.size > MaxMemberSize) return Failed(ExtractOutcome::TooLarge);
    std::size_t first = wanted;
    if (method == Method::Rar15) {
        // RAR 1.5's members mark no solidity of their own: in a solid archive each goes on from
        // the one before.
        if (IsSolidRar(source)) first = 0;
        return DecodeChain<rar15::Decoder>(source, members, first, wanted, maxPassed, budget,
                                           "RAR 1.5");
    }
    // A solid member needs every member before it back to the last that starts afresh.
    while (first > 0 && (members[first].flags & Rar4FileSolid) != 0) --first;
    // RAR 2.9's members keep the library's name for the format, as when it read them.
    if (method == Method::Rar29)
        return DecodeChain<rar29::Decoder>(source, members, first, wanted, maxPassed, budget,
                                           "RAR");
    return DecodeChain<rar20::Decoder>(source, members, first, wanted, maxPassed, budget,
                                       "RAR 2.0");
}

std::optional<Found> ReadOlderRarMember(const RandomAccess& source, std::string_view name,
                                        WorkBudget& budget, std::uint64_t maxPassed) {
    return ReadOlderRarMember(source, Rar4Members(source), name, budget, maxPassed);
}

}  // namespace libarchive
