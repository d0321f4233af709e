// The one table of archive formats: each a reader that bids on an archive's leading bytes and
// extracts one named member from its root. The highest bid wins, so what a file is, is answered
// by its content here and nowhere else; a new format is its reader plus one row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/archive/archive_engine.h"
#include "platform/posix/host_file_system.h"

// How sure a reader is that the bytes start an archive of its format: 0 for not at all, higher
// for a longer or checked signature.
using FormatBid = int (*)(std::span<const std::uint8_t> leading);

// ExtractZipMember's contract (archive_engine.h); each reader finds its archive after a
// self-extractor's program itself, as the format's own tool does.
using MemberExtractor = ExtractOutcome (*)(HostFileSystem& fs, const HostPlace& archive,
                                           std::string_view memberName, const HostPlace& target,
                                           ExtractDetails* details);

struct ArchiveFormat {
    std::string_view name;  // "ZIP", "ARJ", "LZH", ...: the name records and counts give it
    FormatBid bid;
    MemberExtractor extract;
    bool afterProgram;  // its self-extractors are a DOS program with the archive after it
};

// Each reader's bid, beside its extractor in its own folder.
int BidZip(std::span<const std::uint8_t> leading);
int BidArj(std::span<const std::uint8_t> leading);
int BidLzh(std::span<const std::uint8_t> leading);
int BidArc(std::span<const std::uint8_t> leading);
int BidZoo(std::span<const std::uint8_t> leading);
int BidRar(std::span<const std::uint8_t> leading);
int BidSevenZip(std::span<const std::uint8_t> leading);
int BidCab(std::span<const std::uint8_t> leading);
int BidTar(std::span<const std::uint8_t> leading);

std::span<const ArchiveFormat> ArchiveFormats();
const ArchiveFormat* FindFormat(std::string_view name);

// The bytes identification looks at: a self-extractor's program and the archive's first header.
inline constexpr std::size_t LeadingBytes = 160 * 1024;

struct Identification {
    const ArchiveFormat* format = nullptr;  // none: the bytes are no archive the engine reads
    std::uint64_t offset = 0;               // where the archive starts
    bool selfExtractor = false;             // it starts after a DOS program
    int error = 0;                          // the errno of a failed read (then no format)
};

// Pre: leading holds the file's first bytes, up to LeadingBytes of them. Every row bids at the
// start; for a DOS program (MZ), the rows that make self-extractors bid where its image ends and
// then at each later place in the window. The highest bid wins, the earliest place among equals.
Identification IdentifyLeadingBytes(std::span<const std::uint8_t> leading);

// The file's leading bytes through fs, identified. A file that cannot be opened, or is not a
// regular file, is no archive (error set when the host failed).
Identification IdentifyArchive(HostFileSystem& fs, const HostPlace& path);
