/*
 * Checks how DOS 8.3 names are made from host names and how a typed name is matched back to its
 * entry. Names go through a whole directory table, since the number in an alias depends on the
 * other names beside it. The expectations cover single names first, then numbering and clashes,
 * then independence from listing order, and last the precedence of matches, where a search without
 * a table must agree for queries that hold no tilde.
 */
#include "platform/dos/short_name.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/dos/dos_directory.h"

namespace {

// Gives the DOS names in the order of the argument, not of the table, so a test can pair them by
// index. The lookup result is used unchecked: each host name passed in must be found in the table
// built from it.
std::vector<std::string> DosNames(const std::vector<std::string>& hostNames) {
    const DosDirectory table(hostNames);
    std::vector<std::string> names;
    for (const auto& hostName : hostNames) names.push_back(table.FindHostName(hostName)->dosName);
    return names;
}

TEST(ShortName, OneNameAloneInItsDirectory) {
    const struct {
        std::string host;
        std::string dos;
    } cases[] = {
        {"game1.zip", "GAME1.ZIP"},
        {"README", "README"},
        {"$(x).txt", "$(X).TXT"},  // shell characters that DOS allows stay
        {"{a}~!@#.%&'", "{A}~!@#.%&'"},
        {"My Long Name v2.zip", "MYLONG~1.ZIP"},
        {".profile", "PROFIL~1"},
        {"a.b.c.txt", "ABC~1.TXT"},
        {"index.html", "INDEX~1.HTM"},
        {"a;b.txt", "A_B~1.TXT"},
        {"caf\xC3\xA9.zip", "CAF__~1.ZIP"},  // each UTF-8 byte becomes "_"
        {"Read Me.txt", "README~1.TXT"},
        {"GAME1.", "GAME1~1"},
        {"toolongname", "TOOLON~1"},
        {"archive.tar.gz", "ARCHIV~1.GZ"},
        {". .", "~1"},
        {"con.zip", "CON~1.ZIP"},  // a device name would make the file unreachable
        {"LPT1", "LPT1~1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DosNames({c.host}).front(), c.dos) << "host name: " << c.host;
        EXPECT_TRUE(IsValidShortName(c.dos)) << c.dos;
    }
}

// The stem gives up a letter when the number gains a digit, keeping it within eight characters:
// LONGNA~9 for longname108.txt, then LONGN~10 for longname109.txt.
TEST(ShortName, AliasesAreNumberedInByteOrderAndCutWhenTheNumberGrows) {
    std::vector<std::string> hosts;
    for (int i = 11; i >= 0; --i) hosts.push_back("longname" + std::to_string(100 + i) + ".txt");
    const auto names = DosNames(hosts);
    // hosts run backwards, so names[11] is the first in byte order.
    EXPECT_EQ(names[11], "LONGNA~1.TXT");
    EXPECT_EQ(names[3], "LONGNA~9.TXT");
    EXPECT_EQ(names[2], "LONGN~10.TXT");
    EXPECT_EQ(names[0], "LONGN~12.TXT");
}

// GAME.ZIP and GAME~1.ZIP are valid as they stand and keep their names, whatever their place in
// the list. The other two share the stem GAME and start at the free number 2; "Game.zip" sorts
// before "game.zip" in byte order, so it gets 2 and the other 3.
TEST(ShortName, CaseClashesAndExistingTildeNamesTakeTheNextFreeNumber) {
    EXPECT_EQ(DosNames({"game.zip", "Game.zip", "GAME~1.ZIP", "GAME.ZIP"}),
              (std::vector<std::string>{"GAME~3.ZIP", "GAME~2.ZIP", "GAME~1.ZIP", "GAME.ZIP"}));
}

TEST(ShortName, TableIsTheSameWhateverOrderTheHostListsIn) {
    std::vector<std::string> hosts = {"b long.txt", "a long.txt", "A LONG.TXT", "c", "C"};
    const auto forward = DosDirectory(hosts).Entries();
    std::reverse(hosts.begin(), hosts.end());
    const auto backward = DosDirectory(hosts).Entries();
    ASSERT_EQ(forward.size(), backward.size());
    // Compared position by position, so the order of the entries has to match too, not just the
    // names.
    for (std::size_t i = 0; i < forward.size(); ++i) {
        EXPECT_EQ(forward[i].hostName, backward[i].hostName);
        EXPECT_EQ(forward[i].dosName, backward[i].dosName);
    }
}

TEST(ShortName, LookupPrefersExactHostNameThenDosNameThenHostNameIgnoringCase) {
    const std::vector<std::string> hosts = {"readme.txt", "README.TXT", "My Long Name.zip", "ab~1",
                                            "a b"};
    const DosDirectory table(hosts);
    const struct {
        std::string query;
        std::string host;  // empty: no match
    } cases[] = {
        {"readme.txt", "readme.txt"},    // exact host name beats the DOS name README.TXT
        {"Readme.Txt", "README.TXT"},    // DOS name, ignoring case
        {"readme~1.txt", "readme.txt"},  // alias
        {"my long name.ZIP", "My Long Name.zip"},
        {"MYLONG~1.ZIP", "My Long Name.zip"},
        {"AB~1", "ab~1"},  // a valid host name keeps its own name
        {"AB~2", "a b"},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        const DosDirectoryEntry* found = table.Find(c.query);
        EXPECT_EQ(found ? found->hostName : "", c.host) << "query: " << c.query;
        // An alias number exists only relative to a table, so queries with a tilde are left out of
        // the search that works on the bare list. That search returns an index into hosts,
        // negative when nothing matches.
        if (c.query.find('~') == std::string::npos) {
            const long index = FindWithoutTable(hosts, c.query);
            EXPECT_EQ(index < 0 ? "" : hosts[static_cast<std::size_t>(index)], c.host)
                << "query without a table: " << c.query;
        }
    }
}

}  // namespace
