// Path validation keeps each path it entered in its DOS form, whatever the user typed to reach
// it; a path that cannot be entered, or a list name the run cannot use, reaches the path error
// handler and changes nothing.
#include "runtime/path_validation.h"

#include <gtest/gtest.h>

#include "runtime/error_dispatch.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "support/scratch_drives.h"

namespace {

struct PathErrorRan {};
void RecordPathError() { throw PathErrorRan{}; }

class Validation : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRunState();
        SetHandlerBody(Handler::PathError, RecordPathError);
        drives.MakeDirectory("caf\xc3\xa9/my dir");  // "café", as the host names it in UTF-8
        drives.MakeDirectory("Lists");
        drives.MakeDirectory("DL/DL");
        drives.MakeDirectory("long name", 'D');
        RunState.StartDirectory = "C:\\";
    }
    void TearDown() override {
        SetHandlerBody(Handler::PathError, nullptr);
        ResetRunState();
    }
    ScratchDrives drives;
};

TEST_F(Validation, EachPathIsKeptInItsDosForm) {
    struct Case {
        std::string source, target, canonicalSource, canonicalTarget;
    };
    const Case cases[] = {
        // The alias of a host name with bytes above 127, a host name with a blank, another case.
        {"c:\\caf__~1\\my dir", "d:\\LONG NAME", "C:\\CAF__~1\\MYDIR~1", "D:\\LONGNA~1"},
        {"C:\\lists", "C:\\", "C:\\LISTS", "C:\\"},
        {"d:\\", "C:\\CAF__~1\\..\\Lists\\.", "D:\\", "C:\\LISTS"},
        // Relative to the drive's current directory: the target is taken inside the source.
        {"C:DL", "C:DL", "C:\\DL", "C:\\DL\\DL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " " + c.target);
        drives.ChangeTo("C:\\");
        drives.ChangeTo("D:\\");
        RunState.SourcePath = c.source;
        RunState.TargetPath = c.target;
        ValidatePaths();
        EXPECT_EQ(RunState.SourcePath, c.canonicalSource);
        EXPECT_EQ(RunState.TargetPath, c.canonicalTarget);
        EXPECT_EQ(drives.CurrentDirectory(), "") << "the start drive is back at its start";
    }
}

TEST_F(Validation, APathThatCannotBeEnteredRunsThePathErrorHandler) {
    RunState.SourcePath = "C:\\my dir";
    RunState.TargetPath = "C:\\Lists";
    EXPECT_THROW(ValidatePaths(), PathErrorRan);
    EXPECT_EQ(RunState.SourcePath, "C:\\my dir") << "a path that failed is left as typed";
}

TEST_F(Validation, AListNameTheRunCannotUseRunsThePathErrorHandlerFirst) {
    RunState.SourcePath = "C:\\Lists";
    RunState.TargetPath = "C:\\Lists";
    RunState.ListName = "MY LIST";
    EXPECT_THROW(ValidatePaths(), PathErrorRan);
    EXPECT_EQ(drives.CurrentDirectory(), "") << "no directory was entered";
    EXPECT_EQ(RunState.SourcePath, "C:\\Lists");
    RunState.ListName = "FILES.BBS";
    ValidatePaths();
    EXPECT_EQ(RunState.TargetPath, "C:\\LISTS");
}

}  // namespace
