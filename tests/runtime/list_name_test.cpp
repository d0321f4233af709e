// The list names a run can use: one DOS name that meets none of the files the run makes in the
// target, and whose backup name is another such name.
#include "runtime/list_name.h"

#include <gtest/gtest.h>

namespace {

TEST(ListName, NamesThatWorkAreTaken) {
    for (const char* name : {"FILES.BBS", "files.bbs", "ALLFILES.TXT", "FILES", "LISTING", "FILES.",
                             "A.B", "ABC", "ab.cd", "{1$_}.!#~", "LIS\x82.TXT", "DIRTEMP1.TXT",
                             // one or two characters: the listing writer's own refusal
                             "A", "AB"}) {
        EXPECT_EQ(ListNameRefusal(name), "") << name;
    }
}

TEST(ListName, NamesTheRunCannotUseAreRefusedWithTheReason) {
    const std::string notOneName =
        "A list name is one DOS name: up to 8 characters, a dot, up to 3.";
    struct Case {
        const char* name;
        std::string refusal;
    };
    const Case cases[] = {
        {"my list", notOneName},
        {"FILES.BBS ", notOneName},
        {"abcdefghijk", notOneName},
        {"a.b.c", notOneName},
        {"..\\X.TXT", notOneName},
        {"C:X", notOneName},
        {"A*B", notOneName},
        {"A+B.TXT", notOneName},
        {".BBS", notOneName},
        {"nul", "NUL is a device, not a file."},
        {"PRN.TXT", "PRN.TXT is a device, not a file."},
        {"com1", "COM1 is a device, not a file."},
        {"dirtemp", "DIRTEMP is a file the program makes there itself."},
        {"DIRTEMP.", "DIRTEMP. is a file the program makes there itself."},
        {"FILE_ID.DIZ", "FILE_ID.DIZ is a file the program makes there itself."},
        {"file_id.old", "FILE_ID.OLD is a file the program makes there itself."},
        {"FILES.OLD", "The older list would be kept as FILES.OLD, its own name."},
        {"GOLD", "The older list would be kept as GOLD, its own name."},
        {"FILE_ID.TXT", "The older list would be kept as FILE_ID.OLD, a file the program makes."},
        {"ABCDEFG.X", "The older list would be kept as ABCDEFOLD, no DOS name."},
        {"ABCDEFGH.", "The older list would be kept as ABCDEFOLD, no DOS name."},
    };
    for (const Case& c : cases) EXPECT_EQ(ListNameRefusal(c.name), c.refusal) << c.name;
}

}  // namespace
