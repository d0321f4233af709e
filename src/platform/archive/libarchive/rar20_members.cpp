#include "platform/archive/libarchive/rar20_members.h"

#include <vector>

#include "platform/archive/byte_reader.h"
#include "platform/archive/crc32.h"
#include "platform/archive/libarchive/rar15_decoder.h"
#include "platform/archive/libarchive/rar20_decoder.h"
#include "platform/archive/libarchive/rar29_decoder.h"
#include "platform/archive/libarchive/rar_headers.h"
#include "platform/archive/root_member.h"

namespace libarchive {
namespace {

using archive::Le32;

// A RAR 1.5 to 4 file header's flags and methods.
constexpr std::uint16_t Split = 0x0003;  // continued from or in another volume
constexpr std::uint16_t Encrypted = 0x0004;
constexpr std::uint16_t SolidMember = 0x0010;  // goes on from the member before
constexpr std::uint16_t DirectoryMask = 0x00E0;
constexpr std::uint8_t Stored = 0x30;

struct Member {
    std::uint64_t dataAt = 0;
    std::uint64_t packed = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::uint16_t flags = 0;
    std::uint8_t version = 0;
    std::uint8_t method = 0;
    std::string name;
};

// The method that packed a member, when it is one of those decoded here.
enum class Method { Other, Rar15, Rar20, Rar29 };
Method MethodOf(const Member& m) {
    if (m.method == Stored) return Method::Other;
    if (m.version <= 15) return Method::Rar15;
    if (m.version == 20 || m.version == 26) return Method::Rar20;
    if (m.version == 29) return Method::Rar29;
    return Method::Other;
}

// The archive's file headers in order, as far as they can be walked.
std::vector<Member> Members(const RandomAccess& source) {
    std::vector<Member> members;
    WalkRar4Blocks(source, [&](const Rar4Block& block) {
        if (block.type != Rar4FileBlock) return true;
        const auto header = block.header;
        if (header.size() < Rar4FileFixed) return false;
        Member m;
        m.flags = block.flags;
        m.packed = block.data;
        m.size = Le32(&header[11]);
        m.crc = Le32(&header[16]);
        m.version = header[24];
        m.method = header[25];
        if ((block.flags & Rar4FileLarge) != 0) {
            if (header.size() < Rar4FileFixed + 8) return false;
            m.size |= std::uint64_t{Le32(&header[Rar4FileFixed + 4])} << 32;
        }
        const auto name = Rar4FileName(block);
        if (!name) return false;
        m.name = *name;
        m.dataAt = block.at + header.size();
        members.push_back(std::move(m));
        return true;
    });
    return members;
}

Found Failed(ExtractOutcome outcome) {
    Found found;
    found.outcome = outcome;
    return found;
}

// The member's packed bytes, or nothing when the archive ends before them.
std::optional<std::vector<std::uint8_t>> PackedData(const RandomAccess& source, const Member& m) {
    if (m.packed > source.Size() || m.dataAt > source.Size() - m.packed) return std::nullopt;
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(m.packed));
    if (source.ReadAt(m.dataAt, packed) != packed.size()) return std::nullopt;
    return packed;
}

// Packed data this much larger than the member holds no sound stream of these methods, which
// spend at most about two bytes on a byte; a stream of codes that write nothing can be.
bool PackedBeyondReason(const Member& m) { return m.packed > 2 * m.size + (1u << 20); }

// The target member decoded after the members before it in a solid archive, from first on.
template <typename Decoder>
Found DecodeChain(const RandomAccess& source, const std::vector<Member>& members, std::size_t first,
                  std::size_t wanted, std::uint64_t maxPassed, WorkBudget& budget,
                  const char* methodName) {
    const Member& target = members[wanted];
    const Method method = MethodOf(target);
    Decoder decoder;
    decoder.SetBudget(&budget);
    std::uint64_t passed = 0;
    bool solid = false;
    for (std::size_t i = first; i < wanted; ++i) {
        const Member& m = members[i];
        if (m.method == Stored || (m.flags & DirectoryMask) == DirectoryMask) continue;
        if (MethodOf(m) != method) return Failed(ExtractOutcome::UnsupportedMethod);
        if ((m.flags & (Encrypted | Split)) != 0 || PackedBeyondReason(m) || budget.Spent())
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

std::optional<Found> ReadOlderRarMember(const RandomAccess& source, std::string_view name,
                                        WorkBudget& budget, std::uint64_t maxPassed) {
    const std::vector<Member> members = Members(source);
    std::size_t wanted = 0;
    while (wanted < members.size() && ((members[wanted].flags & DirectoryMask) == DirectoryMask ||
                                       !IsRootMemberNamed(members[wanted].name, name)))
        ++wanted;
    if (wanted == members.size()) return std::nullopt;
    const Member& target = members[wanted];
    const Method method = MethodOf(target);
    if (method == Method::Other) return std::nullopt;
    if ((target.flags & Encrypted) != 0) return Failed(ExtractOutcome::Encrypted);
    if ((target.flags & Split) != 0) return Failed(ExtractOutcome::Corrupt);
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
    while (first > 0 && (members[first].flags & SolidMember) != 0) --first;
    // RAR 2.9's members keep the library's name for the format, as when it read them.
    if (method == Method::Rar29)
        return DecodeChain<rar29::Decoder>(source, members, first, wanted, maxPassed, budget,
                                           "RAR");
    return DecodeChain<rar20::Decoder>(source, members, first, wanted, maxPassed, budget,
                                       "RAR 2.0");
}

}  // namespace libarchive
