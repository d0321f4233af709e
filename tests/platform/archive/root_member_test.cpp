// The one rule both formats use to take a member by name.
#include "platform/archive/root_member.h"

#include <gtest/gtest.h>

namespace {

TEST(RootMember, WholeRootNameIgnoringAsciiCaseOnly) {
    struct Case {
        const char* stored;
        bool taken;
    };
    const Case cases[] = {
        {"FILE_ID.DIZ", true},       {"file_id.Diz", true},   {"SUB/FILE_ID.DIZ", false},
        {"SUB\\FILE_ID.DIZ", false}, {"FILE_ID.DIZ/", false},  // a folder named like the member
        {"FILE_ID.DI", false},       {"FILE_ID.DIZ ", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(IsRootMemberNamed(c.stored, "FILE_ID.DIZ"), c.taken);
    }
    // Code page 437 letters keep their case: 0x82 and 0x90 are the small and the capital e acute.
    EXPECT_TRUE(IsRootMemberNamed("CAF\x82.TXT", "caf\x82.txt"));
    EXPECT_FALSE(IsRootMemberNamed("CAF\x90.TXT", "caf\x82.txt"));
}

}  // namespace
