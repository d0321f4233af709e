/*
 * Builds a small catalogue of two folders in a scratch database and compares the printed results
 * of the word search and the duplicates report with exact text. The fixture is made anew for each
 * test, so the tests share no rows. Its two folders overlap on purpose: one pair of files has
 * equal contents, another pair equal descriptions, and one entry carries markup and control
 * characters. Output is captured through a FILE, in plain, marked or JSON style.
 */
#include "index/catalog_search.h"

#include <gtest/gtest.h>

#include "index/catalog_duplicates.h"
#include "index_test_data.h"

namespace {

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected lines give file times as UTC, so the zone is fixed before anything is
        // printed; tzset makes the change take effect.
        setenv("TZ", "UTC", 1);
        tzset();
        CatalogueFolder(store_, run_, scratch_ / "games",
                        {{"doom.zip", "doom bytes", {"\xC9\xCD\xCD\xBB", "Doom: demons on Mars", "\xC8\xCD\xCD\xBC"}},
                         {"caf\xC3\xA9.zip", "cafe bytes", {"Le caf\x82 des d\x82mons"}},
                         {"quake.zip", "quake bytes", {"Not a demon in sight? Quake."}}});
        // DOOM.ZIP repeats the bytes of doom.zip under another description, while doom-repack.zip
        // repeats its description over other bytes. The duplicates test needs both kinds.
        CatalogueFolder(store_, run_, scratch_ / "mirror",
                        {{"DOOM.ZIP", "doom bytes", {"Something else"}},
                         {"doom-repack.zip", "other bytes", {"\xC9\xCD\xCD\xBB", "Doom: demons on Mars", "\xC8\xCD\xCD\xBC"}},
                         {"<script>alert(1)</script>\x1b]0;x\x07.zip", "hostile",
                          {"\"quoted\" 'single' <b>bold</b> \x1b[2J"}}});
    }

    std::string Search(const std::vector<std::string>& words, ResultStyle style) {
        return Printed([&](std::FILE* out) { PrintSearch(store_, words, style, out); });
    }

    // The order of these members matters: the database lies inside the scratch folder, and the run
    // number comes from the open store. They are destroyed in reverse, so the store closes before
    // its folder goes.
    ScratchDir scratch_;
    CatalogStore store_{(scratch_ / "catalog.db").string()};
    std::int64_t run_ = store_.StartRun();
};

TEST_F(SearchTest, EveryWordMustMatchAndTheMatchingLinesAreShown) {
    const std::string games = (scratch_ / "games").string();
    // DOOM.ZIP in the mirror has no "mars" and is left out. Of the three description lines only
    // the one with the words is printed, without its frame.
    EXPECT_EQ(Search({"mars", "doom"}, ResultStyle::Plain),
              games + "/doom.zip  10  1995-05-09 06:13\n    Doom: demons on Mars\n" +
                  (scratch_ / "mirror").string() +
                  "/doom-repack.zip  11  1995-05-09 06:13\n    Doom: demons on Mars\n");
    // Accents are not needed to find a word, and the code page's letters come out as UTF-8.
    EXPECT_EQ(Search({"cafe"}, ResultStyle::Plain),
              games + "/café.zip  10  1995-05-09 06:13\n    Le café des démons\n");
    EXPECT_EQ(Search({"café"}, ResultStyle::Plain), Search({"cafe"}, ResultStyle::Plain));
    EXPECT_EQ(Search({"nothing-like-it"}, ResultStyle::Plain), "");
}

TEST_F(SearchTest, ANameMatchRanksAboveADescriptionMatch) {
    const std::string found = Search({"doom"}, ResultStyle::Plain);
    EXPECT_LT(found.find("DOOM.ZIP"), found.find("doom-repack.zip")) << found;
    EXPECT_LT(found.find("doom.zip"), found.find("doom-repack.zip")) << found;
    // The star makes a prefix: dem* finds "demon" in the description of quake.zip.
    EXPECT_EQ(Search({"dem*"}, ResultStyle::Plain).find("quake.zip") != std::string::npos, true);
}

