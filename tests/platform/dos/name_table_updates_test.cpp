// A table kept up to date, change by change or by a new reading, gives every entry the DOS name
// a table built afresh from the same host names gives it.
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/dos_directory.h"

namespace {

// Names chosen to collide: case variants, long names sharing the first six characters of their
// alias, valid names with "~" that aliases must pass over, device names, names without a base.
const std::vector<std::string> kNames = {
    "a.zip",
    "A.ZIP",
    "A.zip",
    "b",
    "B",
    "file_id.diz",
    "FILE_ID.DIZ",
    "dirtemp",
    "FILES.BBS",
    "files.bbs",
    "long name 1.zip",
    "long name 2.zip",
    "Long Name 3.zip",
    "longna~1.zip",
    "LONGNA~2.ZIP",
    "LONGNA~3.ZIP",
    "longname.zip",
    "longnamex.zip",
    "longnamey.zip",
    "con.zip",
    "nul",
    ".profile",
    "a b",
    "AB~1",
    "ab~2",
    "game.zip",
    "Game.zip",
    "GAME~1.ZIP",
    "GAME.ZIP",
    "readme",
    "README",
    "read me.txt",
    "README~1.TXT",
    "x.tar.gz",
    "X~1.GZ",
};

std::string Describe(const DosDirectory& table) {
    std::ostringstream text;
    for (const auto& entry : table.Entries()) {
        text << entry.hostName << " = " << entry.dosName << (entry.isSymlink ? " (link)" : "")
             << "\n";
    }
    return text.str();
}

std::vector<HostDirectoryEntry> ListingOf(const std::set<std::string>& names,
                                          const std::set<std::string>& links) {
    std::vector<HostDirectoryEntry> listing;
    for (const auto& name : names) listing.push_back({name, links.count(name) > 0});
    return listing;
}

TEST(NameTableUpdates, NotedChangesGiveTheTableBuiltAfresh) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        std::set<std::string> names;
        std::set<std::string> links;
        DosDirectory kept(std::vector<std::string>{});
        std::string steps;
        for (int step = 0; step < 150; ++step) {
            const std::string& name = kNames[random() % kNames.size()];
            const std::string& other = kNames[random() % kNames.size()];
            if (!names.count(name)) {
                const bool link = random() % 8 == 0;
                steps += "+" + name + (link ? "@" : "") + " ";
                kept.Insert(name, link);
                names.insert(name);
                if (link) links.insert(name);
            } else if (names.count(other) || random() % 2) {
                steps += "-" + name + " ";
                kept.Remove(name);
                names.erase(name);
                links.erase(name);
            } else {
                steps.append(name).append(">").append(other).append(" ");
                const bool link = links.count(name) > 0;
                kept.Remove(name);
                kept.Insert(other, link);
                names.erase(name);
                names.insert(other);
                links.erase(name);
                if (link) links.insert(other);
            }
            const DosDirectory fresh(ListingOf(names, links));
            ASSERT_EQ(Describe(kept), Describe(fresh)) << "seed " << seed << ": " << steps;
            for (const auto& entry : fresh.Entries()) {
                // Every way of finding an entry finds it in the kept table too.
                ASSERT_EQ(kept.Find(entry.dosName)->hostName, fresh.Find(entry.dosName)->hostName);
                ASSERT_EQ(kept.FindIgnoringCase(entry.hostName)->hostName,
                          fresh.FindIgnoringCase(entry.hostName)->hostName);
            }
        }
    }
}

TEST(NameTableUpdates, ANewReadingGivesTheTableBuiltAfresh) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        std::set<std::string> names;
        DosDirectory kept(std::vector<std::string>{});
        for (int step = 0; step < 60; ++step) {
            // A few names come or go between readings, sometimes many.
            const int changes = random() % 5 == 0 ? 30 : 1 + static_cast<int>(random() % 3);
            for (int i = 0; i < changes; ++i) {
                const std::string& name = kNames[random() % kNames.size()];
                if (!names.erase(name)) names.insert(name);
            }
            kept.Update(ListingOf(names, {}));
            const DosDirectory fresh(ListingOf(names, {}));
            ASSERT_EQ(Describe(kept), Describe(fresh)) << "seed " << seed << " step " << step;
        }
    }
}

TEST(NameTableUpdates, ThousandsOfNamesComeAndGoWithoutRenumbering) {
    // The names a catalogue makes and removes in a folder of many long names.
    std::vector<std::string> hosts;
    for (int i = 0; i < 3000; ++i)
        hosts.push_back("long archive name " + std::to_string(i) + ".zip");
    DosDirectory kept(hosts);
    const std::string before = Describe(kept);
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(kept.TryInsert("FILE_ID.DIZ", false));
        ASSERT_TRUE(kept.TryInsert("dirtemp", false));
        ASSERT_TRUE(kept.TryRemove("FILE_ID.DIZ"));
        ASSERT_TRUE(kept.TryRemove("dirtemp"));
    }
    EXPECT_EQ(Describe(kept), before);
    // A long name or a case clash is never made in place: it could take another's alias.
    EXPECT_FALSE(kept.TryInsert("long archive name.zip", false));
    EXPECT_TRUE(kept.TryInsert("FILES.BBS", false));
    EXPECT_FALSE(kept.TryInsert("files.bbs", false));
    EXPECT_FALSE(kept.TryRemove("long archive name 7.zip"));
    EXPECT_EQ(kept.Size(), 3001u);
}

}  // namespace
