#include "catalog/listing_writer.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "catalog/kept_entries.h"
#include "catalog/listing_encoding.h"
#include "catalog/listing_layout.h"
#include "catalog/listing_names.h"
#include "catalog/older_listing_folder.h"
#include "platform/archive/archive_engine.h"
#include "platform/dos/errno_mapping.h"
#include "runtime/command_runner.h"
#include "runtime/dos_calls.h"
#include "runtime/dos_services.h"
#include "runtime/error_dispatch.h"
#include "runtime/file_table.h"
#include "runtime/host_lookups.h"
#include "runtime/list_name.h"
#include "runtime/run_file.h"
#include "runtime/product_texts.h"
#include "runtime/run_report.h"
#include "runtime/run_state.h"

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::size_t SizeEndColumn = 22;
constexpr std::size_t LongestDosName = 12;
constexpr std::size_t ContinuationIndent = 33;

// The listing of the run in hand: its layout and character set, and the entry in hand for a
// layout that writes an entry whole.
struct ListingOutput {
    const ListingLayout* layout = &StandardLayout();
    bool utf8 = false;
    LayoutEntry entry;
    int number = 0;  // the entry in hand's number in the file table
};

ListingOutput& Output() {
    static ListingOutput output;
    return output;
}

void WriteListing(std::string_view bytes) {
    if (Output().utf8)
        WriteToFile(FileNumber::Listing, ListingUtf8(bytes));
    else
        WriteToFile(FileNumber::Listing, bytes);
}

void WriteListingLine(const std::string& text) { WriteListing(text + std::string(LineEnd)); }

// A description line is written once per line of every description: it is put together in one
// buffer kept from line to line, and goes to the listing in one write, as any line does.
void WriteIndentedLine(std::size_t indent, const std::string& text) {
    static std::string line;
    line.assign(indent, ' ');
    line += text;
    line += LineEnd;
    WriteListing(line);
}

// An importer that keeps only so much of a description keeps what fits of one cut after a whole
// line, where one written whole would be cut in a line or refused.
void CutToLimit(const ListingLayout& layout, LayoutEntry& entry, int number,
                std::size_t (*encodedSize)(std::string_view text)) {
    const std::size_t kept = LinesWithinLimit(layout, entry, encodedSize);
    if (kept == entry.lines.size()) return;
    std::string dosName = FileTable[number].FileName;
    while (dosName.ends_with(' ')) dosName.pop_back();
    const std::string dosPath = RunState.SourcePath + "\\" + dosName;
    ReportNotice({dosPath, HostPathOf(dosPath).value_or(std::string{}),
                  "description cut after " + std::to_string(kept) + " of " +
                      std::to_string(entry.lines.size()) + " lines",
                  "the " + std::string(layout.name) + " layout's importer keeps no more"});
    entry.lines.resize(kept);
}

std::string HeaderDate() {
    const LocalDateTime date = Today();
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
    return text;
}

void WriteHeader() {
    const std::string rule(79, '=');
    WriteListingLine("             File Listing created " + HeaderDate() + " by " +
                     std::string(ProductTitle));
    WriteListingLine(std::string(26, ' ') + std::string(CreditLine));
    WriteListingLine(rule);
    WriteListingLine(" File Name      Bytes    Date              Description");
    WriteListingLine(rule);
}

// The move reports nothing back, and on a shared directory it can fail (a sticky folder where
// the older file is another user's, a backup name taken by a directory). A file of the name
// still there, in any letter case, would be emptied or taken for the run's own: the run ends
// under the disk error handler instead, before anything is created.
void EnsureMovedAside(const std::string& dosPath) {
    if (EntryExists(dosPath))
        RaiseFailure({ErrorCode::PathFileAccessError, "Name", dosPath, "cannot move aside", {},
                      "still there after the move"});
}

// Before anything is moved, each older file must be one that its move can take whole to its
// backup name; otherwise the run ends under the disk error handler with every file where it was.
// - On a disk that tells letter cases apart, FILES.BBS and files.bbs are two older files for one
//   backup name: the move takes one, and the next run would move the other over its backup.
// - A directory under the backup name would take the older file in under its own name, where it
//   no longer bears the backup name and where, in a shared folder, the directory's owner may
//   delete it or put a symlink in its place; a symlink, FIFO or device there the move refuses.
// "FILES.BBS and files.bbs both present", in byte order.
std::string BothPresent(std::vector<std::string> names) {
    std::ranges::sort(names);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text + (names.size() == 2 ? " both present" : " all present");
}

void EnsureUnambiguous(const std::string& name) {
    const std::vector<std::string> variants = NameCaseVariants(RunState.TargetPath, name);
    if (variants.size() > 1)
        RaiseFailure({ErrorCode::PathFileAccessError, "Name", RunState.TargetPrefix + name,
                      "cannot move aside", {}, BothPresent(variants)});
}

// backupPath: the DOS path the older file is moved to.
void EnsureBackupIsFile(const std::string& name, const std::string& backupPath) {
    const std::string& prefix = RunState.TargetPrefix;
    if (EntryExists(prefix + name) && HeldByOtherThanFile(backupPath))
        RaiseFailure({ErrorCode::PathFileAccessError, "Name", prefix + name, "cannot move aside",
                      {}, backupPath + " is not a file"});
}

void EnsureMovable(const std::string& name, const std::string& backup) {
    EnsureUnambiguous(name);
    EnsureBackupIsFile(name, RunState.TargetPrefix + backup);
}

// Where the older listing goes: beside the new one, but for a layout that keeps it apart when
// the listing goes into the folder it lists (empty: beside).
std::string OlderListingFolder(const ListingLayout& layout) {
    if (layout.olderListingFolder.empty() ||
        !SameHostDirectory(RunState.SourcePath, RunState.TargetPath))
        return {};
    return RunState.TargetPrefix + std::string(layout.olderListingFolder);
}

