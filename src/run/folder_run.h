// One folder catalogued as the dialogue would have it, without the screen: the host folders are
// mapped to drives, the run state filled as the dialogue fills it, and the catalogue procedures
// run on a console that is never shown and has no keys.
#pragma once

#include <string>

#include "runtime/run_report.h"

class HostFileSystem;

// The answers of one folder's run. The folders are absolute host paths.
struct FolderAnswers {
    std::string Source;
    std::string Target;
    std::string ListName;
    bool ArchivesOnly = false;
    bool IncludeHeader = true;
};

struct FolderResult {
    RunReport Report;
    int Entries = 0;  // listed
    int Found = 0;    // with a description
    int Missing = 0;  // without one
    int Kept = 0;     // --update: entries whose description the older listing gave
    bool Ran = true;  // false for a folder that could not be started (its reason says why)
};

// How far a folder's run is: the entries finished of the total.
struct FolderProgress {
    int Done = 0;
    int Total = 0;
    int Found = 0;
    int Missing = 0;
    bool operator==(const FolderProgress&) const = default;
};

// Told how far the run is each time its screen would be shown, and when it ends.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void Progressed(const FolderProgress& progress) = 0;
    virtual void Finished() {}
};

// The drives the folders are mapped to: the source's root, and the target's when it is another
// folder. A one-letter root keeps every path short, as the backup commands need.
inline constexpr char SourceDrive = 'D';
inline constexpr char TargetDrive = 'E';

// Runs the folder in this process, reaching the host through files; the settings have been
// read. The progress goes to progress, when there is one.
FolderResult CatalogueFolder(const FolderAnswers& answers, ProgressSink* progress,
                             HostFileSystem& files);
