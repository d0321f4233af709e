/*
 * Turns a table entry and a member name into the command line that extracts the member into the
 * run's target directory. The entry's format is settled first and picks a row of a constant table,
 * whose function joins archive, member and target in the order that tool expects. Asking whether a
 * command exists and building it share one lookup, so the two answers cannot disagree.
 */
#include "catalog/extraction_commands.h"

#include <array>

#include "runtime/run_state.h"

namespace {

struct Words {
    std::string archive;
    std::string member;
    std::string target;  // as the run holds it
    std::string targetDirectory() const { return target.ends_with('\\') ? target : target + "\\"; }
};

struct CommandForm {
    std::string_view format;  // the format table's name
    std::string (*text)(const Words& w);
};

// ZIP's and ARJ's are the texts every run has used; the others follow their tools' own forms.
constexpr std::array<CommandForm, 9> Forms{{
    {"ZIP",
     [](const Words& w) {
         return "pkunzip " + w.archive + " " + w.member + " " + w.target + " >nul ";
     }},
    {"ARJ",
     [](const Words& w) {
         return "ARJ e -y " + w.archive + " " + w.member + " " + w.target + " >nul";
     }},
    {"LZH",
     [](const Words& w) {
         return "LHA e " + w.archive + " " + w.targetDirectory() + " " + w.member + " >nul";
     }},
    {"ARC",
     [](const Words& w) {
         return "PKXARC " + w.archive + " " + w.targetDirectory() + " " + w.member + " >nul";
     }},
    {"ZOO",
     [](const Words& w) {
         return "ZOO e " + w.archive + " " + w.targetDirectory() + " " + w.member + " >nul";
     }},
    {"RAR",
     [](const Words& w) {
         return "UNRAR e -y " + w.archive + " " + w.member + " " + w.targetDirectory() + " >nul";
     }},
    {"7Z",
     [](const Words& w) {
         // The directory must follow -o with no blank between them.
         return "7Z e -y -o" + w.target + " " + w.archive + " " + w.member + " >nul";
     }},
    {"TAR",
     [](const Words& w) {
         return "TAR -xf " + w.archive + " -C " + w.target + " " + w.member + " >nul";
     }},
    {"CAB",
     [](const Words& w) {
         return "EXTRACT /Y /L " + w.target + " " + w.archive + " " + w.member + " >nul";
     }},
}};

// The command form of the entry's format; none for a file that is no archive.
const CommandForm* FormOf(const FileTableEntry& entry) {
    const std::string_view format = EntryFormat(entry);
    for (const CommandForm& form : Forms)
        if (form.format == format) return &form;
    // A format the content shows but no row carries ends here too, so such an entry has no
    // command.
    return nullptr;
}

}  // namespace

std::string_view EntryFormat(const FileTableEntry& entry) {
    // Content outranks the name: A.ZIP with Format "RAR" gets the UNRAR row.
    if (!entry.Format.empty()) return entry.Format;
    if (entry.FileName.ends_with("ZIP")) return "ZIP";
    if (entry.FileName.ends_with("ARJ")) return "ARJ";
    return {};
}

bool HasExtractionCommand(const FileTableEntry& entry) { return FormOf(entry) != nullptr; }

std::string ExtractionCommand(const FileTableEntry& entry, std::string_view member) {
    const CommandForm* form = FormOf(entry);
    if (form == nullptr) return {};
    // With source C:\IN, entry A.ARJ, member FILE_ID.DIZ and target C:\OUT, the ARJ row gives "ARJ
    // e -y C:\IN\A.ARJ FILE_ID.DIZ C:\OUT >nul".
    const Words words{RunState.SourcePath + "\\" + entry.FileName, std::string(member),
                      RunState.TargetPath};
    return form->text(words);
}
