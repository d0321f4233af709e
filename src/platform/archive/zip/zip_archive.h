// A ZIP archive opened read-only through libzip, with the engine's decoders behind it for the
// methods libzip does not decode. Used by ExtractZipMember, and by tests that check every member.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/archive_engine.h"
#include "platform/posix/host_file_system.h"

struct zip;

// Not `zip`: libzip has taken that name for its archive handle in the global namespace.
namespace zipfmt {

struct ZipMemberInfo {
    // The stored name's bytes (code page 437 in DOS archives), or its UTF-8 form when the
    // archive records one (general-purpose bit 11 or a Unicode path extra field).
    std::string name;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;  // uncompressed
    std::uint64_t compressedSize = 0;
    bool encrypted = false;
};

class ZipArchive {
public:
    // The archive is read through fs, at the offsets libzip asks for, never whole into memory.
    // readUnadjusted: a self-extractor whose offsets count from its archive's start rather than
    // the file's (no `zip -A` run over it) is read as the archive alone, as the ZIP tools do.
    ZipArchive(HostFileSystem& fs, const HostPlace& path, bool readUnadjusted = false);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Extracted when the archive opened, else why it did not (NotAnArchive, Corrupt, or
    // ReadFailed when a host call failed).
    ExtractOutcome OpenOutcome() const { return openOutcome_; }

    // Pre for the rest: the archive opened.
    std::size_t MemberCount() const;
    std::optional<ZipMemberInfo> Member(std::size_t index) const;

    // Member `index`'s compression method as ZIP's listings name it (zip_method_name.h); empty
    // when the member cannot be read.
    std::string MethodName(std::size_t index) const;

    // The first member whose stored name is `name` at the archive's root (IsRootMemberNamed).
    std::optional<std::size_t> FindRootMember(std::string_view name) const;

    // Decodes member `index` whole and checks its size and CRC-32. `bytes` holds the member only
    // when the result is Extracted. ReadFailed when a host call failed on the way.
    ExtractOutcome Decode(std::size_t index, std::vector<std::uint8_t>& bytes) const;

    // The errno of the open, or of the first host read, that failed; 0 when none did.
    int HostError() const { return hostError_; }

private:
    ExtractOutcome ReadWithLibzip(std::size_t index, const ZipMemberInfo& member,
                                  std::vector<std::uint8_t>& bytes) const;
    ExtractOutcome DecodeRaw(std::size_t index, const ZipMemberInfo& member,
                             std::vector<std::uint8_t>& bytes) const;
    std::uint16_t GeneralPurposeFlags(std::size_t index) const;

    // Outcomes that libzip would give as a read error or damage become ReadFailed once a host call
    // has failed.
    ExtractOutcome UnlessHostFailed(ExtractOutcome outcome) const;

    zip* archive_ = nullptr;
    ExtractOutcome openOutcome_ = ExtractOutcome::NotAnArchive;
    // The errno of the first host read that failed, set by the source libzip reads through.
    mutable int hostError_ = 0;
};

}  // namespace zipfmt
