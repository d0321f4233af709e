// Which member ExtractZipMember takes, and which members it refuses to decode, on archives
// built for the purpose.
#include <gtest/gtest.h>
#include <string>

#include "platform/archive/archive_engine.h"
#include "zip_builder.h"
#include "zip_test_support.h"

namespace {

using namespace ziptest;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct Result {
    ExtractOutcome outcome;
    Bytes bytes;
};

Result Extract(const std::vector<BuiltMember>& members, const std::string& wanted = "FILE_ID.DIZ") {
    ScratchDir dir;
    WriteFileBytes(dir / "TEST.ZIP", BuildZip(members));
    const auto target = dir / "FILE_ID.DIZ";
    const ExtractOutcome outcome = ExtractZipMember(RealFiles(), dir / "TEST.ZIP", wanted, target);
    Result result{outcome, {}};
    if (outcome == ExtractOutcome::Extracted) result.bytes = ReadFileBytes(target);
    return result;
}

TEST(ZipNames, OnlyRootMembersMatch) {
    struct Case {
        const char* what;
        std::vector<BuiltMember> members;
        ExtractOutcome outcome;
        const char* text;
    };
    const Case cases[] = {
        {"any letter case",
         {StoredMember("File_Id.Diz", Text("mixed"))},
         ExtractOutcome::Extracted,
         "mixed"},
        {"a folder with '/'",
         {StoredMember("SUB/FILE_ID.DIZ", Text("sub"))},
         ExtractOutcome::NoSuchMember,
         ""},
        // DOS archivers that wrote paths with backslashes still put the file in a folder.
        {"a folder with '\\'",
         {StoredMember("SUB\\FILE_ID.DIZ", Text("sub"))},
         ExtractOutcome::NoSuchMember,
         ""},
        {"a folder named like the member",
         {StoredMember("FILE_ID.DIZ/", {})},
         ExtractOutcome::NoSuchMember,
         ""},
        {"a longer name",
         {StoredMember("FILE_ID.DIZ.BAK", Text("bak"))},
         ExtractOutcome::NoSuchMember,
         ""},
        {"the first of two root matches",
         {StoredMember("SUB/FILE_ID.DIZ", Text("sub")), StoredMember("file_id.diz", Text("first")),
          StoredMember("FILE_ID.DIZ", Text("second"))},
         ExtractOutcome::Extracted,
         "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result result = Extract(c.members);
        EXPECT_EQ(OutcomeText(result.outcome), OutcomeText(c.outcome));
        EXPECT_EQ(result.bytes, Text(c.text));
    }
}

TEST(ZipNames, RefusedMembers) {
    const Bytes text = Text("description");
    BuiltMember crcWrong = StoredMember("FILE_ID.DIZ", text);
    crcWrong.crc ^= 1;
    BuiltMember traditional = StoredMember("FILE_ID.DIZ", text);
    traditional.flags = 0x0001;
    BuiltMember strong = StoredMember("FILE_ID.DIZ", text);
    strong.flags = 0x0041;  // bit 6: strong encryption
    BuiltMember unknownMethod = StoredMember("FILE_ID.DIZ", text);
    unknownMethod.method = 7;  // reserved for tokenizing, never written
    BuiltMember badShrink = StoredMember("FILE_ID.DIZ", text);
    badShrink.method = 1;  // the text is no Shrink stream
    struct Case {
        const char* what;
        BuiltMember member;
        ExtractOutcome outcome;
    };
    const Case cases[] = {
        {"CRC mismatch", crcWrong, ExtractOutcome::Corrupt},
        {"traditional encryption", traditional, ExtractOutcome::Encrypted},
        {"strong encryption", strong, ExtractOutcome::Encrypted},
        {"unknown method", unknownMethod, ExtractOutcome::UnsupportedMethod},
        {"bad compressed data", badShrink, ExtractOutcome::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OutcomeText(Extract({c.member}).outcome), OutcomeText(c.outcome));
    }
}

TEST(ZipNames, AesEncryptedMemberIsRefused) {
    if (!HaveTool("7zz")) GTEST_SKIP() << "7zz not installed";
    ScratchDir dir;
    WriteFileBytes(dir / "FILE_ID.DIZ", Text("secret description\r\n"));
    ASSERT_EQ(RunTool({"7zz", "a", "-tzip", "-mem=AES256", "-phexagrid", "AES.ZIP", "FILE_ID.DIZ"},
                      dir.Path()),
              0);
    std::filesystem::remove(dir / "FILE_ID.DIZ");
    EXPECT_EQ(OutcomeText(ExtractZipMember(RealFiles(), dir / "AES.ZIP", "FILE_ID.DIZ",
                                           dir / "FILE_ID.DIZ")),
              OutcomeText(ExtractOutcome::Encrypted));
    EXPECT_FALSE(std::filesystem::exists(dir / "FILE_ID.DIZ"));
}

}  // namespace
