// Each listing layout read back by a small model of the importer it is written for, each model
// written from that importer's own reading rules (see the README's import table for the
// versions): over the sample collection, a Linux-named area and the archive fixtures, the model
// finds every file once, keeps every description line, reads no placeholder sentence as a
// description and takes no line for a file that is not there.
#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>

#include "catalog/listing_reader.h"
#include "run/command_line.h"
#include "run/run_sequence.h"
#include "runtime/entry_record.h"
#include "runtime/run_report.h"
#include "runtime/run_state.h"
#include "support/model_console.h"
#include "support/scratch_drives.h"

namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// What an importer made of one entry: the file name it would look up, what it stores as the
// description, and the listing line the entry started on.
struct Imported {
    std::string name;
    Lines description;
    std::string entryLine;
};

Lines ListingLines(const std::string& bytes) {
    Lines lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

bool IsBlankByte(char c, bool noBreakSpace) {
    return c == ' ' || c == '\t' || (noBreakSpace && c == static_cast<char>(0xFF));
}

std::string Trimmed(std::string text, bool left, bool right, bool noBreakSpace) {
    if (right)
        while (!text.empty() && IsBlankByte(text.back(), noBreakSpace)) text.pop_back();
    std::size_t from = 0;
    if (left)
        while (from < text.size() && IsBlankByte(text[from], noBreakSpace)) ++from;
    return text.substr(from);
}

// --- Synchronet, exec/addfiles.js: an entry line is a name of word characters, '-', '!', '#'
// and '.', then non-word characters, then anything but letters; the rest is the summary. A line
// with non-word characters, '|' and white space is a further line of the last entry; the
// extended description is the summary and every further line's text after that white space.
// (In the script's strings each byte is one character, so 0xA0 is a no-break space, white space
// to its \s.)
std::vector<Imported> SynchronetScript(const Lines& listing) {
    static const std::regex entry(R"(^([A-Za-z0-9_]+[A-Za-z0-9_!#.-]*)[^A-Za-z0-9_]+[^A-Za-z]*(.*))");
    static const std::regex further(R"([^A-Za-z0-9_]+\|[\s\xA0]+(.*))");
    std::vector<Imported> files;
    std::vector<bool> extended;
    for (const std::string& line : listing) {
        std::smatch match;
        if (std::regex_search(line, match, entry)) {
            Imported file{match[1], {}, line};
            const std::string summary = match[2];
            // A summary over LEN_FDESC (58) would be wrapped anew at 45 columns.
            file.description.push_back(summary.size() > 58 ? "<wrapped anew>" : summary);
            files.push_back(file);
            extended.push_back(false);
        } else if (std::regex_search(line, match, further) && !files.empty()) {
            files.back().description.push_back(match[1]);
            extended.back() = true;
        }
    }
    // Without a further line the description is the summary alone, none when that is empty.
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!extended[i] && files[i].description[0].empty()) files[i].description.clear();
    return files;
}

// What the script stores of a description written in the synchronet layout: the further lines'
// leading white space is gone, and a first line that could not stand on the entry line (one not
// starting with a letter, or longer than the summary) follows an empty summary line.
Lines SynchronetKeeps(const Lines& lines) {
    Lines kept;
    if (lines.empty()) return kept;
    const bool onEntryLine = !lines[0].empty() && std::isalpha(static_cast<unsigned char>(
                                                      lines[0][0])) &&
                             static_cast<unsigned char>(lines[0][0]) < 128 &&
                             lines[0].size() <= 58;
    if (!onEntryLine) kept.push_back("");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool entryLine = i == 0 && onEntryLine;
        std::string text = lines[i];
        if (!entryLine) {
            std::size_t from = 0;
            while (from < text.size() && (std::isspace(static_cast<unsigned char>(text[from])) ||
                                          text[from] == static_cast<char>(0xA0)))
                ++from;
            text = text.substr(from);
        }
        kept.push_back(text);
    }
    return kept;
}

