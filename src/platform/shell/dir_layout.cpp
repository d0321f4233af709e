#include "platform/shell/dir_layout.h"

#include <cstdio>

namespace {

// The size field runs from column 13 to column 26; the scan of a listing reads 18-26 of it.
constexpr std::size_t SizeFieldWidth = 14;
constexpr std::size_t SizeColumnsRead = 9;

std::string PadRight(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string PadLeft(const std::string& text, std::size_t width) {
    if (text.size() >= width) return text;
    return std::string(width - text.size(), ' ') + text;
}

std::string DateText(const LocalDateTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", time.month % 100, time.day % 100,
                  ((time.year % 100) + 100) % 100);
    return text;
}

std::string TimeText(const LocalDateTime& time) {
    const int hour = time.hour % 12 == 0 ? 12 : time.hour % 12;
    char text[16];
    std::snprintf(text, sizeof text, "%2d:%02d%c", hour, time.minute % 60,
                  time.hour < 12 ? 'a' : 'p');
    return text;
}

}  // namespace

std::string GroupedNumber(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

std::string SizeText(std::uint64_t size) {
    std::string text = GroupedNumber(size);
    if (text.size() <= SizeColumnsRead) return text;
    text = std::to_string(size);
    if (text.size() <= SizeColumnsRead) return text;
    text = std::to_string(size / 1024) + "K";
    if (text.size() <= SizeColumnsRead) return text;
    return std::to_string(size / (std::uint64_t{1024} * 1024)) + "M";
}

std::string EntryLine(const DirectoryEntry& entry) {
    const std::string size = entry.isDirectory ? "<DIR>     " : SizeText(entry.size);
    return PadRight(std::string(entry.dosBase), 8) + " " +
           PadRight(std::string(entry.dosExtension), 3) + PadLeft(size, SizeFieldWidth) + " " +
           DateText(entry.modified) + "  " + TimeText(entry.modified);
}

std::string FileTotalLine(std::size_t files, std::uint64_t bytes) {
    return PadLeft(std::to_string(files), 9) + " file(s) " + PadLeft(GroupedNumber(bytes), 14) +
           " bytes";
}

std::string FreeBytesLine(std::uint64_t freeBytes) {
    return PadLeft(GroupedNumber(freeBytes), 31) + " bytes free";
}
