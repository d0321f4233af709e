#include "platform/archive/zip/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/archive/byte_reader.h"
#include "platform/archive/crc32.h"
#include "platform/archive/root_member.h"
#include "platform/archive/small_file_bytes.h"
#include "platform/archive/zip/zip_decoders.h"
#include "platform/archive/zip/zip_method_name.h"
#include "platform/archive/zip/zip_tail.h"
#include "platform/posix/host_fd.h"

namespace zipfmt {
namespace {

// Raw data this much larger than the cap cannot hold a member within it for any method.
constexpr std::uint64_t MaxCompressedSize = 4 * std::uint64_t{MaxMemberSize};

class ZipFile {
public:
    explicit ZipFile(zip_file_t* file) : file_(file) {}
    ~ZipFile() {
        if (file_ != nullptr) zip_fclose(file_);
    }
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    // Reads until `bytes` is full or the member ends; the count read, or -1 on an error.
    std::int64_t ReadInto(std::vector<std::uint8_t>& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const zip_int64_t n = zip_fread(file_, bytes.data() + done, bytes.size() - done);
            if (n < 0) return -1;
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        return static_cast<std::int64_t>(done);
    }

    explicit operator bool() const { return file_ != nullptr; }

private:
    zip_file_t* file_;
};

// The archive's bytes for libzip: a seekable read source over one descriptor of the host file
// system. libzip owns it once it is made into a source, and frees it with ZIP_SOURCE_FREE. A read
// that fails is noted in hostError, which outlives the source: libzip reports it only as a read
// error, which a damaged archive gives as well.
class HostFileSource {
public:
    // The archive starts at base: what lies before it is not the archive's.
    HostFileSource(HostFileSystem& fs, HostFd fd, const HostStat& info, std::uint64_t base,
                   int& hostError)
        : fs_(fs),
          fd_(std::move(fd)),
          base_(std::min(base, info.size)),
          fileSize_(info.size),
          size_(info.size - base_),
          modified_(info.modifiedSeconds),
          hostError_(hostError) {
        zip_error_init(&error_);
    }
    ~HostFileSource() { zip_error_fini(&error_); }
    HostFileSource(const HostFileSource&) = delete;
    HostFileSource& operator=(const HostFileSource&) = delete;

    static zip_int64_t Call(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        return static_cast<HostFileSource*>(self)->Handle(data, length, command);
    }

private:
    zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t Read(void* data, zip_uint64_t length);
    zip_int64_t Stat(void* data, zip_uint64_t length);

    HostFileSystem& fs_;
    HostFd fd_;
    std::uint64_t base_;
    std::uint64_t fileSize_;
    std::uint64_t size_;
    archive::SmallFileBytes small_{fileSize_};
    ZipTail tail_{base_, size_};
    std::int64_t modified_;
    std::uint64_t position_ = 0;
    int& hostError_;
    zip_error_t error_;
};

zip_int64_t HostFileSource::Handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
        case ZIP_SOURCE_OPEN: position_ = 0; return 0;
        case ZIP_SOURCE_READ: return Read(data, length);
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: return Stat(data, length);
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_FREE: delete this; return 0;
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t position =
                zip_source_seek_compute_offset(position_, size_, data, length, &error_);
            if (position < 0) return -1;
            position_ = static_cast<std::uint64_t>(position);
            return 0;
        }
        case ZIP_SOURCE_TELL: return static_cast<zip_int64_t>(position_);
        case ZIP_SOURCE_ACCEPT_EMPTY: return 0;  // an empty file is no archive, as for a path
        case ZIP_SOURCE_SUPPORTS:
            // Open, read, close, stat, error, free, seek, tell, supports, and accept-empty.
            return ZIP_SOURCE_SUPPORTS_SEEKABLE |
                   ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_ACCEPT_EMPTY);
        default: zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

// One host call: libzip asks again for the rest of a short count.
zip_int64_t HostFileSource::Read(void* data, zip_uint64_t length) {
    if (position_ >= size_) return 0;
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - position_));
    const std::span out(static_cast<std::uint8_t*>(data), wanted);
    const std::uint64_t at = base_ + position_;
    std::optional<HostResult<std::size_t>> kept = tail_.Read(fs_, fd_.Get(), position_, out);
    if (!kept) kept = small_.Read(fs_, fd_.Get(), at, out);
    const HostResult<std::size_t> got = kept ? *kept : fs_.ReadAt(fd_.Get(), at, out);
    if (!got.Ok()) {
        if (hostError_ == 0) hostError_ = got.error;
        zip_error_set(&error_, ZIP_ER_READ, got.error);
        return -1;
    }
    position_ += got.value;
    return static_cast<zip_int64_t>(got.value);
}