// --- Synchronet, the addfiles program (3.19): a line that starts above a blank is an entry,
// its name up to the first blank; the description follows the blanks after it; every following
// line that starts with a blank adds its text after the blanks to the extended description.
std::vector<Imported> SynchronetProgram(const Lines& listing) {
    std::vector<Imported> files;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        const std::string line = Trimmed(listing[i], false, true, false);
        if (line.empty() || static_cast<unsigned char>(line[0]) <= ' ') continue;
        const std::size_t blank = line.find(' ');
        Imported file{line.substr(0, blank), {}, listing[i]};
        if (!std::isalnum(static_cast<unsigned char>(file.name[0])) ||
            file.name.find_first_of("\\/|<>+[]:=\";,") != std::string::npos)
            continue;
        file.description.push_back(
            blank == std::string::npos ? std::string{} : Trimmed(line.substr(blank), true, false, false));
        while (i + 1 < listing.size() && !listing[i + 1].empty() && listing[i + 1][0] == ' ')
            file.description.push_back(Trimmed(listing[++i], true, true, false));
        files.push_back(file);
    }
    return files;
}

// FB reads "/" and the letters t and b after it at the start of a description as flags, and a
// count of digits in (), [] or <> as the download count: both are taken off the description.
std::string WithoutFlagsAndCount(std::string description) {
    std::size_t at = 0;
    if (description.starts_with('/')) {
        for (at = 1; at < description.size() &&
                     (std::tolower(static_cast<unsigned char>(description[at])) == 't' ||
                      std::tolower(static_cast<unsigned char>(description[at])) == 'b');
             ++at) {
        }
        while (at < description.size() && description[at] == ' ') ++at;
        description = description.substr(at);
    }
    const std::string closing = description.starts_with('(')   ? ")"
                                : description.starts_with('[') ? "]"
                                : description.starts_with('<') ? ">"
                                                               : "";
    if (!closing.empty()) {
        std::size_t end = 1;
        while (end < description.size() &&
               (description[end] == ' ' || description[end] == '\t' ||
                std::isdigit(static_cast<unsigned char>(description[end]))))
            ++end;
        if (end < description.size() && description[end] == closing[0]) {
            ++end;
            while (end < description.size() && description[end] == ' ') ++end;
            description = description.substr(end);
        }
    }
    return description;
}

// What FB keeps of a description: its text, but for flags or a count at its start.
Lines MaximusKeeps(const Lines& lines) {
    Lines kept = lines;
    for (std::string& line : kept) {
        const std::size_t text = line.find_first_not_of(" \t");
        if (text == std::string::npos) continue;
        line = WithoutFlagsAndCount(line.substr(text));
        break;
    }
    return kept;
}

// --- Maximus, util/fb.c: a line that starts above a blank, not with '-' and below 127 is an
// entry; every next line that starts with white space or '+' and has '|' or '+' after its blanks
// is joined to it (a blank between, unless the text after the mark starts with one) while the
// joined line stays under 1,024 bytes. The name is the first word, the description the rest
// from the second word on, one line; "/t" and "/b" flags and a download count in brackets at its
// start are taken off.
std::vector<Imported> Maximus(const Lines& listing) {
    std::vector<Imported> files;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        const std::string& start = listing[i];
        const auto first = start.empty() ? 0 : static_cast<unsigned char>(start[0]);
        if (start.empty() || first <= ' ' || first == '-' || first >= 127) continue;
        std::string joined = start;
        while (i + 1 < listing.size()) {
            const std::string& next = listing[i + 1];
            if (next.empty() || !(next[0] == ' ' || next[0] == '\t' || next[0] == '+')) break;
            const std::size_t mark = next.find_first_not_of(" \t");
            if (mark == std::string::npos || (next[mark] != '|' && next[mark] != '+')) break;
            const std::string text = next.substr(mark + 1);
            if (joined.size() + text.size() + 3 >= 1024) break;  // the mark and CR LF counted
            if (text.empty() || !std::isspace(static_cast<unsigned char>(text[0]))) joined += ' ';
            joined += text;
            ++i;
        }
        const std::size_t nameEnd = joined.find_first_of(" \t");
        Imported file{joined.substr(0, nameEnd), {}, start};
        std::string description;
        if (nameEnd != std::string::npos) {
            const std::size_t from = joined.find_first_not_of(" \t", nameEnd);
            if (from != std::string::npos) description = joined.substr(from);
        }
        description = WithoutFlagsAndCount(description);
        if (!description.empty()) file.description.push_back(description);
        files.push_back(file);
    }
    return files;
}

