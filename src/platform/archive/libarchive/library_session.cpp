#include "platform/archive/libarchive/library_session.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive/libarchive/rar_headers.h"
#include "platform/archive/root_member.h"

namespace libarchive {
namespace {

// The library reads the archive through these callbacks, from the byte source, at the offsets it
// asks for. Each call is a place to stop a library that has spent the work budget: 5 seconds of
// processor time without reading a part of the archive it had not read.
class SourceReader {
public:
    SourceReader(const RandomAccess& source, WorkBudget& budget)
        : source_(source), budget_(budget) {}

    static la_ssize_t Read(struct archive*, void* self, const void** buffer) {
        auto& reader = *static_cast<SourceReader*>(self);
        if (!reader.MayGoOn()) return ARCHIVE_FATAL;
        const std::size_t got = reader.source_.ReadAt(reader.position_, reader.buffer_);
        reader.position_ += got;
        reader.NoteRead(reader.position_ - got, got);
        *buffer = reader.buffer_.data();
        return static_cast<la_ssize_t>(got);
    }

    static la_int64_t Seek(struct archive*, void* self, la_int64_t offset, int whence) {
        auto& reader = *static_cast<SourceReader*>(self);
        if (!reader.MayGoOn()) return ARCHIVE_FATAL;
        const auto size = static_cast<la_int64_t>(reader.source_.Size());
        la_int64_t base = whence == SEEK_SET   ? 0
                          : whence == SEEK_CUR ? static_cast<la_int64_t>(reader.position_)
                                               : size;
        const la_int64_t to = base + offset;
        if (to < 0) return ARCHIVE_FATAL;
        reader.position_ = static_cast<std::uint64_t>(to);
        return to;
    }

    static la_int64_t Skip(struct archive*, void* self, la_int64_t request) {
        auto& reader = *static_cast<SourceReader*>(self);
        if (!reader.MayGoOn()) return ARCHIVE_FATAL;
        const std::uint64_t size = reader.source_.Size();
        const std::uint64_t left = reader.position_ < size ? size - reader.position_ : 0;
        const auto step = std::min<std::uint64_t>(static_cast<std::uint64_t>(request), left);
        reader.position_ += step;
        return static_cast<la_int64_t>(step);
    }

    // False, from then on, once the budget is spent: every later call fails, and the library
    // gives up as on a read error.
    bool MayGoOn() {
        if (!cutShort_) cutShort_ = ++calls_ % BudgetEvery == 0 && budget_.Spent();
        return !cutShort_;
    }
    bool CutShort() const { return cutShort_; }

private:
    static constexpr std::uint64_t ChunkSize = std::uint64_t{64} * 1024;

    // Bytes the library had not read before are its progress, wherever they lie (7z's header is
    // at the end, read first); reading again what it had is not.
    void NoteRead(std::uint64_t at, std::size_t count) {
        if (count == 0) return;
        for (std::uint64_t chunk = at / ChunkSize; chunk <= (at + count - 1) / ChunkSize; ++chunk) {
            if (chunk >= chunksRead_.size()) chunksRead_.resize(chunk + 1);
            if (!chunksRead_[chunk]) {
                chunksRead_[chunk] = true;
                budget_.Progress();
            }
        }
    }

    // The budget costs a system call: looked at every so many calls, which a small archive's
    // whole read does not reach, and a loop does at once.
    static constexpr unsigned BudgetEvery = 16;

