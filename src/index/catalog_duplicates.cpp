/*
 * Finds entries still present in the catalogue that share a SHA-256, or archives that share a
 * description without all being one file, and prints them as text or JSON. Two queries fill one
 * vector of groups. Each relies on its ORDER BY to bring equal keys together, so a group is closed
 * as soon as the key changes. The vector is then sorted by kind and cost, and the printer writes
 * it group by group, adding up totals on the way.
 */
#include "index/catalog_duplicates.h"

#include <algorithm>

#include "index/text_forms.h"
#include "platform/text/terminal_safe.h"

namespace {

// Reads by column position, so both queries must keep path, host name, size and modified time as
// their first four columns.
DuplicateFile FileOf(const Statement& row) {
    return {row.Text(0), row.Text(1), static_cast<std::uint64_t>(row.Integer(2)),
            row.Integer(3)};
}

// Rows without a hash never match the IN list. The first file of a hash opens the group at no cost
// and each later one adds its size: three copies of 500 bytes give 1,000.
void SameFiles(CatalogStore& store, std::vector<DuplicateGroup>& groups) {
    Statement rows(store.Db(),
                   "SELECT f.path, e.host_name, e.size, e.modified, e.sha256 FROM entries e "
                   "JOIN folders f ON f.id = e.folder "
                   "WHERE e.gone_run IS NULL AND e.sha256 IN ("
                   "  SELECT sha256 FROM entries WHERE gone_run IS NULL AND sha256 IS NOT NULL"
                   "  GROUP BY sha256 HAVING count(*) > 1) "
                   "ORDER BY e.sha256, f.path, e.host_name");
    while (rows.Step()) {
        const std::string sha = rows.Text(4);
        if (groups.empty() || groups.back().kind != DuplicateGroup::Kind::SameFile ||
            groups.back().sha256 != sha) {
            DuplicateGroup group;
            group.sha256 = sha;
            groups.push_back(std::move(group));
        } else {
            groups.back().copiesCost += static_cast<std::uint64_t>(rows.Integer(2));
        }
        groups.back().files.push_back(FileOf(rows));
    }
}

// Archives with a description, equal byte for byte, that are not all one file.
void SameDescriptions(CatalogStore& store, std::vector<DuplicateGroup>& groups) {
    // coalesce lets an entry without a hash count as a file of its own, by its id. Two archives
    // with the same hash and description count as one and make no group; add a third with another
    // hash and all three are listed.
    Statement rows(store.Db(),
                   "SELECT f.path, e.host_name, e.size, e.modified, e.description, "
                   "e.description_utf8 FROM entries e JOIN folders f ON f.id = e.folder "
                   "WHERE e.gone_run IS NULL AND e.found AND e.format <> '' AND e.description IN ("
                   "  SELECT description FROM entries"
                   "  WHERE gone_run IS NULL AND found AND format <> '' AND description <> ''"
                   "  GROUP BY description HAVING count(DISTINCT coalesce(sha256, id)) > 1) "
                   "ORDER BY e.description, f.path, e.host_name");
    std::string current;
    // Groups from here on belong to this function. The first row opens one whatever its
    // description, and the cost loop below leaves the earlier groups alone.
    std::size_t first = groups.size();
    while (rows.Step()) {
        const std::string description = rows.Text(4);
        if (groups.size() == first || description != current) {
            current = description;
            DuplicateGroup group;
            group.kind = DuplicateGroup::Kind::SameDescription;
            // Groups are told apart by the stored bytes in column 4; what is kept for output is
            // the UTF-8 form in column 5.
            group.description = rows.Text(5);
            groups.push_back(std::move(group));
        }
        groups.back().files.push_back(FileOf(rows));
    }
    // The largest file is known only once a group is complete, hence a second pass: sizes 300, 500
    // and 200 cost 1,000 - 500 = 500.
    for (std::size_t i = first; i < groups.size(); ++i) {
        std::uint64_t total = 0, largest = 0;
        for (const DuplicateFile& file : groups[i].files) {
            total += file.size;
            largest = std::max(largest, file.size);
        }
        groups[i].copiesCost = total - largest;
    }
}

// Without a newline, find gives npos and substr returns the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// One object on one line, ended by a newline, so the output can be read line by line with no
// enclosing array.
std::string GroupJson(const DuplicateGroup& group) {
    const bool sameFile = group.kind == DuplicateGroup::Kind::SameFile;
    std::string json = std::string("{\"kind\":") +
                       (sameFile ? "\"same-file\",\"sha256\":" + JsonString(group.sha256)
                                 : "\"same-description\",\"description\":" +
                                       JsonString(group.description)) +
                       ",\"copies_cost\":" + std::to_string(group.copiesCost) + ",\"files\":[";
    for (std::size_t i = 0; i < group.files.size(); ++i) {
        const DuplicateFile& file = group.files[i];
        json += std::string(i ? "," : "") + "{\"folder\":" + JsonString(file.folder) +
                ",\"name\":" + JsonString(file.hostName) +
                ",\"size\":" + std::to_string(file.size) +
                ",\"modified\":" + std::to_string(file.modified) + "}";
    }
    return json + "]}\n";
}

// Needs a group with at least one file, because front() is read for the size; both finders add a
// file as soon as they open a group.
std::string GroupText(const DuplicateGroup& group) {
    std::string text;
    if (group.kind == DuplicateGroup::Kind::SameFile)
        text = "Same file, " + std::to_string(group.files.size()) + " copies of " +
               GroupedNumber(group.files.front().size) + " bytes (" +
               GroupedNumber(group.copiesCost) + " bytes in the copies), SHA-256 " +
               group.sha256.substr(0, 16) + ":\n";
    else
        text = "Same description, " + std::to_string(group.files.size()) + " archives (" +
               GroupedNumber(group.copiesCost) + " bytes besides the largest): " +
               EscapedForTerminal(FirstLine(group.description)) + "\n";
    // Host names may hold any bytes, so they are made valid UTF-8 before being escaped for the
    // terminal.
    for (const DuplicateFile& file : group.files)
        text += "    " + EscapedForTerminal(ValidUtf8(file.folder + "/" + file.hostName)) + "  " +
                GroupedNumber(file.size) + "  " + ShownDateTime(file.modified) + "\n";
    return text;
}

}  // namespace