// --- ENiGMA, core/files_bbs_file.js: the first of its dialects that matches any of the first
// ten lines reads the file. Modelled are the dialects before the generic one and the generic one;
// the layout is written for the one with a download count "[0]", whose further lines are 31
// blanks, '|' and a blank, their text taken from column 34. The file is decoded from code page
// 437, so the byte 0xFF is a no-break space: white space to its patterns and to trim().
std::vector<Imported> Enigma(const Lines& listing) {
    static const std::regex dated(R"(^([^ ]{1,12})[\s\xFF]{1,11}([0-3][0-9]/[0-3][0-9]/[1789][0-9]) (.+)$)");
    static const std::regex counted(R"(^([^\s\xFF]{1,12})[\s\xFF]{2,14}\[0\][\s\xFF][\s\xFF](.+)$)");
    static const std::regex tabbed(R"(^([^\s\xFF]{1,12})[\s\xFF]+\[00\][\s\xFF](.+)$)");
    static const std::regex generic(R"(^([^ ]{1,12})[\s\xFF]{1,11}(.+)$)");
    auto detected = [&](const std::regex& pattern) {
        for (std::size_t i = 0; i < listing.size() && i < 10; ++i)
            if (std::regex_search(listing[i], pattern)) return true;
        return false;
    };
    std::vector<Imported> files;
    std::map<std::string, std::size_t> byName;  // a later entry of a name replaces the first
    auto keep = [&](Imported file) {
        if (auto known = byName.find(file.name); known != byName.end())
            files[known->second] = file;
        else {
            byName[file.name] = files.size();
            files.push_back(file);
        }
    };
    const std::string furtherMark = std::string(31, ' ') + "| ";
    if (detected(dated)) {
        files.push_back({"<dated dialect>", {}, ""});
    } else if (detected(counted)) {
        for (std::size_t i = 0; i < listing.size(); ++i) {
            std::smatch match;
            if (!std::regex_search(listing[i], match, counted)) continue;
            Imported file{match[1], {Trimmed(match[2], true, true, true)}, listing[i]};
            while (i + 1 < listing.size() && listing[i + 1].starts_with(furtherMark))
                file.description.push_back(listing[++i].substr(33));
            if (file.description.size() == 1 && file.description[0].empty())
                file.description.clear();
            keep(file);
        }
    } else if (detected(tabbed)) {
        files.push_back({"<tabbed dialect>", {}, ""});
    } else if (detected(generic)) {
        for (const std::string& line : listing) {
            std::smatch match;
            if (!std::regex_search(line, match, generic)) continue;
            const std::string description = Trimmed(match[2], true, true, true);
            if (!description.empty()) keep({match[1], {description}, line});
        }
    }
    return files;
}

Lines EnigmaKeeps(const Lines& lines) {
    Lines kept = lines;
    if (!kept.empty()) kept[0] = Trimmed(kept[0], true, true, true);
    if (kept.size() == 1 && kept[0].empty()) kept.clear();
    return kept;
}

