// A directory listing counts as whole only when it ends as DIR ends a listing it wrote in full.
#include "catalog/dir_output.h"

#include <gtest/gtest.h>

namespace {

TEST(DirOutput, WholeOnlyWithTheClosingLines) {
    struct Case {
        std::string lineBefore, lastLine;
        bool whole;
    };
    const Case cases[] = {
        {"        2 file(s)         13,579 bytes", "                       91,234,304 bytes free",
         true},
        // Other spacing, and blanks after the words.
        {" 2 file(s) 13,579 bytes", "91,234,304 bytes free  ", true},
        {"", "File not found", true},
        {"", "File not found ", true},
        // Cut short: within the free-space line, before it, within the totals, among the entries.
        {"        2 file(s)         13,579 bytes", "                       91,234,304 bytes fr",
         false},
        {"        2 file(s)         13,579 bytes", "                       91,234,304", false},
        {"GAME1    ZIP        12,345 03-15-95  10:23a", "        2 file(s)         13,579 bytes",
         false},
        {"GAME1    ZIP        12,345 03-15-95  10:23a",
         "README               1,234 01-01-95  12:00p", false},
        {"GAME1    ZIP        12,345 03-15-95  10:23a", "READ", false},
        {"", "", false},
        // What DIR prints when it fails is no listing either.
        {"", "Invalid drive specification", false},
        {"        2 file(s)", "                       91,234,304 bytes free", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EndsCompleteDirOutput(c.lineBefore, c.lastLine), c.whole)
            << "[" << c.lineBefore << "] [" << c.lastLine << "]";
    }
}

}  // namespace
