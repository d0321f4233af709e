#include "screen/text_form.h"

#include "runtime/console_ops.h"

std::string NumberText(long count) {
    if (count < 0) return "-" + std::to_string(-count);
    return " " + std::to_string(count);
}

int CentreColumn(int k, int textLength) {
    // Twice the value is a whole number; an odd one lies halfway and goes to the even neighbour.
    const int twice = 2 * k - textLength;
    if (twice % 2 == 0) return twice / 2;
    const int below = (twice - 1) / 2;  // twice - 1 is even, so this division is exact
    return below % 2 == 0 ? below : below + 1;
}

void WriteNumber(long count) { WriteText(NumberText(count) + " "); }
