#include "screen/text_form.h"

#include "runtime/console_ops.h"

// Written digit by digit into place: the processing screen shows several counts an entry.
std::string NumberText(long count) {
    char text[24];
    char* const end = text + sizeof text;
    char* digits = end;
    unsigned long rest = count < 0 ? 0UL - static_cast<unsigned long>(count)
                                   : static_cast<unsigned long>(count);
    do {
        *--digits = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    *--digits = count < 0 ? '-' : ' ';
    return std::string(digits, end);
}

int CentreColumn(int k, int textLength) {
    // Twice the value is a whole number; an odd one lies halfway and goes to the even neighbour.
    const int twice = 2 * k - textLength;
    if (twice % 2 == 0) return twice / 2;
    const int below = (twice - 1) / 2;  // twice - 1 is even, so this division is exact
    return below % 2 == 0 ? below : below + 1;
}

void WriteNumber(long count) { WriteText(NumberText(count) + " "); }
