#include "platform/shell/dir_layout.h"

#include <cstdio>
#include <string_view>

namespace {

// The size field runs from column 13 to column 26; the scan of a listing reads 18-26 of it.
constexpr std::size_t SizeFieldWidth = 14;
constexpr std::size_t SizeColumnsRead = 9;

void AppendPadded(std::string& line, std::string_view text, std::size_t width) {
    line += text;
    if (text.size() < width) line.append(width - text.size(), ' ');
}

void AppendPaddedLeft(std::string& line, std::string_view text, std::size_t width) {
    if (text.size() < width) line.append(width - text.size(), ' ');
    line += text;
}

// printf's "%02d" (fill '0') or "%2d" (fill ' ') of the value, written straight in the common
// case of two digits at most: the listing of a large folder formats two of these a line.
void AppendTwoDigits(std::string& line, int value, char fill) {
    if (value >= 0 && value <= 99) {
        line += value >= 10 ? static_cast<char>('0' + value / 10) : fill;
        line += static_cast<char>('0' + value % 10);
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, fill == '0' ? "%02d" : "%2d", value);
    line += text;
}

void AppendDate(std::string& line, const LocalDateTime& time) {
    AppendTwoDigits(line, time.month % 100, '0');
    line += '-';
    AppendTwoDigits(line, time.day % 100, '0');
    line += '-';
    AppendTwoDigits(line, ((time.year % 100) + 100) % 100, '0');
}

void AppendTime(std::string& line, const LocalDateTime& time) {
    AppendTwoDigits(line, time.hour % 12 == 0 ? 12 : time.hour % 12, ' ');
    line += ':';
    AppendTwoDigits(line, time.minute % 60, '0');
    line += time.hour < 12 ? 'a' : 'p';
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

// Put together in one string: a DIR of a large folder writes one a file.
std::string EntryLine(const DirectoryEntry& entry) {
    std::string line;
    line.reserve(48);
    AppendPadded(line, entry.dosBase, 8);
    line += ' ';
    AppendPadded(line, entry.dosExtension, 3);
    AppendPaddedLeft(line, entry.isDirectory ? "<DIR>     " : SizeText(entry.size), SizeFieldWidth);
    line += ' ';
    AppendDate(line, entry.modified);
    line += "  ";
    AppendTime(line, entry.modified);
    return line;
}

std::string FileTotalLine(std::size_t files, std::uint64_t bytes) {
    std::string line;
    AppendPaddedLeft(line, std::to_string(files), 9);
    line += " file(s) ";
    AppendPaddedLeft(line, GroupedNumber(bytes), 14);
    return line + " bytes";
}

std::string FreeBytesLine(std::uint64_t freeBytes) {
    std::string line;
    AppendPaddedLeft(line, GroupedNumber(freeBytes), 31);
    return line + " bytes free";
}
