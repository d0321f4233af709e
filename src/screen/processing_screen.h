// The screen the user watches while the catalogue is built: the title panel, six framed panels
// and the fields the cataloguing updates in place.
#pragma once

#include <string>

// "Analyzing And Sorting Files" on the banner screen, while the directory is listed.
void ShowScanNotice();
// The static layout; the caller draws TitleBanner just before.
void ProcessingScreen();
void ShowPaths();
void ShowScanCounts(int accepted, int zipEntries, int arjEntries);
// TAVORIN_FORMATS=all: the row of the archives found by content and not named .ZIP or .ARJ,
// below the Descriptions panel, laid out as the scan counts are.
void ShowOtherArchivesLabel();
void ShowOtherArchives(int count);
void ShowEntry(const std::string& fileName, const std::string& sizeText);
void ShowWorking();
void ShowEntryTotals(int found, int remaining, int zipsProcessed, int arjsProcessed, int barCells,
                     int missing);
void ShowFinished();