zip_int64_t HostFileSource::Stat(void* data, zip_uint64_t length) {
    zip_stat_t* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
    if (stat == nullptr) return -1;
    zip_stat_init(stat);
    stat->size = size_;
    stat->mtime = static_cast<time_t>(modified_);
    stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
}

// Why an archive did not open: libzip's inconsistency error is damage; anything else (not a
// ZIP file, not a regular file, a failed read) is no archive at all.
ExtractOutcome OpenFailure(const zip_error_t& error) {
    return zip_error_code_zip(&error) == ZIP_ER_INCONS ? ExtractOutcome::Corrupt
                                                       : ExtractOutcome::NotAnArchive;
}

constexpr std::size_t EndRecordSize = 22;
constexpr std::size_t MaxCommentSize = 0xFFFF;

using archive::Le32;

// Where the archive starts when its offsets count from there rather than from the file's start:
// the central directory ends where the end record begins, so it starts its size before that; an
// offset recorded lower by some bytes means those bytes (a self-extractor's program) came before
// the archive when it was made. 0 when nothing is off, or for ZIP64, whose end record this is not.
std::uint64_t UnadjustedStart(HostFileSystem& fs, int fd, std::uint64_t size) {
    const std::uint64_t tailStart =
        size > EndRecordSize + MaxCommentSize ? size - (EndRecordSize + MaxCommentSize) : 0;
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(size - tailStart));
    const HostResult<std::size_t> got = fs.ReadAt(fd, tailStart, tail);
    if (!got.Ok() || got.value != tail.size() || tail.size() < EndRecordSize) return 0;
    for (std::size_t at = tail.size() - EndRecordSize + 1; at-- > 0;) {
        const std::uint8_t* end = tail.data() + at;
        if (end[0] != 'P' || end[1] != 'K' || end[2] != 5 || end[3] != 6) continue;
        const std::uint32_t directorySize = Le32(end + 12);
        const std::uint32_t directoryOffset = Le32(end + 16);
        if (directoryOffset == 0xFFFFFFFF || directorySize == 0xFFFFFFFF) return 0;
        const std::uint64_t endAt = tailStart + at;
        if (endAt < std::uint64_t{directorySize} + directoryOffset) return 0;
        return endAt - directorySize - directoryOffset;
    }
    return 0;
}

}  // namespace

ZipArchive::ZipArchive(HostFileSystem& fs, const HostPlace& path, bool readUnadjusted) {
    HostResult<HostStat> info;
    const HostResult<int> opened = fs.OpenWithStat(path, HostOpenMode::Read, info);
    if (!opened.Ok()) {
        openOutcome_ = OpenFailureOutcome(opened.error);
        hostError_ = opened.error;
        return;
    }
    HostFd fd(fs, opened.value);
    if (!info.Ok()) {
        openOutcome_ = ExtractOutcome::ReadFailed;
        hostError_ = info.error;
        return;
    }
    const std::uint64_t base = readUnadjusted ? UnadjustedStart(fs, fd.Get(), info.value.size) : 0;
    auto reader = std::make_unique<HostFileSource>(fs, std::move(fd), info.value, base, hostError_);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(&HostFileSource::Call, reader.get(), &error);
    if (source != nullptr) {
        static_cast<void>(reader.release());  // the source's now
        archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (archive_ != nullptr) {
            openOutcome_ = ExtractOutcome::Extracted;
        } else {
            openOutcome_ = UnlessHostFailed(OpenFailure(error));
            zip_source_free(source);  // not taken by a failed open
        }
    }
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive() {
    if (archive_ != nullptr) zip_discard(archive_);
}

std::size_t ZipArchive::MemberCount() const {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    return count < 0 ? 0 : static_cast<std::size_t>(count);
}

std::optional<ZipMemberInfo> ZipArchive::Member(std::size_t index) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, index, ZIP_FL_ENC_RAW, &stat) != 0) return std::nullopt;
    constexpr zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE |
                                    ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                                    ZIP_STAT_ENCRYPTION_METHOD;
    if ((stat.valid & needed) != needed) return std::nullopt;
    return ZipMemberInfo{stat.name, stat.comp_method, stat.crc,
                         stat.size, stat.comp_size,   stat.encryption_method != ZIP_EM_NONE};
}

std::string ZipArchive::MethodName(std::size_t index) const {
    const std::optional<ZipMemberInfo> member = Member(index);
    if (!member) return {};
    // Only Deflate's name carries flag bits; the others save reading them.
    const bool deflate = member->method == ZIP_CM_DEFLATE || member->method == ZIP_CM_DEFLATE64;
    return zipfmt::MethodName(member->method, deflate ? GeneralPurposeFlags(index) : 0);
}

std::optional<std::size_t> ZipArchive::FindRootMember(std::string_view name) const {
    const std::size_t count = MemberCount();
    for (std::size_t i = 0; i < count; ++i) {
        const char* stored = zip_get_name(archive_, i, ZIP_FL_ENC_RAW);
        if (stored == nullptr) continue;
        if (IsRootMemberNamed(stored, name)) return i;
    }
    return std::nullopt;
}

