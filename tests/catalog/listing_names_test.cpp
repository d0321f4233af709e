// Host names on the entry lines: what an importer can be given, and the DOS name where it cannot.
#include "catalog/listing_names.h"

#include <fstream>
#include <gtest/gtest.h>

#include "runtime/run_state.h"
#include "support/scratch_drives.h"

namespace {

TEST(ListingFormOfHostName, CarriedAsCodePageTextOrNotAtAll) {
    struct Case {
        std::string host;
        std::optional<std::string> listed;
    };
    const Case cases[] = {
        {"nodiz.zip", "nodiz.zip"},
        {"README", "README"},
        {"My Long Name.zip", "\"My Long Name.zip\""},
        {" lead", "\" lead\""},
        {"caf\xC3\xA9.txt", "caf\x82.txt"},  // é is 130 in the code page
        {"stra\xC3\x9F"
         "e",
         "stra\xE1"
         "e"},  // the sharp s reads back as itself
        {"\xCE\xB2"
         "eta",
         std::nullopt},                       // Greek beta shares its byte: not itself
        {"snow\xE2\x98\x83", std::nullopt},   // no snowman in the code page
        {"heart\xE2\x99\xA5", std::nullopt},  // one the code page shows as control code 3
        {"bell\a.txt", std::nullopt},
        {"tab\tname", std::nullopt},
        {"del\x7F", std::nullopt},
        {"latin1\xE9.txt", std::nullopt},  // not UTF-8
        {"cut\xC3", std::nullopt},
        {"say \"hi\".txt", std::nullopt},
        {"quote\".txt", std::nullopt},
        {"no\xC2\xA0"
         "break",
         "\"no\xFF"
         "break\""},  // the no-break blank is quoted too
        {std::string(LongestListedName, 'x'), std::string(LongestListedName, 'x')},
        {std::string(LongestListedName + 1, 'x'), std::nullopt},
        {std::string(LongestListedName - 2, ' '),
         "\"" + std::string(LongestListedName - 2, ' ') + "\""},
        {std::string(LongestListedName - 1, ' '), std::nullopt},  // too long with its quotes
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListingFormOfHostName(c.host), c.listed) << "host name: " << c.host;
}

TEST(HostListedName, TheHostNameBehindTheDosNameOrTheDosName) {
    ScratchDrives drives;
    drives.MakeDirectory("dl");
    for (const char* name :
         {"nodiz.zip", "README", "My Long Name.zip", "GAME1.ZIP", "snow\xE2\x98\x83.txt"})
        std::ofstream(drives.Host(std::string("dl/") + name)) << "x";
    ResetRunState();
    RunState.SourcePath = "C:\\DL";
    struct Case {
        std::string dosName, listed;
    };
    const Case cases[] = {
        {"NODIZ.ZIP", "nodiz.zip"},
        {"README.   ", "README"},
        {"MYLONG~1.ZIP", "\"My Long Name.zip\""},
        {"GAME1.ZIP", "GAME1.ZIP"},
        {"SNOW__~1.TXT", "SNOW__~1.TXT"},  // no listing form: the DOS name
        {"GONE.ZIP", "GONE.ZIP"},          // vanished since the scan: the DOS name
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostListedName(c.dosName), c.listed) << "DOS name: " << c.dosName;
    RunState.SourcePath = "C:\\";
    std::ofstream(drives.Host("lower.txt")) << "x";
    EXPECT_EQ(HostListedName("LOWER.TXT"), "lower.txt") << "a source at the root";
}

}  // namespace
