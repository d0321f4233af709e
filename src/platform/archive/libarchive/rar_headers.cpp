/*
 * Reads the headers of RAR 4 and RAR 5 archives without unpacking anything: the member list, the
 * CRC recorded for one member at the root, whether the archive is solid, and a view of the archive
 * with old header comments cut out. WalkRar4Blocks is the one loop over RAR 4 blocks, and both the
 * member list and the comment cutter are visitors of it. RootMemberCrc goes by the signature: for
 * RAR 4 it searches the list the caller already has, for RAR 5 it walks the headers itself.
 * Damaged or cut input raises no error; the walk ends there and the caller gets what was found
 * before.
 */
#include "platform/archive/libarchive/rar_headers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/archive/byte_reader.h"
#include "platform/archive/crc32.h"
#include "platform/archive/root_member.h"

namespace libarchive {
namespace {

constexpr std::uint16_t Rar4SolidFlag = 0x0008;
constexpr std::uint64_t Rar5SolidFlag = 0x0004;
constexpr std::uint64_t Rar5ExtraArea = 0x0001;
constexpr std::uint64_t Rar5DataArea = 0x0002;
constexpr std::uint64_t Rar5MainHeader = 1;

// RAR 5's variable-length numbers: seven bits a byte, low first, the top bit saying more follow.
class VintReader {
public:
    explicit VintReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::optional<std::uint64_t> Next() {
        std::uint64_t value = 0;
        // At most ten bytes are taken. The bytes 0x96 0x01 give 0x16 + (1 << 7) = 150. Nothing is
        // returned when the bytes run out, or the tenth still says that more follow.
        for (int shift = 0; shift < 64 && at_ < bytes_.size(); shift += 7) {
            const std::uint8_t byte = bytes_[at_++];
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0) return value;
        }
        return std::nullopt;
    }
    // Not checked against the end: Next then finds no byte and returns nothing, but a caller that
    // uses At as an index must compare it with the size first.
    void Skip(std::size_t count) { at_ += count; }
    std::size_t At() const { return at_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

constexpr std::uint8_t Rar4Main = 0x73;
constexpr std::uint8_t Rar4End = 0x7B;
constexpr std::uint16_t MainComment = 0x0002;
constexpr std::size_t Rar4Signature = 7;
constexpr std::size_t MainFixed = 13;

using archive::Le16;
using archive::Le32;

// The next block's place past a header and its data: false when a size is beyond the archive,
// which no sound header gives and which would otherwise wrap the place around.
bool Advance(std::uint64_t& at, std::uint64_t header, std::uint64_t data, std::uint64_t size) {
    // Each part is held to the archive's size before the sum. The new place may still lie beyond
    // the end; a later call refuses it then.
    if (header > size || data > size || at > size) return false;
    at += header + data;
    return true;
}

// The source with some of its ranges replaced by bytes of its own.
class SplicedAccess final : public RandomAccess {
public:
    struct Replacement {
        std::uint64_t at = 0;      // in the source
        std::uint64_t length = 0;  // of the source's bytes replaced
        std::vector<std::uint8_t> bytes;
    };

    // The replacements must be in ascending order and must not overlap, as a walk over the blocks
    // gives them. With 100 source bytes and 30 of them at 7 replaced by 13, the pieces start at 0,
    // 7 and 20 and the size is 83; offset 25 then reads source byte 42.
    SplicedAccess(const RandomAccess& source, std::vector<Replacement> replacements)
        : source_(source) {
        std::uint64_t from = 0;
        for (Replacement& r : replacements) {
            if (r.at > from) Add(Piece{from, r.at - from, {}});
            // Braces evaluate from left to right, so the size is taken before the bytes are moved
            // away.
            Add(Piece{0, r.bytes.size(), std::move(r.bytes)});
            from = r.at + r.length;
        }
        if (source.Size() > from) Add(Piece{from, source.Size() - from, {}});
    }

    std::uint64_t Size() const override { return size_; }

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
        std::size_t done = 0;
        // The first piece that starts after offset; the one before it holds offset. Only a view
        // without pieces has none before, as the first piece starts at 0.
        auto piece = std::upper_bound(starts_.begin(), starts_.end(), offset);
        if (piece == starts_.begin()) return 0;
        for (auto i = static_cast<std::size_t>(piece - starts_.begin()) - 1;
             i < pieces_.size() && done < out.size(); ++i) {
            const Piece& p = pieces_[i];
            // Nonzero for the first piece only: the later ones are read from their start.
            const std::uint64_t into = offset + done - starts_[i];
            const auto n = static_cast<std::size_t>(
                std::min<std::uint64_t>(p.length - into, out.size() - done));
            if (p.own.empty() && p.length != 0) {
                const std::size_t got = source_.ReadAt(p.from + into, out.subspan(done, n));
                done += got;
                // A short read from the source ends the whole read, so that the bytes counted in
                // done have no gap among them.
                if (got < n) break;
            } else {
                std::copy_n(p.own.begin() + static_cast<std::ptrdiff_t>(into), n,
                            out.begin() + static_cast<std::ptrdiff_t>(done));
                done += n;
            }
        }
        return done;
    }

private:
    struct Piece {
        std::uint64_t from;  // in the source, when not own
        std::uint64_t length;
        std::vector<std::uint8_t> own;
    };

    void Add(Piece piece) {
        // Empty pieces are left out, which keeps starts_ strictly ascending for the search in
        // ReadAt and lets an empty own mean that the bytes come from the source.
        if (piece.length == 0) return;
        starts_.push_back(size_);
        size_ += piece.length;
        pieces_.push_back(std::move(piece));
    }

    // Not owned: the source must outlive this view.
    const RandomAccess& source_;
    std::vector<Piece> pieces_;
    // Where each piece of pieces_ begins in the spliced stream, index for index.
    std::vector<std::uint64_t> starts_;
    std::uint64_t size_ = 0;
};

// The header's first kept bytes with the comment's flag cleared, its size cut and its CRC anew,
// when the stored CRC covers exactly those bytes (as the writers of the comments made it).
std::optional<std::vector<std::uint8_t>> Uncommented(std::vector<std::uint8_t> header,
                                                     std::size_t kept, std::uint16_t flag) {
    // The cut must leave the base fields whole, as they are rewritten below.
    if (kept > header.size() || kept < Rar4BlockBase) return std::nullopt;
    header.resize(kept);
    const auto span = std::span<const std::uint8_t>(header);
    // A block's CRC field is the low 16 bits of a CRC-32 over everything after the field itself.
    // If it does not match the cut header, nothing is returned and the block stays as it was.
    if ((Crc32(span.subspan(2)) & 0xFFFF) != Le16(header.data())) return std::nullopt;
    const std::uint16_t flags = Le16(header.data() + Rar4BlockFlagsAt) & ~flag;
    header[Rar4BlockFlagsAt] = static_cast<std::uint8_t>(flags);
    header[Rar4BlockFlagsAt + 1] = static_cast<std::uint8_t>(flags >> 8);
    header[Rar4BlockSizeAt] = static_cast<std::uint8_t>(kept);
    header[Rar4BlockSizeAt + 1] = static_cast<std::uint8_t>(kept >> 8);
    // span looks into header, so this sums the flags and size just written; it has to come after
    // them.
    const std::uint32_t crc = Crc32(span.subspan(2));
    header[0] = static_cast<std::uint8_t>(crc);
    header[1] = static_cast<std::uint8_t>(crc >> 8);
    return header;
}

}  // namespace

void WalkRar4Blocks(const RandomAccess& source,
                    const std::function<bool(const Rar4Block&)>& visit) {
    std::array<std::uint8_t, Rar4Signature> signature{};
    if (source.ReadAt(0, signature) != signature.size() ||
        std::memcmp(signature.data(), "Rar!\x1A\x07\x00", Rar4Signature) != 0)
        return;
    std::uint64_t at = Rar4Signature;
    std::vector<std::uint8_t> header;
    for (;;) {
        std::array<std::uint8_t, 11> base{};
        // A short read is accepted once the base fields are there: the last block may have no data
        // size, and the bytes not read stay zero.
        if (source.ReadAt(at, base) < Rar4BlockBase) return;
        Rar4Block block;
        block.at = at;
        block.type = base[Rar4BlockTypeAt];
        block.flags = Le16(&base[Rar4BlockFlagsAt]);
        const std::uint16_t size = Le16(&base[Rar4BlockSizeAt]);
        // A size under the base would not move the walk on past the block's own fields. The end
        // block is not shown to the visitor.
        if (size < Rar4BlockBase || block.type == Rar4End) return;
        block.data = (block.flags & Rar4LongBlock) != 0 ? Le32(&base[Rar4BlockDataSizeAt]) : 0;
        header.resize(size);
        if (source.ReadAt(at, header) < header.size()) return;
        if (block.type == Rar4FileBlock && size >= Rar4FileFixed) {
            // A file block's packed size is taken from its own fields, whatever the long-block
            // flag said. For a large file a second field gives the upper half: high 1 and low 0x10
            // make 0x100000010.
            block.data = Le32(&header[Rar4FilePackedAt]);
            if ((block.flags & Rar4FileLarge) != 0 && size >= Rar4FileFixed + Rar4FileLargeSize)
                block.data |= std::uint64_t{Le32(&header[Rar4FileHighPackedAt])} << 32;
        }
        // header is one buffer filled again for each block, so nothing kept after the visit may
        // point into it.
        block.header = header;
        // The visitor comes first: a block whose data runs past the archive is still seen, and the
        // walk ends after it.
        if (!visit(block) || !Advance(at, size, block.data, source.Size())) return;
    }
}

std::unique_ptr<RandomAccess> WithoutHeaderComments(const RandomAccess& source) {
    std::vector<SplicedAccess::Replacement> replacements;
    WalkRar4Blocks(source, [&](const Rar4Block& block) {
        const std::size_t size = block.header.size();
        std::vector<std::uint8_t> header(block.header.begin(), block.header.end());
        std::optional<std::vector<std::uint8_t>> kept;
        if (block.type == Rar4Main && (block.flags & MainComment) != 0 && size > MainFixed) {
            kept = Uncommented(std::move(header), MainFixed, MainComment);
        } else if (block.type == Rar4FileBlock && size >= Rar4FileFixed) {
            const std::size_t large = (block.flags & Rar4FileLarge) != 0 ? Rar4FileLargeSize : 0;
            // The header is kept up to the end of the name; the comment comes after it.
            const std::size_t keptSize = Rar4FileFixed + large + Le16(&header[Rar4FileNameSizeAt]);
            // A salt or extended times also follow the name and would be lost with the cut, so
            // such headers are left whole.
            if ((block.flags & Rar4FileComment) != 0 &&
                (block.flags & (Rar4FileSalt | Rar4FileExtendedTime)) == 0)
                kept = Uncommented(std::move(header), keptSize, Rar4FileComment);
        }
        // Replaces the full old header by the shorter one; the block's data after it still comes
        // from the source.
        if (kept) replacements.push_back({block.at, size, std::move(*kept)});
        return true;
    });
    // Null tells the caller that there is nothing to cut and the source can be read as it is.
    if (replacements.empty()) return nullptr;
    return std::make_unique<SplicedAccess>(source, std::move(replacements));
}

namespace {

constexpr std::uint64_t Rar5FileHeader = 2;
constexpr std::uint64_t Rar5EndHeader = 5;
constexpr std::uint64_t Rar5FileHasTime = 0x0002;
constexpr std::uint64_t Rar5FileHasCrc = 0x0004;
constexpr std::uint64_t Rar5EncryptionRecord = 0x01;
constexpr std::size_t Rar5Signature = 8;
constexpr std::uint8_t Rar29 = 29;

// The extra area closes the header: records of a size, a type and the type's data.
bool HasEncryptionRecord(std::span<const std::uint8_t> block, std::size_t headerAt,
                         std::uint64_t size, std::uint64_t extra) {
    // Tested in this order so that neither the subtraction here nor the one for the extra area's
    // start can wrap.
    if (extra == 0 || extra > size || size > block.size() || headerAt > block.size() - size)
        return false;
    VintReader records(block.subspan(static_cast<std::size_t>(headerAt + size - extra),
                                     static_cast<std::size_t>(extra)));
    for (;;) {
        const std::size_t at = records.At();
        const auto recordSize = records.Next();
        // The size counts the type as well, so no record has a size of 0.
        if (!recordSize || *recordSize == 0) return false;
        const std::size_t sizeBytes = records.At() - at;
        const auto type = records.Next();
        if (!type) return false;
        if (*type == Rar5EncryptionRecord) return true;
        // The size counts from just after its own field. For the bytes 03 02 and two of data, next
        // is 0 + 1 + 3 = 4 while the reader stands at 2, so 2 are skipped. A record ending inside
        // its own type is refused.
        const std::uint64_t next = at + sizeBytes + *recordSize;
        if (*recordSize > extra || next < records.At()) return false;
        records.Skip(static_cast<std::size_t>(next - records.At()));
    }
}

RecordedCrc Rar4MemberCrc(std::span<const Rar4Member> members, std::string_view name) {
    // The first match in archive order wins. The last value is set only for a member that is
    // compressed, not stored, by a version below 29; a stored one of version 20 leaves it false.
    for (const Rar4Member& m : members)
        if (IsRootMemberNamed(m.name, name))
            return {true, m.crc, false, m.version < Rar29 && m.method != Rar4Stored};
    return {};
}

RecordedCrc Rar5MemberCrc(const RandomAccess& source, std::string_view name) {
    std::uint64_t at = Rar5Signature;
    for (;;) {
        // CRC-32, the header's size, then the header: no header is near this long but its name.
        std::array<std::uint8_t, 4 + 3 + 2048 + 64> block{};
        const std::size_t got = source.ReadAt(at, block);
        VintReader sizes(std::span<const std::uint8_t>(block.data(), got));
        // The header's own CRC is passed over, not compared.
        sizes.Skip(4);
        const auto size = sizes.Next();
        if (!size) return {};
        const std::size_t headerAt = sizes.At();
        const auto available = std::span<const std::uint8_t>(block.data(), got);
        if (headerAt > got) return {};
        // Held to the header's size and to what was read, so no number is taken from the bytes
        // after the header. Places in h count from headerAt.
        VintReader h(available.subspan(headerAt, std::min<std::uint64_t>(*size, got - headerAt)));
        const auto type = h.Next();
        const auto flags = h.Next();
        if (!type || !flags || *type == Rar5EndHeader) return {};
        std::uint64_t extra = 0;
        // The extra and data sizes are there only when their flags say so, in this order, and must
        // be read for the fields after them to be found.
        if ((*flags & Rar5ExtraArea) != 0) {
            const auto e = h.Next();
            if (!e) return {};
            extra = *e;
        }
        std::uint64_t data = 0;
        if ((*flags & Rar5DataArea) != 0) {
            const auto d = h.Next();
            if (!d) return {};
            data = *d;
        }
        if (*type == Rar5FileHeader) {
            // The unpacked size and the attributes are read only to get past them, as are the
            // compression and host system further on.
            const auto fileFlags = h.Next();
            const auto unpacked = h.Next();
            const auto attributes = h.Next();
            if (!fileFlags || !unpacked || !attributes) return {};
            if ((*fileFlags & Rar5FileHasTime) != 0) h.Skip(4);
            std::optional<std::uint32_t> crc;
            if ((*fileFlags & Rar5FileHasCrc) != 0) {
                // The CRC is four plain bytes, not a variable-length number, so it is read from
                // block by its absolute place.
                const std::size_t crcAt = headerAt + h.At();
                if (crcAt + 4 > got) return {};
                crc = Le32(&block[crcAt]);
                h.Skip(4);
            }
            const auto compression = h.Next();
            const auto hostOs = h.Next();
            const auto nameSize = h.Next();
            if (!compression || !hostOs || !nameSize) return {};
            const std::size_t nameAt = headerAt + h.At();
            // Compared by subtraction, since adding a huge name size could wrap. A name that was
            // not read whole ends the search.
            if (nameAt > got || *nameSize > got - nameAt) return {};
            const std::string_view stored(reinterpret_cast<const char*>(&block[nameAt]),
                                          static_cast<std::size_t>(*nameSize));
            if (IsRootMemberNamed(stored, name))
                return {true, crc, HasEncryptionRecord(available, headerAt, *size, extra)};
        }
        // The size is checked before the sum, which could otherwise wrap before Advance sees it.
        // It counts from after its own field: with a one-byte size field and a size of 40, the
        // header takes 4 + 1 + 40 = 45 bytes.
        if (*size > source.Size() || !Advance(at, headerAt + *size, data, source.Size())) return {};
    }
}

}  // namespace

// The name is a view into the block's header and is good only as long as those bytes are.
std::optional<std::string_view> Rar4FileName(const Rar4Block& block) {
    const auto header = block.header;
    // Covers the name's size field, read below; the name itself is checked once its length is
    // known.
    if (header.size() < Rar4FileFixed) return std::nullopt;
    const std::size_t nameAt =
        Rar4FileFixed + ((block.flags & Rar4FileLarge) != 0 ? Rar4FileLargeSize : 0);
    const std::size_t nameSize = Le16(&header[Rar4FileNameSizeAt]);
    if (nameAt + nameSize > header.size()) return std::nullopt;
    // A Unicode name follows the OEM one after a NUL.
    const std::string_view stored(reinterpret_cast<const char*>(&header[nameAt]), nameSize);
    // Without a NUL, find gives npos and the whole name is kept.
    return stored.substr(0, stored.find('\0'));
}

std::vector<Rar4Member> Rar4Members(const RandomAccess& source) {
    std::vector<Rar4Member> members;
    WalkRar4Blocks(source, [&](const Rar4Block& block) {
        // Other blocks are passed over, and the walk goes on.
        if (block.type != Rar4FileBlock) return true;
        const auto header = block.header;
        const auto name = Rar4FileName(block);
        // The name comes after every fixed field, the large sizes included.
        if (!name) return false;
        Rar4Member m;
        m.flags = block.flags;
        m.packed = block.data;
        m.size = Le32(&header[Rar4FileSizeAt]);
        // The name check above has shown that the header reaches past the large-size fields, so
        // this read stays inside it.
        if ((block.flags & Rar4FileLarge) != 0)
            m.size |= std::uint64_t{Le32(&header[Rar4FileHighSizeAt])} << 32;
        m.crc = Le32(&header[Rar4FileCrcAt]);
        m.version = header[Rar4FileVersionAt];
        m.method = header[Rar4FileMethodAt];
        m.name = *name;
        // The packed data starts right after the header.
        m.dataAt = block.at + header.size();
        members.push_back(std::move(m));
        return true;
    });
    return members;
}

RecordedCrc RootMemberCrc(const RandomAccess& source, std::span<const Rar4Member> rar4Members,
                          std::string_view name) {
    std::array<std::uint8_t, Rar5Signature> signature{};
    const std::size_t got = source.ReadAt(0, signature);
    // The two signatures share six bytes and differ in the seventh. RAR 4's is one byte shorter,
    // so seven bytes are enough for this test.
    if (got >= Rar4Signature && std::memcmp(signature.data(), "Rar!\x1A\x07\x00", 7) == 0)
        return Rar4MemberCrc(rar4Members, name);
    if (got == Rar5Signature && std::memcmp(signature.data(), "Rar!\x1A\x07\x01\x00", 8) == 0)
        return Rar5MemberCrc(source, name);
    return {};
}

bool IsSolidRar(const RandomAccess& source) {
    std::array<std::uint8_t, 64> head{};
    // Twelve bytes hold RAR 4's signature (7) and the main header's CRC (2), type (1) and flags
    // (2).
    const std::size_t got = source.ReadAt(0, head);
    // The main header comes first after the signature.
    if (got >= 12 && std::memcmp(head.data(), "Rar!\x1A\x07\x00", Rar4Signature) == 0 &&
        head[Rar4Signature + Rar4BlockTypeAt] == Rar4Main)
        return (Le16(&head[Rar4Signature + Rar4BlockFlagsAt]) & Rar4SolidFlag) != 0;
    if (got < 8 || std::memcmp(head.data(), "Rar!\x1A\x07\x01\x00", 8) != 0) return false;
    // After the signature: CRC-32, header size, type, flags, the optional sizes, archive flags.
    VintReader reader(std::span<const std::uint8_t>(head.data(), got).subspan(8));
    reader.Skip(4);
    const auto size = reader.Next();
    const auto type = reader.Next();
    const auto flags = reader.Next();
    if (!size || !type || !flags || *type != Rar5MainHeader) return false;
    // Read only to reach the archive flags after them; a size that is announced but absent counts
    // as not solid.
    if ((*flags & Rar5ExtraArea) != 0 && !reader.Next()) return false;
    if ((*flags & Rar5DataArea) != 0 && !reader.Next()) return false;
    const auto archiveFlags = reader.Next();
    return archiveFlags && (*archiveFlags & Rar5SolidFlag) != 0;
}

}  // namespace libarchive
