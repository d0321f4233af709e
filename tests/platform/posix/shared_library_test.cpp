#include "platform/posix/shared_library.h"

#include <gtest/gtest.h>


TEST(SharedLibrary, AFunctionOfALibraryOpenedOnFirstUseIsCalled) {
    SharedLibrary math("libm.so.6", "libc6");
    EXPECT_EQ(math.Open(), "");
    const auto squareRoot = LibraryFunction<double(double)>(math, "sqrt");
    EXPECT_EQ(squareRoot(6.25), 2.5);
}

TEST(SharedLibrary, AMissingLibraryNamesItsPackage) {
    SharedLibrary missing("libtavorin-absent.so.7", "libtavorin-absent7");
    const std::string error = missing.Open();
    EXPECT_NE(error.find("libtavorin-absent.so.7 cannot be loaded ("), std::string::npos) << error;
    EXPECT_TRUE(error.ends_with("): install the package libtavorin-absent7")) << error;
    EXPECT_EQ(missing.Open(), error);  // asked again, the same answer
}

// A call that cannot be made ends the program with the line, never with a crash.
TEST(SharedLibraryDeathTest, ACallThatCannotBeMadeEndsTheProgramSaying) {
    EXPECT_EXIT(
        {
            SharedLibrary missing("libtavorin-absent.so.7", "libtavorin-absent7");
            missing.Function("absent_open");
        },
        testing::ExitedWithCode(1), "cannot be loaded .*install the package libtavorin-absent7");
    EXPECT_EXIT(
        {
            SharedLibrary math("libm.so.6", "libc6");
            math.Function("tavorin_absent_function");
        },
        testing::ExitedWithCode(1), "libm.so.6 has no function tavorin_absent_function");
}
