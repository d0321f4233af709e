#include "platform/console/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A compiled entry with the given string offsets (numbers of 16 or 32 bits).
std::vector<std::uint8_t> Entry(std::uint16_t magic, std::vector<std::uint16_t> strings,
                                int booleans = 3, int numbers = 2) {
    const std::string names = "test|a test terminal";
    std::vector<std::uint8_t> bytes;
    auto add16 = [&bytes](std::uint16_t value) {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    add16(magic);
    add16(static_cast<std::uint16_t>(names.size() + 1));
    add16(static_cast<std::uint16_t>(booleans));
    add16(static_cast<std::uint16_t>(numbers));
    add16(static_cast<std::uint16_t>(strings.size()));
    add16(4);  // the string table
    bytes.insert(bytes.end(), names.begin(), names.end());
    bytes.push_back(0);
    for (int i = 0; i < booleans; ++i) bytes.push_back(1);
    if (bytes.size() % 2 != 0) bytes.push_back(0);
    const int numberBytes = magic == 01036 ? 4 : 2;
    for (int i = 0; i < numbers * numberBytes; ++i) bytes.push_back(0x50);
    for (std::uint16_t offset : strings) add16(offset);
    bytes.insert(bytes.end(), {'a', 0, 'b', 0});
    return bytes;
}

std::vector<std::uint16_t> Strings(std::uint16_t cup) {
    std::vector<std::uint16_t> strings(20, 0xFFFF);
    strings[10] = cup;
    return strings;
}

TEST(TerminalCapabilities, CursorAddressInCompiledEntries) {
    for (std::uint16_t magic : {std::uint16_t{0432}, std::uint16_t{01036}}) {
        EXPECT_EQ(TerminfoHasCursorAddress(Entry(magic, Strings(0))), true) << magic;
        EXPECT_EQ(TerminfoHasCursorAddress(Entry(magic, Strings(0xFFFF))), false) << "absent";
        EXPECT_EQ(TerminfoHasCursorAddress(Entry(magic, Strings(0xFFFE))), false) << "cancelled";
        EXPECT_EQ(TerminfoHasCursorAddress(Entry(magic, Strings(2), 4)), true) << "even booleans";
        EXPECT_EQ(TerminfoHasCursorAddress(Entry(magic, std::vector<std::uint16_t>(5, 0))), false)
            << "too few strings to have it";
    }
    std::vector<std::uint8_t> cut = Entry(0432, Strings(0));
    cut.resize(40);
    EXPECT_EQ(TerminfoHasCursorAddress(cut), std::nullopt);
    EXPECT_EQ(TerminfoHasCursorAddress(Entry(0x1234, Strings(0))), std::nullopt) << "not terminfo";
    EXPECT_EQ(TerminfoHasCursorAddress({}), std::nullopt);
}

TEST(TerminalCapabilities, FoldersInTheirOrder) {
    const std::vector<std::string> folders =
        TerminfoFolders({"/t", "/home/u", "/a::/b"});
    const std::vector<std::string> expected = {
        "/t",                  "/home/u/.terminfo",   "/a",
        "/etc/terminfo",       "/lib/terminfo",       "/usr/share/terminfo",
        "/usr/lib/terminfo",   "/b"};
    EXPECT_EQ(folders, expected);
}

TEST(TerminalCapabilities, DumbAndNamesOutsideTheFolders) {
    EXPECT_EQ(TerminalAddressesCursor("dumb", {"/nowhere", "", ""}), false);
    for (const char* name : {"", "../x/xterm", ".hidden", "a/b"})
        EXPECT_EQ(TerminalAddressesCursor(name, {"/nowhere", "", ""}), std::nullopt) << name;
}

}  // namespace
