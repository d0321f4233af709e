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

// What every pass shares and a restart keeps: the program's start does not change while it runs.
struct ProgramStartFields {
    std::string CommandTail;  // everything after the program's name
    // The directory the first pass started in. A later pass would otherwise find the source
    // directory there whenever a failed validation had entered it on the start drive, and the
    // run would end far from where the user began.
    std::string FirstStartDirectory;
    // TAVORIN_NAMES=host: the listing's entry lines name files by their host names, for
    // importers that look files up by their real names. The screens keep the DOS names.
    bool ListHostNames = false;
    // TAVORIN_LINE_ENDS=lf: a lone line feed in a description ends its line as a carriage return
    // does, for descriptions written on Linux, whose further lines would otherwise start in the
    // listing's first column and read as entries to an importer.
    bool LineFeedEndsDescriptionLine = false;
    // TAVORIN_UPDATE=1 (tavorin catalog --update): a file the older listing lists with the same
    // name, size and date keeps its entry's description as it stands there, hand edits and all,
    // and its archive is not opened.
    bool KeepUnchangedEntries = false;
    // TAVORIN_LAYOUT: the layout the listing is written in, by its name in the table of
    // layouts; "standard" is the one every listing had before layouts.
    std::string ListingLayout = "standard";
    // TAVORIN_ENCODING=utf-8: the listing is written in UTF-8 instead of code page 437.
    bool ListingInUtf8 = false;
    // TAVORIN_FORMATS=all: an entry is an archive when its content says so (LZH, ARC, ZOO, RAR,
    // 7z, CAB, tar, self-extractors too), whatever its name, and DESC.SDI stands in for a
    // missing FILE_ID.DIZ. Without it only .ZIP and .ARJ entries are archives, by name.
    bool AllFormats = false;
};

extern ProgramStartFields ProgramStart;

// Every field, the file table and the cataloguing counts and flags back to their values at
// program start.
void ResetRunState();
// Closes all files, resets the run state and begins the run sequence again. Abandons everything
// in progress; never returns.
[[noreturn]] void Restart();