TEST_F(SearchTest, OnATerminalTheWordsAreMarked) {
    // The escape codes switch reverse video on and off around the word as it is written in the
    // description, not as it was typed.
    EXPECT_NE(Search({"mars"}, ResultStyle::Marked).find("    Doom: demons on \x1b[7mMars\x1b[27m\n"),
              std::string::npos);
}

TEST_F(SearchTest, QueryOperatorsInTheWordsAreJustText) {
    // Were OR an operator, the doom and quake entries would be found; as a plain word it is in
    // none of them.
    EXPECT_EQ(Search({"doom", "OR", "quake"}, ResultStyle::Plain), "");
    EXPECT_EQ(Search({"\"", "NEAR(", "*"}, ResultStyle::Plain), "");
    // Each word is put in quotes, with a quote inside it doubled. A star at the end stays outside
    // the quotes, where it still means a prefix.
    EXPECT_EQ(SearchQuery({"a\"b", "pre*"}), "\"a\"\"b\" \"pre\"*");
}

TEST_F(SearchTest, HostileNamesAndDescriptionsAreEscaped) {
    const std::string text = Search({"quoted"}, ResultStyle::Plain);
    EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
    EXPECT_NE(text.find("<script>alert(1)</script>\\e]0;x\\x07.zip"), std::string::npos) << text;
    // The description's control bytes are the screen's glyphs (ESC is a left arrow).
    EXPECT_NE(text.find("\"quoted\" 'single' <b>bold</b> ←[2J"), std::string::npos) << text;

    const std::string json = Search({"quoted"}, ResultStyle::Json);
    // In JSON the opening angle bracket is escaped as well as the control characters, so no tag
    // can start if the text is put in a page; the closing one stays.
    EXPECT_NE(json.find("\"name\":\"\\u003cscript>alert(1)\\u003c/script>\\u001b]0;x\\u0007.zip\""),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"lines\":[\"\\\"quoted\\\" 'single' \\u003cb>bold\\u003c/b> ←[2J\"]"),
              std::string::npos)
        << json;
    EXPECT_EQ(json.back(), '\n');
    // A result is one line of JSON, so line breaks inside a value must never be written raw.
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 1);
}

TEST_F(SearchTest, DuplicatesByContentsAndByDescription) {
    const std::string games = (scratch_ / "games").string();
    const std::string mirror = (scratch_ / "mirror").string();
    const std::string text =
        Printed([&](std::FILE* out) { PrintDuplicates(store_, ResultStyle::Plain, out); });
    // The cost leaves one file out: two copies of 10 bytes waste 10. For a shared description it
    // is the largest that is left out, so of 10 and 11 bytes 10 remain. The heading shows just the
    // first line of the description, here the top of its frame.
    EXPECT_EQ(text,
              "Same file, 2 copies of 10 bytes (10 bytes in the copies), SHA-256 "
              "a81294c12e0e61d3:\n"
              "    " + games + "/doom.zip  10  1995-05-09 06:13\n"
              "    " + mirror + "/DOOM.ZIP  10  1995-05-09 06:13\n"
              "Same description, 2 archives (10 bytes besides the largest): ╔══╗\n"
              "    " + games + "/doom.zip  10  1995-05-09 06:13\n"
              "    " + mirror + "/doom-repack.zip  11  1995-05-09 06:13\n"
              "Files held more than once: 1 (10 bytes in the copies); descriptions carried by "
              "different archives: 1\n");
    const std::string json =
        Printed([&](std::FILE* out) { PrintDuplicates(store_, ResultStyle::Json, out); });
    EXPECT_NE(json.find("{\"kind\":\"same-file\",\"sha256\":\"a81294c12e0e61d3"), std::string::npos);
    EXPECT_NE(json.find("{\"kind\":\"same-description\",\"description\":\"╔══╗\\nDoom: demons on "
                        "Mars\\n╚══╝\",\"copies_cost\":10,"),
              std::string::npos)
        << json;
    // One line for each of the two groups; the closing totals of the plain text are not part of
    // the JSON.
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 2);
}

}  // namespace