ExtractOutcome ZipArchive::Decode(std::size_t index, std::vector<std::uint8_t>& bytes) const {
    bytes.clear();
    const std::optional<ZipMemberInfo> member = Member(index);
    if (!member) return ExtractOutcome::Corrupt;
    if (member->encrypted) return ExtractOutcome::Encrypted;
    if (member->size > MaxMemberSize) return ExtractOutcome::TooLarge;

    ExtractOutcome outcome = ExtractOutcome::UnsupportedMethod;
    switch (member->method) {
        case ZIP_CM_STORE:
        case ZIP_CM_DEFLATE:
        case ZIP_CM_BZIP2: outcome = ReadWithLibzip(index, *member, bytes); break;
        case ZIP_CM_SHRINK:
        case ZIP_CM_REDUCE_1:
        case ZIP_CM_REDUCE_2:
        case ZIP_CM_REDUCE_3:
        case ZIP_CM_REDUCE_4:
        case ZIP_CM_IMPLODE:
        case ZIP_CM_DEFLATE64:
        case ZIP_CM_LZMA: outcome = DecodeRaw(index, *member, bytes); break;
        default: break;
    }
    if (outcome == ExtractOutcome::Extracted &&
        (bytes.size() != member->size || Crc32(bytes) != member->crc)) {
        outcome = ExtractOutcome::Corrupt;
    }
    outcome = UnlessHostFailed(outcome);
    if (outcome != ExtractOutcome::Extracted) bytes.clear();
    return outcome;
}

ExtractOutcome ZipArchive::UnlessHostFailed(ExtractOutcome outcome) const {
    return hostError_ != 0 ? ExtractOutcome::ReadFailed : outcome;
}

ExtractOutcome ZipArchive::ReadWithLibzip(std::size_t index, const ZipMemberInfo& member,
                                          std::vector<std::uint8_t>& bytes) const {
    if (!zip_compression_method_supported(member.method, 0)) {
        return ExtractOutcome::UnsupportedMethod;
    }
    ZipFile file(zip_fopen_index(archive_, index, 0));
    if (!file) return ExtractOutcome::Corrupt;
    // One byte more than stated shows a member longer than its header says.
    bytes.resize(member.size + 1);
    const std::int64_t read = file.ReadInto(bytes);
    if (read < 0 || static_cast<std::uint64_t>(read) != member.size) return ExtractOutcome::Corrupt;
    bytes.resize(member.size);
    return ExtractOutcome::Extracted;
}

ExtractOutcome ZipArchive::DecodeRaw(std::size_t index, const ZipMemberInfo& member,
                                     std::vector<std::uint8_t>& bytes) const {
    if (member.compressedSize > MaxCompressedSize) return ExtractOutcome::TooLarge;
    ZipFile file(zip_fopen_index(archive_, index, ZIP_FL_COMPRESSED));
    if (!file) return ExtractOutcome::Corrupt;
    std::vector<std::uint8_t> raw(member.compressedSize);
    const std::int64_t read = file.ReadInto(raw);
    if (read < 0 || static_cast<std::uint64_t>(read) != member.compressedSize) {
        return ExtractOutcome::Corrupt;
    }
    const std::size_t size = member.size;
    DecodeResult result;
    switch (member.method) {
        case ZIP_CM_SHRINK: result = Unshrink(raw, size); break;
        case ZIP_CM_IMPLODE: {
            const std::uint16_t flags = GeneralPurposeFlags(index);
            result = Explode(raw, size, ExplodeOptions{(flags & 2) != 0, (flags & 4) != 0});
            break;
        }
        case ZIP_CM_DEFLATE64: result = Inflate64(raw, size); break;
        case ZIP_CM_LZMA: result = DecodeZipLzma(raw, size); break;
        default: result = Unreduce(raw, size, member.method - 1); break;
    }
    bytes = std::move(result.bytes);
    return OutcomeOf(result.error);
}

std::uint16_t ZipArchive::GeneralPurposeFlags(std::size_t index) const {
    // libzip reports the flag bits that concern the compression through an entry's source.
    zip_source_t* source = zip_source_zip(archive_, archive_, index, ZIP_FL_COMPRESSED, 0, -1);
    if (source == nullptr) return 0;
    zip_file_attributes_t attributes;
    zip_file_attributes_init(&attributes);
    std::uint16_t flags = 0;
    if (zip_source_get_file_attributes(source, &attributes) == 0 &&
        (attributes.valid & ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS) != 0) {
        flags = attributes.general_purpose_bit_flags & attributes.general_purpose_bit_mask;
    }
    zip_source_free(source);
    return flags;
}

}  // namespace zipfmt