    const RandomAccess& source_;
    WorkBudget& budget_;
    std::uint64_t position_ = 0;
    std::vector<bool> chunksRead_;  // a flag per ChunkSize bytes of the archive
    unsigned calls_ = 0;
    bool cutShort_ = false;
    std::array<std::uint8_t, std::size_t{64} * 1024> buffer_{};
};

struct ArchiveCloser {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
using ArchiveHandle = std::unique_ptr<struct archive, ArchiveCloser>;

void AllowFamily(struct archive* a, Family family) {
    switch (family) {
        case Family::Rar:
            archive_read_support_format_rar(a);
            archive_read_support_format_rar5(a);
            break;
        case Family::SevenZip: archive_read_support_format_7zip(a); break;
        case Family::Cab: archive_read_support_format_cab(a); break;
        case Family::Tar:
            archive_read_support_format_tar(a);
            archive_read_support_filter_gzip(a);
            archive_read_support_filter_bzip2(a);
            archive_read_support_filter_xz(a);
            break;
    }
}

// A tar member named "./FILE_ID.DIZ" lies at the root as much as "FILE_ID.DIZ" does.
std::string_view WithoutCurrentDirectory(std::string_view name) {
    while (name.starts_with("./")) name.remove_prefix(2);
    return name;
}

bool IsWanted(struct archive_entry* entry, std::string_view wanted) {
    if (archive_entry_filetype(entry) != AE_IFREG) return false;
    const char* name = archive_entry_pathname(entry);
    return name != nullptr && IsRootMemberNamed(WithoutCurrentDirectory(name), wanted);
}

// What a failed read of the member's data means: a method the library does not know, or damage.
ExtractOutcome ReadFailure(struct archive* a) {
    const char* text = archive_error_string(a);
    const std::string_view said = text != nullptr ? text : "";
    return said.find("nsupported") != std::string_view::npos ? ExtractOutcome::UnsupportedMethod
                                                             : ExtractOutcome::Corrupt;
}

// Passing a member decodes it where the data is one stream: in a compressed tar, in a solid RAR
// and in a solid 7z archive (7z archives are solid unless made otherwise).
bool PassingDecodes(struct archive* a, Family family, bool solidRar) {
    return family == Family::SevenZip || (family == Family::Rar && solidRar) ||
           (family == Family::Tar && archive_filter_count(a) > 1);
}

// The member's bytes, read until the cap is passed: what the library decodes counts, not what
// the header says.
Found ReadMember(struct archive* a, struct archive_entry* entry, SourceReader& reader) {
    Found result;
    if (archive_entry_is_encrypted(entry)) {
        result.outcome = ExtractOutcome::Encrypted;
        return result;
    }
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > la_int64_t{MaxMemberSize}) {
        result.outcome = ExtractOutcome::TooLarge;
        return result;
    }
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, std::size_t{64} * 1024> chunk{};
    for (;;) {
        const la_ssize_t got = reader.MayGoOn() ? archive_read_data(a, chunk.data(), chunk.size())
                                                : la_ssize_t{ARCHIVE_FATAL};
        if (got == 0) break;
        if (got < 0) {
            result.outcome = ReadFailure(a);
            return result;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
        if (bytes.size() > MaxMemberSize) {
            result.outcome = ExtractOutcome::TooLarge;
            return result;
        }
    }
    result.bytes = std::move(bytes);
    return result;
}

// What the search found, unless the library was stopped on the way: then it is damaged,
// whatever the library made of its reads failing.
Found Checked(Found found, const SourceReader& reader) {
    if (reader.CutShort()) {
        found.outcome = ExtractOutcome::Corrupt;
        found.bytes.clear();
    }
    return found;
}

Found Outcome(ExtractOutcome outcome) {
    Found found;
    found.outcome = outcome;
    return found;
}

}  // namespace

Found FindAndRead(const RandomAccess& source, std::string_view name, Family family,
                  WorkBudget& budget, std::uint64_t maxPassed) {
    ArchiveHandle a(archive_read_new());
    if (!a) return Outcome(ExtractOutcome::ReadFailed);
    AllowFamily(a.get(), family);
    SourceReader reader(source, budget);
    archive_read_set_callback_data(a.get(), &reader);
    archive_read_set_read_callback(a.get(), SourceReader::Read);
    archive_read_set_seek_callback(a.get(), SourceReader::Seek);
    archive_read_set_skip_callback(a.get(), SourceReader::Skip);
    if (archive_read_open1(a.get()) != ARCHIVE_OK)
        return Checked(Outcome(ExtractOutcome::NotAnArchive), reader);
    const bool solidRar = family == Family::Rar && IsSolidRar(source);
    std::uint64_t passed = 0;
    for (std::uint64_t members = 0;; ++members) {
        // The budget between the library's calls too, for the work it does without reading.
        if (members > MaxMembersPassed) return Outcome(ExtractOutcome::TooLarge);
        if (!reader.MayGoOn()) return Checked(Found{}, reader);
        struct archive_entry* entry = nullptr;
        const int status = archive_read_next_header(a.get(), &entry);
        if (status == ARCHIVE_EOF) return Checked(Outcome(ExtractOutcome::NoSuchMember), reader);
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            // No first header: the bytes are not of this format after all.
            return Checked(
                Outcome(members == 0 ? ExtractOutcome::NotAnArchive : ExtractOutcome::Corrupt),
                reader);
        }
        if (IsWanted(entry, name)) {
            Found result = ReadMember(a.get(), entry, reader);
            if (const char* format = archive_format_name(a.get())) result.method = format;
            return Checked(std::move(result), reader);
        }
        const bool decodes = PassingDecodes(a.get(), family, solidRar);
        if (archive_entry_size_is_set(entry) && decodes)
            passed +=
                static_cast<std::uint64_t>(std::max<la_int64_t>(archive_entry_size(entry), 0));
        // A compressed tar's headers are decoded too, and a stream of empty members is all
        // headers.
        if (decodes && family == Family::Tar)
            passed = std::max(passed, static_cast<std::uint64_t>(std::max<la_int64_t>(
                                          archive_filter_bytes(a.get(), 0), 0)));
        if (passed > maxPassed) return Outcome(ExtractOutcome::TooLarge);
    }
}

}  // namespace libarchive
