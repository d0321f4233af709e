#include "platform/shell/command_words.h"

#include <gtest/gtest.h>

#include "platform/shell/command_table.h"

namespace {

struct SplitCase {
    std::string text;
    std::vector<std::string> words;
    std::optional<std::string> target;
    bool append = false;
};

TEST(SplitCommandText, WordsAndRedirection) {
    const std::vector<SplitCase> cases = {
        {"dir /a:-d /on C:\\DOWNLOADS > C:\\LISTS\\dirtemp",
         {"dir", "/a:-d", "/on", "C:\\DOWNLOADS"},
         "C:\\LISTS\\dirtemp"},
        {"pkunzip C:\\DL\\GAME1.ZIP FILE_ID.DIZ C:\\LISTS >nul ",
         {"pkunzip", "C:\\DL\\GAME1.ZIP", "FILE_ID.DIZ", "C:\\LISTS"},
         "nul"},
        {"type C:\\LISTS\\FILES.BBS > prn", {"type", "C:\\LISTS\\FILES.BBS"}, "prn"},
        {"type a>b", {"type", "a"}, "b"},
        {"type a>>b", {"type", "a"}, "b", true},
        {"type a >> b", {"type", "a"}, "b", true},
        {">out dir x", {"dir", "x"}, "out"},
        {"type a > b > c", {"type", "a"}, "c"},  // the last redirection wins
        {"  DIR\t  x  ", {"DIR", "x"}, std::nullopt},
        {"dir/a:-d/on x", {"dir", "/a:-d/on", "x"}, std::nullopt},
        {"type $(touch;x) `y`", {"type", "$(touch;x)", "`y`"}, std::nullopt},
        {"dir >", {"dir"}, ""},
        {"", {}, std::nullopt},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE("text [" + c.text + "]");
        const CommandWords split = SplitCommandText(c.text);
        EXPECT_EQ(split.words, c.words);
        ASSERT_EQ(split.output.has_value(), c.target.has_value());
        if (c.target) {
            EXPECT_EQ(split.output->target, *c.target);
            EXPECT_EQ(split.output->append, c.append);
        }
    }
}

TEST(FindCommand, NamesInAnyCaseAndProgramsWithOrWithoutExtension) {
    for (const char* name : {"dir", "DIR", "If", "move", "TYPE", "pkunzip", "PKUNZIP.EXE", "arj",
                             "Arj.Exe", "list.com", "LIST", "C:\\TOOLS\\PKUNZIP.COM"}) {
        EXPECT_NE(FindCommand(name), nullptr) << name;
    }
    for (const char* name : {"dir.com", "del", "list.bat", "pkzip", "C:\\DIR", ".COM"}) {
        EXPECT_EQ(FindCommand(name), nullptr) << name;
    }
}

TEST(SplitAtBlanks, HostCommandWords) {
    EXPECT_EQ(SplitAtBlanks(" dd  of=x\tstatus=none "),
              (std::vector<std::string>{"dd", "of=x", "status=none"}));
    EXPECT_TRUE(SplitAtBlanks("   ").empty());
}

}  // namespace
