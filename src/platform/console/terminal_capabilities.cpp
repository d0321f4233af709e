#include "platform/console/terminal_capabilities.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>


namespace {

constexpr std::uint16_t LegacyMagic = 0432;  // numbers of 16 bits
constexpr std::uint16_t WideMagic = 01036;   // numbers of 32 bits
constexpr std::size_t CursorAddressIndex = 10;  // cup, the eleventh string capability
constexpr std::size_t HeaderBytes = 12;
constexpr std::size_t LargestEntry = 1 << 16;  // compiled entries are a few KiB at most

std::uint16_t ShortAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// A name that stays one file name inside a terminfo folder.
bool PlainName(std::string_view term) {
    return !term.empty() && term.front() != '.' && term.find('/') == std::string_view::npos &&
           term.find('\0') == std::string_view::npos && term.size() < 256;
}

std::optional<std::vector<std::uint8_t>> ReadEntry(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct Closed {
        int fd;
        ~Closed() { ::close(fd); }
    } file{fd};
    std::vector<std::uint8_t> bytes(LargestEntry);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.fd, bytes.data() + filled, bytes.size() - filled);
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace

std::optional<bool> TerminfoHasCursorAddress(std::span<const std::uint8_t> entry) {
    if (entry.size() < HeaderBytes) return std::nullopt;
    const std::uint16_t magic = ShortAt(entry, 0);
    if (magic != LegacyMagic && magic != WideMagic) return std::nullopt;
    const std::size_t numberBytes = magic == WideMagic ? 4 : 2;
    const std::size_t namesBytes = ShortAt(entry, 2);
    const std::size_t booleans = ShortAt(entry, 4);
    const std::size_t numbers = ShortAt(entry, 6);
    const std::size_t strings = ShortAt(entry, 8);
    // The numbers start on an even offset.
    std::size_t offset = HeaderBytes + namesBytes + booleans;
    offset += offset % 2;
    offset += numbers * numberBytes;
    if (strings <= CursorAddressIndex) return false;
    const std::size_t at = offset + CursorAddressIndex * 2;
    if (at + 2 > entry.size()) return std::nullopt;
    // 0xFFFF: absent; 0xFFFE: cancelled.
    return ShortAt(entry, at) < 0xFFFE;
}

std::vector<std::string> TerminfoFolders(const TerminfoPlaces& places) {
    static constexpr std::array<const char*, 4> System = {"/etc/terminfo", "/lib/terminfo",
                                                          "/usr/share/terminfo",
                                                          "/usr/lib/terminfo"};
    std::vector<std::string> folders;
    if (!places.Terminfo.empty()) folders.push_back(places.Terminfo);
    if (!places.Home.empty()) folders.push_back(places.Home + "/.terminfo");
    std::string_view dirs = places.TerminfoDirs;
    while (!places.TerminfoDirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string_view folder = dirs.substr(0, colon);
        if (folder.empty()) {
            folders.insert(folders.end(), System.begin(), System.end());
        } else {
            folders.emplace_back(folder);
        }
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    if (places.TerminfoDirs.empty()) folders.insert(folders.end(), System.begin(), System.end());
    return folders;
}

std::optional<bool> TerminalAddressesCursor(std::string_view term, const TerminfoPlaces& places) {
    if (term == "dumb") return false;
    if (!PlainName(term)) return std::nullopt;
    static constexpr char Hex[] = "0123456789abcdef";
    const auto first = static_cast<unsigned char>(term.front());
    const std::string letter(1, term.front());
    const std::string hex = {Hex[first >> 4], Hex[first & 15]};  // the layout of some systems
    for (const std::string& folder : TerminfoFolders(places)) {
        for (const std::string& sub : {letter, hex}) {
            const auto entry = ReadEntry(folder + "/" + sub + "/" + std::string(term));
            if (!entry) continue;
            return TerminfoHasCursorAddress(*entry);
        }
    }
    return std::nullopt;
}
