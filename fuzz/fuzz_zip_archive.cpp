// Fuzzes a whole ZIP archive: the input is written to a file, FILE_ID.DIZ is extracted from it,
// and then every member is decoded, so that the container and every decoder behind it are
// reached. The scratch folder is made once per process and removed at its end.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/archive/archive_engine.h"
#include "platform/archive/zip/zip_archive.h"
#include "platform/posix/posix_file_system.h"

namespace {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-zip-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

constexpr std::size_t MaxMembersDecoded = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder folder;
    if (folder.path().empty()) return 0;
    const std::filesystem::path archive = folder.path() / "INPUT.ZIP";
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    static PosixFileSystem files;
    const std::filesystem::path target = folder.path() / "FILE_ID.DIZ";
    if (ExtractZipMember(files, archive, "FILE_ID.DIZ", target) == ExtractOutcome::Extracted) {
        std::filesystem::remove(target);
    }
    // As every format's setting reads it: a self-extractor's offsets corrected where they are off.
    const zipfmt::ZipArchive zip(files, archive, true);
    if (zip.OpenOutcome() == ExtractOutcome::Extracted) {
        std::vector<std::uint8_t> bytes;
        const std::size_t count = std::min(zip.MemberCount(), MaxMembersDecoded);
        for (std::size_t i = 0; i < count; ++i) zip.Decode(i, bytes);
    }
    return 0;
}
