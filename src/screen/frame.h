// The double-line frame and the title panel every screen starts from.
#pragma once

// Draws the frame given by RunState's BoxRow, BoxColumn, BoxInnerWidth and BoxInnerHeight in
// the current colours, blanking its inside.
void DrawBox();
// Sets the four frame fields, then DrawBox.
void DrawBoxAt(int top, int left, int innerWidth, int innerHeight);
// Clears the screen, draws the title panel on rows 1 to 5 and the status row 25.
void TitleBanner();