// --- DESCRIPT.ION as ENiGMA's core/descript_ion_file.js reads it, and the file managers that
// keep several lines: a name (in double quotes, or up to a blank), a blank, the text up to a
// Ctrl-D, and one byte after it; "\n" (and "\r\n") in the text are line breaks, and so is "@n"
// after any character but '@' (which it takes with it).
std::vector<Imported> Descript(const Lines& listing) {
    static const std::regex line(R"re(^(?:(?:"([^"]+)" )|(?:([^ ]+) ))([^\x04]+)\x04(.)[^\r\n]*$)re");
    std::vector<Imported> files;
    for (const std::string& text : listing) {
        std::smatch match;
        if (!std::regex_search(text, match, line)) continue;
        const std::string name = match[1].matched ? match[1].str() : match[2].str();
        const std::string description =
            std::regex_replace(match[3].str(), std::regex(R"(\\r\\n|\\n|[^@]@n)"), "\n");
        Lines lines;
        std::size_t at = 0;
        for (std::size_t end; (end = description.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(description.substr(at, end - at));
        lines.push_back(description.substr(at));
        files.push_back({name, lines, text});
    }
    return files;
}

Lines AsTheyAre(const Lines& lines) { return lines; }

// The words of the lines, for an importer that joins them: nothing lost, nothing added.
Lines Words(const Lines& lines, bool dropBars) {
    Lines words;
    for (const std::string& line : lines) {
        std::size_t at = 0;
        while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
            const std::size_t end = line.find_first_of(" \t", at);
            std::string word = line.substr(at, end - at);
            if (!(dropBars && word == "|")) words.push_back(word);
            at = end;
        }
    }
    return words;
}

struct ImporterModel {
    const char* layout;
    const char* importer;
    std::function<std::vector<Imported>(const Lines&)> read;
    std::function<Lines(const Lines&)> keeps;  // what the importer keeps of the description
    bool joinsLines;  // the importer keeps the words, not the lines
    bool dropsBars;   // the importer keeps the further lines' marks as text
    bool undescribedAbsent;  // a file without a description has no entry
};

const std::vector<ImporterModel>& Models() {
    static const std::vector<ImporterModel> models = {
        {"synchronet", "addfiles.js", SynchronetScript, SynchronetKeeps, false, false, false},
        {"synchronet", "addfiles", SynchronetProgram, AsTheyAre, true, true, false},
        {"maximus", "FB", Maximus, MaximusKeeps, true, false, false},
        {"enigma", "files_bbs_file.js", Enigma, EnigmaKeeps, false, false, false},
        {"descript", "descript_ion_file.js", Descript, AsTheyAre, false, false, true},
    };
    return models;
}

// The description of every finished entry, as the entry loop handed it on.
class Descriptions : public EntryOutput {
public:
    void Entry(const EntryRecord& record) override {
        Lines lines;
        for (const std::string& line : record.descriptionLines) {
            // The layouts end a line at a line feed, as every importer reads one.
            std::size_t at = 0;
            for (std::size_t end; (end = line.find('\n', at)) != std::string::npos;) {
                lines.push_back(line.substr(at, end - at));
                at = end + 1;
                if (at < line.size() && line[at] == '\r') ++at;
            }
            lines.push_back(line.substr(at));
        }
        byHostName[record.hostName] = lines;
        records.push_back(record);
    }
    std::map<std::string, Lines> byHostName;
    std::vector<EntryRecord> records;
};

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct CatalogueRun {
    std::string listing;
    std::vector<EntryRecord> records;
    std::map<std::string, Lines> descriptions;  // by host name
    std::map<std::string, std::string> listedAs;  // host name -> DOS name, from the notices
    std::set<std::string> cut;  // the host names of the files whose description the run cut
};

// target: the folder on drive C the listing goes to.
CatalogueRun Catalogue(ScratchDrives& drives, const std::string& layout, bool utf8 = false,
                       const std::string& target = "OUT") {
    ProgramStart.ListingLayout = layout;
    ProgramStart.ListingInUtf8 = utf8;
    TheRunReport() = RunReport{};
    Descriptions descriptions;
    AddEntryOutput(descriptions);
    {
        StringKeyboard keyboard("C:\\SRC\rC:\\" + target + "\r\ryn ");
        SilentDisplay display;
        Console console(display, keyboard);
        ConsoleBinding binding(console, false);
        SetCommandTail("");
        RunSequence();
    }
    RemoveEntryOutput(descriptions);
    CatalogueRun run;
    const std::string listName = layout == "descript" ? "DESCRIPT.ION" : "FILES.BBS";
    run.listing = Contents(drives.Host(target + "/" + listName));
    run.descriptions = descriptions.byHostName;
    run.records = descriptions.records;
    for (const RunReason& notice : TheRunReport().notices) {
        if (notice.operation.starts_with("listed as "))
            run.listedAs[fs::path(notice.hostPath).filename()] = notice.operation.substr(10);
        if (notice.operation.starts_with("description cut"))
            run.cut.insert(fs::path(notice.hostPath).filename());
    }
    EXPECT_EQ(TheRunReport().outcome, RunOutcome::Complete)
        << layout << ": " << (TheRunReport().endReason ? ReasonLine(*TheRunReport().endReason) : "");
    ProgramStart.ListingLayout = "standard";
    ProgramStart.ListingInUtf8 = false;
    TheRunReport() = RunReport{};
    ResetRunState();
    return run;
}

// Every model of every layout over the files in SRC.
void CheckEveryImporter(ScratchDrives& drives) {
    std::set<std::string> hostFiles;
    for (const auto& file : fs::directory_iterator(drives.Host("SRC")))
        hostFiles.insert(file.path().filename());
    for (const char* layout : {"synchronet", "maximus", "enigma", "descript"}) {
        const CatalogueRun run = Catalogue(drives, layout);
        ASSERT_FALSE(run.listing.empty()) << layout;
        EXPECT_EQ(run.listing.find("No description available"), std::string::npos) << layout;
        for (const ImporterModel& model : Models()) {
            if (model.layout != std::string(layout)) continue;
            SCOPED_TRACE(std::string(layout) + " read by " + model.importer);
            const std::vector<Imported> imported = model.read(ListingLines(run.listing));
            std::map<std::string, int> found;
            for (const Imported& entry : imported) {
                // An entry of a file listed by its DOS name (which the run told) is the
                // importer's to refuse: it finds no such file.
                const bool dosNamed = std::any_of(
                    run.listedAs.begin(), run.listedAs.end(),
                    [&](const auto& listed) { return entry.entryLine.starts_with(listed.second); });
                if (dosNamed) continue;
                ++found[entry.name];
                ASSERT_TRUE(hostFiles.contains(entry.name))
                    << "an entry for no file: " << entry.name << " from: " << entry.entryLine;
                const Lines written = run.descriptions.at(entry.name);
                Lines expected = model.keeps(written);
                Lines stored = entry.description;
                if (model.joinsLines) {
                    expected = Words(expected, false);
                    stored = Words(stored, model.dropsBars);
                }
                if (run.cut.contains(entry.name)) {
                    ASSERT_LE(stored.size(), expected.size()) << entry.name;
                    expected.resize(stored.size());
                }
                EXPECT_EQ(stored, expected) << "the description of " << entry.name;
            }
            for (const std::string& file : hostFiles) {
                const bool undescribed = run.descriptions.at(file).empty() ||
                                         (run.descriptions.at(file).size() == 1 &&
                                          run.descriptions.at(file)[0].empty());
                const int expected =
                    run.listedAs.contains(file) || (model.undescribedAbsent && undescribed) ? 0
                                                                                            : 1;
                EXPECT_EQ(found[file], expected) << file;
            }
        }
    }
}

// Each layout's listing read back gives every entry's description lines (and, in the standard
// layout, its size and date), in code page 437 and in UTF-8 alike.
void CheckReadBack(ScratchDrives& drives) {
    for (const char* layout : {"standard", "synchronet", "maximus", "enigma", "descript"}) {
        for (const bool utf8 : {false, true}) {
            SCOPED_TRACE(std::string(layout) + (utf8 ? " in UTF-8" : ""));
            const CatalogueRun run = Catalogue(drives, layout, utf8);
            const OlderListing older = ReadOlderListing(layout, run.listing, utf8);
            const bool standard = layout == std::string("standard");
            std::size_t listed = 0;
            for (const EntryRecord& record : run.records) {
                std::string name = record.dosName;
                while (name.ends_with(' ')) name.pop_back();
                if (!standard) {
                    if (name.ends_with('.')) name.pop_back();
                    if (!run.listedAs.contains(record.hostName)) name = record.hostName;
                }
                Lines lines = run.descriptions.at(record.hostName);
                if (lines.size() == 1 && lines[0].empty() && !standard) lines.clear();
                if (standard) lines = record.descriptionLines;
                const auto found = older.find(name);
                if (found == older.end()) {
                    EXPECT_TRUE(layout == std::string("descript") && lines.empty()) << name;
                    continue;
                }
                ++listed;
                Lines read = found->second.lines;
                if (read.size() == 1 && read[0].empty() && !standard) read.clear();
                if (run.cut.contains(name)) lines.resize(read.size());
                EXPECT_EQ(read, lines) << name;
                if (standard) {
                    EXPECT_EQ(found->second.described, record.descriptionFound) << name;
                    EXPECT_EQ(found->second.sizeText, record.sizeText) << name;
                    EXPECT_EQ(found->second.dateText, record.dateText) << name;
                }
            }
            EXPECT_EQ(older.size(), listed) << "entries read that no file has";
        }
    }
}

// The files an importer's scan of a folder offers for download, the listing aside.
// - Synchronet's addfiles, scanning the folder: every regular file but FILES.BBS, FILE_ID.DIZ,
//   DESCRIPT.ION, SFFILES.BBS and the list file it reads, in any letter case; no subfolder.
// - ENiGMA's scan of a file area: every regular file of the folder itself (one readdir) but
//   DESCRIPT.ION and FILES.BBS, in any letter case.
// - Maximus's FB: only the files the listing names that are there.
std::set<std::string> Offered(const std::string& layout, const fs::path& folder,
                              const std::string& listName, const std::string& listing) {
    std::set<std::string> excluded = {"DESCRIPT.ION", "FILES.BBS"};
    if (layout == "synchronet") excluded.insert({"FILE_ID.DIZ", "SFFILES.BBS", listName});
    std::set<std::string> offered;
    const std::vector<Imported> named =
        layout == "maximus" ? Maximus(ListingLines(listing)) : std::vector<Imported>{};
    for (const auto& file : fs::directory_iterator(folder)) {
        const std::string name = file.path().filename();
        if (!file.is_regular_file() || file.is_symlink()) continue;
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (excluded.contains(upper)) continue;
        if (layout == "maximus" && std::none_of(named.begin(), named.end(), [&](const Imported& e) {
                return e.name == name;
            }))
            continue;
        offered.insert(name);
    }
    return offered;
}

bool HaveZip() { return std::system("command -v zip >/dev/null 2>&1") == 0; }

// A ZIP holding a FILE_ID.DIZ of these bytes, made by zip(1).
void MakeZip(const fs::path& archive, const std::string& diz, const fs::path& work) {
    fs::create_directories(work);
    std::ofstream(work / "FILE_ID.DIZ", std::ios::binary) << diz;
    const std::string command = "cd '" + work.string() + "' && zip -q -X '" + archive.string() +
                                "' FILE_ID.DIZ";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    fs::remove(work / "FILE_ID.DIZ");
}

TEST(ImporterModels, TheSampleCollection) {
    ScratchDrives drives;
    drives.MakeDirectory("OUT");
    fs::copy(fs::path(TAVORIN_SOURCE_DIR) / "samples" / "collection", drives.Host("SRC"));
    CheckEveryImporter(drives);
    CheckReadBack(drives);
}

// A listing written into the folder it lists, three times over: each importer's folder scan
// offers the collection's files and never the older listing, which is kept whole where the
// layout keeps it (the subfolder OLDLIST, or beside it for FB, which reads only what is listed).
TEST(ImporterModels, TheOlderListingInTheFolderItLists) {
    for (const char* layout : {"synchronet", "maximus", "enigma", "descript"}) {
        SCOPED_TRACE(layout);
        ScratchDrives drives;
        fs::copy(fs::path(TAVORIN_SOURCE_DIR) / "samples" / "collection", drives.Host("SRC"));
        std::set<std::string> collection;
        for (const auto& file : fs::directory_iterator(drives.Host("SRC")))
            if (file.is_regular_file()) collection.insert(file.path().filename());
        const bool descript = layout == std::string("descript");
        const std::string listName = descript ? "DESCRIPT.ION" : "FILES.BBS";
        const fs::path older = layout == std::string("maximus")
                                   ? drives.Host("SRC/FILES.OLD")
                                   : drives.Host(std::string("SRC/OLDLIST/") +
                                                 (descript ? "DESCRIPT.OLD" : "FILES.OLD"));
        std::string before;
        for (int run = 1; run <= 3; ++run) {
            const CatalogueRun done = Catalogue(drives, layout, false, "SRC");
            ASSERT_FALSE(done.listing.empty()) << "run " << run;
            // FB finds no file listed by its DOS name (the run told which).
            std::set<std::string> expected = collection;
            if (layout == std::string("maximus"))
                for (const auto& listed : done.listedAs) expected.erase(listed.first);
            EXPECT_EQ(Offered(layout, drives.Host("SRC"), listName, done.listing), expected)
                << "run " << run;
            if (run == 1) {
                EXPECT_FALSE(fs::exists(drives.Host("SRC/OLDLIST"))) << "made with nothing to keep";
            } else {
                EXPECT_EQ(Contents(older), before) << "run " << run << ": the older listing kept";
            }
            before = done.listing;
        }
    }
}

TEST(ImporterModels, TheArchiveFixtures) {
    const fs::path archives = fs::path(TAVORIN_FIXTURES_DIR) / "archives";
    if (!fs::exists(archives)) GTEST_SKIP() << "fixtures folder absent: " << archives;
    ScratchDrives drives;
    drives.MakeDirectory("SRC");
    drives.MakeDirectory("OUT");
    for (const auto& file : fs::directory_iterator(archives)) {
        const std::string extension = file.path().extension();
        if (extension == ".ZIP" || extension == ".ARJ")
            fs::copy_file(file.path(), drives.Host("SRC") / file.path().filename());
    }
    CheckEveryImporter(drives);
    CheckReadBack(drives);
}

// Files as a Linux area holds them: lower case, long names, blanks, names without an extension,
// descriptions with line feeds alone, code page 437 art, and names some importers cannot take.
TEST(ImporterModels, ALinuxNamedArea) {
    if (!HaveZip()) GTEST_SKIP() << "zip(1) is not installed";
    ScratchDrives drives;
    drives.MakeDirectory("SRC");
    drives.MakeDirectory("OUT");
    const fs::path src = drives.Host("SRC"), work = drives.Root() / "work";
    MakeZip(src / "my long name.zip", "Starfield saver\nfor the DOS prompt\n\n(c) 1995\n", work);
    MakeZip(src / "a-rather-long-download-name-v2.zip",
            "\xC9\xCD\xCD\xCD\xBB\r\n\xBA ART \xBA\r\n\xC8\xCD\xCD\xCD\xBC\r\n", work);
    MakeZip(src / "tool_v1.0.zip", "  Indented first line\nsecond line  \n", work);
    MakeZip(src / "Mixed Case.zip", "\xB0\xB1\xB2 logo \xB2\xB1\xB0\nplain text\n", work);
    MakeZip(src / "plus+name.zip", "A tool\r\n", work);
    MakeZip(src / "lower.zip", "Lower-case name, one line", work);
    // Longer than Synchronet's 4,000 bytes and Maximus's joined line: cut after a whole line.
    std::string longDescription;
    for (int line = 1; line <= 120; ++line)
        longDescription += "Line " + std::to_string(line) + " of a description that goes on\r\n";
    MakeZip(src / "long.zip", longDescription, work);
    std::ofstream(src / "readme") << "no archive";
    std::ofstream(src / "notes for v2") << "no archive either";
    CheckEveryImporter(drives);
    CheckReadBack(drives);
    // Lines 1-9 have 36 bytes, 10-99 37 and from 100 on 38. Synchronet stores each with CR LF:
    // 102 lines make 3,972 bytes, 103 would make 4,012. FB joins them after the name with a
    // blank each: 26 lines make 987 bytes with the 8 of the name, 27 would make 1,025.
    for (const auto& [layout, kept] : {std::pair{"synchronet", 102u}, std::pair{"maximus", 26u}}) {
        const CatalogueRun run = Catalogue(drives, layout);
        EXPECT_TRUE(run.cut.contains("long.zip")) << layout << ": the cut is told";
        const OlderListing older = ReadOlderListing(layout, run.listing, false);
        EXPECT_EQ(older.at("long.zip").lines.size(), kept) << layout;
    }
}

}  // namespace
