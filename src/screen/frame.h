// The double-line frame and the title panel every screen starts from.
#pragma once

#include <string_view>

inline constexpr std::string_view ProductTitle = "TAVORIN-LEXA v3.0";
inline constexpr std::string_view ProductSubtitle = "File Cataloging System and .DIZ Extractor";
inline constexpr std::string_view CreditLine = "Written for BBS sysops";        // 22 characters
inline constexpr std::string_view StatusText = "Catalogues ZIP and ARJ files.";  // 29 characters

// Draws the frame given by RunState's BoxRow, BoxColumn, BoxInnerWidth and BoxInnerHeight in
// the current colours, blanking its inside.
void DrawBox();
// Sets the four frame fields, then DrawBox.
void DrawBoxAt(int top, int left, int innerWidth, int innerHeight);
// Clears the screen, draws the title panel on rows 1 to 5 and the status row 25.
void TitleBanner();
