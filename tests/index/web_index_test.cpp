#include "index/web_index.h"

#include <gtest/gtest.h>

#include "index/text_forms.h"
#include "index_test_data.h"

namespace {

TEST(WebIndex, RelativePathsAndUrls) {
    EXPECT_EQ(RelativePath("/srv/www/index", "/srv/files/games"), "../../files/games");
    EXPECT_EQ(RelativePath("/srv/files", "/srv/files/games"), "games");
    EXPECT_EQ(RelativePath("/srv/files", "/srv/files"), ".");
    EXPECT_EQ(UrlPath("../a b/\"x\"#?.zip"), "../a%20b/%22x%22%23%3F.zip");
}

TEST(WebIndex, HostileNamesAndDescriptionsAreText) {
    ScratchDir scratch;
    CatalogStore store((scratch / "catalog.db").string());
    CatalogueFolder(store, store.StartRun(), scratch / "files" / "area",
                    {{"<script>alert(1)</script>\".zip", "x",
                      {"<img src=x onerror=alert(2)> & 'quotes' \x01\x1b"}},
                     {"plain.zip", "y", {"\xC9\xCD\xBB caf\x82"}}});
    std::filesystem::create_directories(scratch / "web");
    const WebIndexTotals totals = WriteWebIndex(store, (scratch / "web").string(), RealFiles());
    EXPECT_EQ(totals.folders, 1);
    EXPECT_EQ(totals.entries, 2);

    const std::string index = ReadFileText(scratch / "web" / "index.html");
    EXPECT_NE(index.find("<a href=\"folder-1.html\">area</a>"), std::string::npos) << index;
    const std::string page = ReadFileText(scratch / "web" / "folder-1.html");
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;&quot;.zip</a>"), std::string::npos)
        << page;
    EXPECT_NE(page.find("href=\"../files/area/%3Cscript%3Ealert%281%29%3C/script%3E%22.zip\""),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("&lt;img src=x onerror=alert(2)&gt; &amp; &#39;quotes&#39; ☺←</pre>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<pre class=\"desc\">╔═╗ café</pre>"), std::string::npos) << page;

    // The word index is a script call with JSON in it: no "<" at all, so no markup either.
    const std::string words = ReadFileText(scratch / "web" / "words.js");
    EXPECT_EQ(words.rfind("tavorinWords(", 0), 0u);
    EXPECT_EQ(words.find('<'), std::string::npos) << words;
    EXPECT_NE(words.find("\"caf\xC3\xA9\""), std::string::npos) << words;
}

}  // namespace