// The older listing into the layout's folder, made only when there is one to move. The command
// names the folder's file without "if exist", as the folder's own name makes it longer.
void MoveListingInto(const std::string& folder, const std::string& list,
                     const std::string& backup) {
    const std::string& prefix = RunState.TargetPrefix;
    EnsureUnambiguous(list);
    EnsureMovable("file_id.diz", "file_id.old");
    if (!EntryExists(prefix + list)) return;
    HoldOlderListingFolder(folder);
    const std::string backupPath = folder + "\\" + backup;
    EnsureBackupIsFile(list, backupPath);
    CommandRunner("move /y " + prefix + list + " " + backupPath + " >nul");
}

// A description file that a run before this one made and could not remove (the disk refused even
// that) carries RunFileMark: it is that run's, not the user's older description, and goes rather
// than take the place of the user's file_id.old. One of another user's runs is theirs to keep.
void RemoveLeftDescription() {
    const std::string description = RunState.TargetPrefix + "file_id.diz";
    const std::optional<std::string> host = HostPathOf(description);
    if (!host) return;
    const HostResult<HostStat> found = TheDos().Files().Lstat(*host);
    if (!found.Ok()) RaiseError(ErrorFromErrno(found.error, ErrnoSubject::File), "Dir$");
    if (RunningUsersFile(found.value) && (found.value.permissions & RunFileMark) != 0)
        DeleteFile(description);
}

}  // namespace

std::string BackupName(const std::string& listName) {
    if (listName.size() < 3)
        RaiseFailure({ErrorCode::IllegalFunctionCall, "Left$", RunState.TargetPrefix + listName,
                      "has no backup name", {}, "a list name of fewer than 3 characters"});
    return ListBackupName(listName);
}

std::string EntryLineStart(const std::string& fileName, const std::string& sizeText,
                           const std::string& dateText) {
    // A DOS name (at most 12 characters, the size at most 9) leaves at least one blank before the
    // size. A longer host name is followed by one blank: only its own line's columns move.
    const std::size_t used = fileName.size() + sizeText.size();
    const bool keepsColumns = fileName.size() <= LongestDosName && used < SizeEndColumn;
    const std::size_t blanks = keepsColumns ? SizeEndColumn - used : 1;
    return fileName + std::string(blanks, ' ') + sizeText + dateText;
}

void OpenListing() {
    const std::string& prefix = RunState.TargetPrefix;
    const std::string& list = RunState.ListName;
    const std::string backup = BackupName(list);
    RemoveLeftDescription();
    ListingOutput& output = Output();
    const ListingLayout* layout = FindListingLayout(ProgramStart.ListingLayout);
    output.layout = layout ? layout : &StandardLayout();
    output.utf8 = ProgramStart.ListingInUtf8;
    ReadKeptEntries();
    if (const std::string folder = OlderListingFolder(*output.layout); !folder.empty()) {
        MoveListingInto(folder, list, backup);
    } else {
        EnsureMovable(list, backup);
        EnsureMovable("file_id.diz", "file_id.old");
        CommandRunner("if exist " + prefix + list + " move /y " + prefix + list + " " + prefix +
                      backup + " >nul");
    }
    EnsureMovedAside(prefix + list);
    CommandRunner("if exist " + prefix + "file_id.diz move /y " + prefix + "file_id.diz " + prefix +
                  "file_id.old >nul");
    EnsureMovedAside(prefix + "file_id.diz");
    ArmHandler(Handler::DiskError);
    // The listing takes its name only when it is closed whole (at completion, or at ESC, which
    // keeps what was written as the user asked): a run that a disk error or a signal ends never
    // puts an unfinished listing where the next run would take it for the older one, and the
    // last whole listing stays under the backup name.
    CreateWholeForOutput(FileNumber::Listing, prefix + list);
    Flags.DescriptionPending = false;
    if (RunState.IncludeHeader == 1 && output.layout->writesHeader) WriteHeader();
}

void BeginEntry(int number) {
    const FileTableEntry& entry = FileTable[number];
    ListingOutput& output = Output();
    Flags.DescriptionPending = true;
    if (!output.layout->streams) {
        output.entry = LayoutEntry{LayoutListedName(*output.layout, entry.FileName),
                                   entry.SizeText, entry.DateText, false, {}};
        output.number = number;
        return;
    }
    const std::string name =
        ProgramStart.ListHostNames ? HostListedName(entry.FileName) : entry.FileName;
    WriteListing(EntryLineStart(name, entry.SizeText, entry.DateText));
}

void WriteDescriptionLine(const std::string& text) {
    ListingOutput& output = Output();
    if (!output.layout->streams) {
        AppendSplitAtLineFeeds(output.entry.lines, text);
    } else {
        WriteIndentedLine(Flags.DescriptionPending ? 1 : ContinuationIndent, text);
    }
    Flags.DescriptionPending = false;
}

void WriteNoDescription() {
    if (Output().layout->streams) WriteListingLine(" No description available for this file.");
    Flags.DescriptionPending = false;
}

void EndEntry() {
    ListingOutput& output = Output();
    if (!output.layout->streams) {
        output.entry.described = Flags.DescriptionFound;
        CutToLimit(*output.layout, output.entry, output.number,
                   output.utf8 ? ListingUtf8Size : Cp437Size);
        WriteListing(output.layout->entryText(output.entry));
        Flags.DescriptionPending = false;
    } else if (Flags.DescriptionPending) {
        WriteListing(LineEnd);
        Flags.DescriptionPending = false;
    }
}
