// The one global record of a run, with the start values every pass and every restart begin from.
#pragma once

#include <cstdint>
#include <string>

enum class Handler { None, PathError, DiskError, MissingDescription };

struct RunStateFields {
    std::string StartDirectory;
    std::string SourcePath;
    std::string TargetPath;
    std::string TargetPrefix;
    std::string ListName;
    int ArchivesOnly = 0;
    int IncludeHeader = 1;
    std::string ProgressBarText;
    std::string BlankLine;
    std::int16_t BoxRow = 0;
    std::int16_t BoxColumn = 0;
    std::int16_t BoxInnerWidth = 0;
    std::int16_t BoxInnerHeight = 0;
    Handler ArmedHandler = Handler::None;
    int HandlerRunning = 0;
};

extern RunStateFields RunState;

// Every field, the file table and the cataloguing counts back to their values at program start.
void ResetRunState();
