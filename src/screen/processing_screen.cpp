/*
 * Lays out the processing screen and updates its fields in place. ProcessingScreen draws panels,
 * labels and starting zeros over the banner; the other functions then overwrite single fields at
 * fixed positions without redrawing the rest. Nothing is cleared first, so each field relies on
 * padding or right alignment to cover its former text. The positions in the tables, the constants
 * and the calls therefore have to change together.
 */
#include "screen/processing_screen.h"

#include <string_view>

#include "platform/ascii_case.h"
#include "runtime/console_ops.h"
#include "runtime/file_table.h"
#include "runtime/run_state.h"
#include "screen/frame.h"
#include "screen/text_form.h"

namespace {

// The inner sizes leave out the border: left 2 and innerWidth 25 put the right border in column
// 28. The title column is absolute, so moving a panel means moving its title too.
struct Panel {
    int top, left, innerWidth, innerHeight;
    std::string_view title;
    int titleColumn;
};

constexpr Panel Panels[] = {
    {8, 2, 25, 3, " File Totals ", 9}, {8, 30, 47, 3, " Path Information ", 46},
    {13, 2, 25, 3, " Statistics ", 9}, {13, 30, 47, 3, " Processing ", 49},
    {18, 30, 47, 1, " Progress ", 50}, {18, 2, 25, 1, " Descriptions ", 8},
};

struct Label {
    int row, column;
    std::string_view text;
};

constexpr Label CyanLabels[] = {
    {9, 4, "Files to process :"},      {10, 4, "Number of ZIP's  :"},
    {11, 4, "Number of ARJ's  :"},     {9, 32, "Source path : "},
    {10, 32, "Target path : "},        {11, 32, "File List   :"},
    {14, 4, "Files Remaining  :"},     {15, 4, "ZIP's Processed  :    "},
    {16, 4, "ARJ's Processed  :    "},
};

// The last digit stands in column 26, which leaves column 27 for a number's trailing blank before
// the panel border in column 28.
constexpr int CountsEndColumn = 26;
constexpr int MissingEndColumn = 15;
constexpr int BarColumn = 35;
// Free below the panels: the completion's texts start in column 34 of this row and row 23.
constexpr int OtherArchivesRow = 21;

// A count whose last digit stands in column endColumn; as a number, a blank follows it.
void CountAt(int row, int endColumn, long count, bool asNumber) {
    std::string text = NumberText(count);
    MoveCursor(row, endColumn + 1 - static_cast<int>(text.size()));
    if (asNumber) text += ' ';
    WriteText(text);
}

void CountAsNumber(int row, long count) { CountAt(row, CountsEndColumn, count, true); }

void CountAsText(int row, int endColumn, long count) { CountAt(row, endColumn, count, false); }

void WriteAt(int row, int column, std::string_view text) {
    MoveCursor(row, column);
    WriteLine(text);
}

}  // namespace

void ShowScanNotice() {
    TitleBanner();
    SetColour(11, 0);
    MoveCursor(13, 25);
    WriteText("Analyzing And Sorting Files");
}

void ProcessingScreen() {
    SetColour(10, 1);
    SetPaletteEntry(0, 1);
    // The frames come before the titles because each title is written over its panel's top border.
    for (const Panel& p : Panels) DrawBoxAt(p.top, p.left, p.innerWidth, p.innerHeight);
    SetColour(0, 3);
    MoveCursor(25, 1);
    PadToColumn(40);
    // Blanks out the status text that the banner left in row 25.
    WriteText(std::string(40, ' '));
    SetColour(15, 3);
    for (const Panel& p : Panels) WriteAt(p.top, p.titleColumn, p.title);
    SetColour(15, 0);
    WriteAt(19, 32, "0%");
    WriteAt(19, 73, "100%");
    SetColour(11, 0);
    for (const Label& l : CyanLabels) WriteAt(l.row, l.column, l.text);
    SetColour(15, 0);
    WriteAt(16, 26, "0");
    WriteAt(15, 26, "0");
    WriteAt(14, 32, "File Name   :");
    WriteAt(15, 32, "File Size   :");
    WriteAt(16, 32, "Status      :");
    SetColour(11, 0);
    // This text has to precede the two zeros, since its inner blanks cover column 14.
    WriteAt(19, 4, "Missing:     Found:");
    SetColour(15, 0);
    WriteAt(19, 26, "0");
    // The first missing count ends in column 15, so its leading blank erases this zero.
    WriteAt(19, 14, "0");
    MoveCursor(19, BarColumn);
    WriteText(std::string(BarLength, '\xB0'));
}

void ShowPaths() {
    SetColour(15, 0);
    WriteAt(9, 46, UpperAscii(RunState.SourcePath));
    // The target is shown from TargetPrefix, not TargetPath, so the prefix must be set before this
    // call.
    WriteAt(10, 46, UpperAscii(RunState.TargetPrefix));
    WriteAt(11, 46, RunState.ListName);
}

void ShowScanCounts(int accepted, int zipEntries, int arjEntries) {
    SetColour(15, 0);
    CountAsNumber(9, accepted);
    CountAsNumber(10, zipEntries);
    CountAsNumber(11, arjEntries);
}

void ShowOtherArchivesLabel() {
    SetColour(11, 0);
    WriteAt(OtherArchivesRow, 4, "Other archives   :");
}

void ShowOtherArchives(int count) {
    SetColour(15, 0);
    CountAsNumber(OtherArchivesRow, count);
}

void ShowEntry(const std::string& fileName, const std::string& sizeText) {
    SetColour(15, 0);
    // The blanks remove the tail of the previous entry: a name may be up to eight characters
    // shorter than the last one, and a size text up to seven.
    WriteAt(14, 46, fileName + std::string(8, ' '));
    WriteAt(15, 46, sizeText + std::string(7, ' '));
}

void ShowWorking() {
    SetColour(10, 0);
    WriteAt(16, 46, "Working              ");
}

void ShowEntryTotals(int found, int remaining, int zipsProcessed, int arjsProcessed, int barCells,
                     int missing) {
    SetColour(15, 0);
    CountAsText(19, CountsEndColumn, found);
    CountAsNumber(14, remaining);
    CountAsText(15, CountsEndColumn, zipsProcessed);
    CountAsText(16, CountsEndColumn, arjsProcessed);
    SetColour(14, 0);
    // A negative count must not get past this test: converted to size_t it would become huge and
    // select the whole bar.
    if (barCells > 0) {
        MoveCursor(19, BarColumn);
        // The bar is rewritten from its first cell each time, so barCells is the total filled so
        // far, not an increase. A count beyond the text's length writes just the whole text.
        WriteText(std::string_view(RunState.ProgressBarText).substr(0, static_cast<std::size_t>(barCells)));
    }
    SetColour(15, 0);
    CountAsText(19, MissingEndColumn, missing);
}

void ShowFinished() {
    SetColour(11, 0);
    WriteAt(16, 46, "Finished!            ");
    SetColour(31, 0);
    WriteAt(21, 34, "FINISHED!");
}