std::vector<DuplicateGroup> FindDuplicates(CatalogStore& store) {
    std::vector<DuplicateGroup> groups;
    SameFiles(store, groups);
    SameDescriptions(store, groups);
    // Being stable, the sort leaves groups of equal kind and cost in query order, by hash or by
    // description.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const DuplicateGroup& a, const DuplicateGroup& b) {
                         // Goes by the order of the enumerators: same-file groups come before
                         // same-description ones, however costly.
                         if (a.kind != b.kind) return a.kind < b.kind;
                         return a.copiesCost > b.copiesCost;
                     });
    return groups;
}

// The result counts groups of both kinds in either style. With no groups, text style still prints
// its closing line, with zeros.
int PrintDuplicates(CatalogStore& store, ResultStyle style, std::FILE* out) {
    const std::vector<DuplicateGroup> groups = FindDuplicates(store);
    std::uint64_t sameFileCost = 0;
    int sameFileGroups = 0;
    for (const DuplicateGroup& group : groups) {
        const std::string text = style == ResultStyle::Json ? GroupJson(group) : GroupText(group);
        std::fwrite(text.data(), 1, text.size(), out);
        // Only same-file costs are summed. An archive can be in a group of each kind, so adding
        // both could count its bytes twice.
        if (group.kind == DuplicateGroup::Kind::SameFile) {
            ++sameFileGroups;
            sameFileCost += group.copiesCost;
        }
    }
    if (style != ResultStyle::Json) {
        // Whatever is not a same-file group is a description group: 5 groups with 2 of the same
        // file leave 3.
        const std::string total =
            "Files held more than once: " + std::to_string(sameFileGroups) + " (" +
            GroupedNumber(sameFileCost) + " bytes in the copies); descriptions carried by " +
            "different archives: " +
            std::to_string(groups.size() - static_cast<std::size_t>(sameFileGroups)) + "\n";
        std::fwrite(total.data(), 1, total.size(), out);
    }
    return static_cast<int>(groups.size());
}
