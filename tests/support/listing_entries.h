// Listings as the fault loops expect them: the whole listing of a clean run with the entries a
// faulty run could not read listed without their descriptions.
#pragma once

#include <string>

// The whole listing with the entry of the file named listed without its description: its entry
// line keeps its name, size and date (32 columns), and its continuation lines go.
inline std::string WithoutDescription(const std::string& listing, const std::string& name) {
    constexpr std::size_t EntryColumns = 32;
    const std::size_t start = listing.find("\r\n" + name + " ");
    if (start == std::string::npos) return listing;
    const std::size_t line = start + 2;
    std::size_t end = listing.find("\r\n", line) + 2;
    while (listing.compare(end, 33, std::string(33, ' ')) == 0) end = listing.find("\r\n", end) + 2;
    return listing.substr(0, line) + listing.substr(line, EntryColumns) +
           " No description available for this file.\r\n" + listing.substr(end);
}
