// How counts and centred texts are placed on the screen.
#pragma once

#include <string>

// A count as text: the place of the sign (a blank), then the decimal digits.
std::string NumberText(long count);
// A count written as a number at the cursor: its NumberText and one blank more.
void WriteNumber(long count);

// The column at which a text of length textLength stands centred about k: k - textLength / 2,
// rounded to the nearest whole number, halves to the even one. May be below 1 for long texts.
int CentreColumn(int k, int textLength);
