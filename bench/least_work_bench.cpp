// The least work a catalogue of a folder needs, as the measuring stick for the program:
//
//     least_work_bench SOURCE TARGET
//
// lists SOURCE once; for each entry, one stat for its size and date; for each .zip or .arj
// (any letter case) one open, one fstat and one read of the archive's end (a ZIP's end record and
// central directory sit there; an ARJ's main header sits at its start, which is read instead),
// then the description file made in TARGET, written and closed, opened again, read and closed,
// and deleted; and a line for every entry in TARGET/LISTING.TXT, written through one buffer. No
// archive is decoded: what the description file holds is the first bytes read. The listing is
// removed at the end, so that the target is left as it was. Prints the entries it listed.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// A page: the end record and central directory of a small archive, and more than most need.
constexpr std::size_t ReadSize = 4096;
constexpr std::size_t DescriptionSize = 200;

bool IsArchive(const std::string& name, const char* extension) {
    if (name.size() < 4) return false;
    return strcasecmp(name.c_str() + name.size() - 4, extension) == 0;
}

[[noreturn]] void Fail(const char* what, const std::string& name) {
    std::fprintf(stderr, "least_work_bench: %s %s: %s\n", what, name.c_str(), std::strerror(errno));
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: least_work_bench SOURCE TARGET\n", stderr);
        return 2;
    }
    const int source = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int target = ::open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (source < 0 || target < 0) Fail("cannot open", source < 0 ? argv[1] : argv[2]);

    std::vector<std::string> names;
    DIR* listing = ::fdopendir(::dup(source));
    if (listing == nullptr) Fail("cannot list", argv[1]);
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());

    const int listingFd = ::openat(target, "LISTING.TXT", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (listingFd < 0) Fail("cannot create", "LISTING.TXT");
    FILE* out = ::fdopen(listingFd, "w");
    static char outBuffer[65536];
    std::setvbuf(out, outBuffer, _IOFBF, sizeof outBuffer);

    std::array<char, ReadSize> bytes{};
    for (const std::string& name : names) {
        const bool zip = IsArchive(name, ".zip");
        const bool arj = IsArchive(name, ".arj");
        struct stat info {};
        std::size_t got = 0;
        if (zip || arj) {
            const int fd = ::openat(source, name.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) Fail("cannot open", name);
            if (::fstat(fd, &info) != 0) Fail("cannot stat", name);
            const off_t size = info.st_size;
            const off_t at = zip ? std::max<off_t>(0, size - static_cast<off_t>(ReadSize)) : 0;
            const ssize_t read = ::pread(fd, bytes.data(), bytes.size(), at);
            if (read < 0) Fail("cannot read", name);
            got = static_cast<std::size_t>(read);
            ::close(fd);

            const int made = ::openat(target, "FILE_ID.DIZ",
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (made < 0) Fail("cannot create", "FILE_ID.DIZ");
            const std::size_t description = std::min(got, DescriptionSize);
            if (::write(made, bytes.data(), description) != static_cast<ssize_t>(description))
                Fail("cannot write", "FILE_ID.DIZ");
            ::close(made);
            const int back = ::openat(target, "FILE_ID.DIZ", O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (back < 0) Fail("cannot open", "FILE_ID.DIZ");
            got = static_cast<std::size_t>(std::max<ssize_t>(0, ::read(back, bytes.data(), bytes.size())));
            ::close(back);
            if (::unlinkat(target, "FILE_ID.DIZ", 0) != 0) Fail("cannot delete", "FILE_ID.DIZ");
        } else if (::fstatat(source, name.c_str(), &info, 0) != 0) {
            Fail("cannot stat", name);
        }
        std::tm parts{};
        ::localtime_r(&info.st_mtime, &parts);
        std::fprintf(out, "%-12.12s %10lld %02d-%02d-%02d ", name.c_str(),
                     static_cast<long long>(info.st_size), parts.tm_mon + 1, parts.tm_mday,
                     parts.tm_year % 100);
        std::fwrite(bytes.data(), 1, std::min(got, DescriptionSize), out);
        std::fputs("\r\n", out);
    }
    if (std::fclose(out) != 0) Fail("cannot write", "LISTING.TXT");
    ::unlinkat(target, "LISTING.TXT", 0);
    std::printf("%zu\n", names.size());
    return 0;
}
