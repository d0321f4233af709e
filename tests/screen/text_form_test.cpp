/*
 * Checks the arithmetic that centres a text and the form in which numbers are written, first as
 * plain strings and then as cells on a model console.
 */
#include "screen/text_form.h"

#include <gtest/gtest.h>

#include "runtime/console_ops.h"
#include "support/model_console.h"

namespace {

TEST(TextForm, CentreColumnRoundsHalvesToEven) {
    struct Case {
        int k, length, column;
    };
    // The column is k less half the length, with a half going to the even neighbour: 31 and 5 give
    // 28.5, so 28, but 31 and 3 give 29.5, so 30. Long texts can reach 0 or below, and the result
    // is not clamped.
    const Case cases[] = {
        {31, 5, 28},  {31, 3, 30}, {40, 29, 26}, {31, 12, 25}, {23, 5, 20}, {31, 0, 31},
        {29, 17, 20}, {23, 45, 0}, {23, 47, 0},  {23, 49, -2}, {31, 61, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentreColumn(c.k, c.length), c.column) << "K=" << c.k << " L=" << c.length;
}

TEST(TextForm, NumberTextHasTheSignPlaceAndANumberOneBlankMore) {
    EXPECT_EQ(NumberText(7), " 7");
    EXPECT_EQ(NumberText(0), " 0");
    EXPECT_EQ(NumberText(9999999), " 9999999");
    EXPECT_EQ(NumberText(-12), "-12");
    // The smallest 64-bit value is formed by a subtraction because its digits without the sign do
    // not fit a signed literal.
    EXPECT_EQ(NumberText(-9223372036854775807L - 1), "-9223372036854775808");

    ModelConsole con;
    MoveCursor(9, 25);
    WriteNumber(7);  // right-aligned: its digit in column 26, the trailing blank in 27
    EXPECT_EQ(con.Text(9, 25, 3), " 7 ");
    EXPECT_EQ(con.Model().CursorColumn(), 28);
    MoveCursor(9, 24);
    WriteNumber(10);
    MoveCursor(9, 25);
    WriteNumber(9);  // the leading blank covers the digit the longer value left
    EXPECT_EQ(con.Text(9, 24, 4), "  9 ");
}

TEST(TextForm, NumberObeysTheTextFitRuleWithItsTrailingBlank) {
    ModelConsole con;
    MoveCursor(3, 78);
    WriteNumber(12);  // " 12 " needs four cells, three are left
    EXPECT_EQ(con.Text(4, 1, 4), " 12 ");
}

}  // namespace
