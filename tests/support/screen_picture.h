// Screens compared as pictures: the expected text as it reads on the screen (the code page 437
// glyphs written as their Unicode characters) and a colour map of one letter per cell, named
// through a legend the test declares. A mismatch prints what the screen does show in the same
// two forms, the differing cells marked, so the failure reads at a glance.
//
//     EXPECT_TRUE(ShowsScreen(con.Model(), Picture, Colours, Legend));
//
// A picture is a raw string of rows, one per line (a first line break right after the opening
// quote is ignored); a row shorter than 80 characters ends in blanks. A colour map row is always
// 80 letters, each one a key of the legend.
#pragma once

#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/screen_model.h"
#include "platform/text/cp437.h"

// One colour of the legend, in the values the console takes: a foreground of 16 to 31 blinks,
// a background of 8 to 15 shows as the colour 8 below it.
struct Ink {
    char Key;
    int Foreground;
    int Background;
};
using Legend = std::vector<Ink>;

namespace screen_picture {

inline bool SameColours(const Cell& cell, const Ink& ink) {
    return cell.Foreground == (ink.Foreground & 15) && cell.Blink == (ink.Foreground >= 16) &&
           cell.Background == (ink.Background & 7);
}

inline std::string ColourName(const Cell& cell) {
    return std::to_string(cell.Foreground) + (cell.Blink ? " blinking" : "") + " on " +
           std::to_string(cell.Background);
}

inline std::string Glyph(const Cell& cell) {
    return Cp437ToUtf8(std::string(1, static_cast<char>(cell.Character)));
}

// The lines of a raw string literal: the line break after its opening quote and the one before
// its closing quote do not make rows.
inline std::vector<std::string_view> Lines(std::string_view text) {
    if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

// One UTF-8 character per cell: a character starts at every byte that is not a continuation byte.
inline std::vector<std::string> Characters(std::string_view row) {
    std::vector<std::string> characters;
    for (char byte : row) {
        if ((static_cast<unsigned char>(byte) & 0xC0) == 0x80 && !characters.empty())
            characters.back() += byte;
        else
            characters.emplace_back(1, byte);
    }
    return characters;
}

struct Expected {
    std::vector<std::vector<std::string>> glyphs;  // rows of 80
    std::vector<std::string> colours;              // rows of 80 legend keys
};

inline std::optional<std::string> Parse(std::string_view picture, std::string_view colours,
                                        const Legend& legend, int rows, Expected& expected) {
    const auto pictureRows = Lines(picture);
    const auto colourRows = Lines(colours);
    if (static_cast<int>(pictureRows.size()) != rows)
        return "the picture has " + std::to_string(pictureRows.size()) + " rows, wanted " +
               std::to_string(rows);
    if (static_cast<int>(colourRows.size()) != rows)
        return "the colour map has " + std::to_string(colourRows.size()) + " rows, wanted " +
               std::to_string(rows);
    for (int r = 0; r < rows; ++r) {
        auto glyphs = Characters(pictureRows[r]);
        if (glyphs.size() > ScreenColumns)
            return "picture row " + std::to_string(r + 1) + " has " +
                   std::to_string(glyphs.size()) + " characters";
        glyphs.resize(ScreenColumns, " ");
        expected.glyphs.push_back(std::move(glyphs));
        const std::string_view map = colourRows[r];
        if (map.size() != ScreenColumns)
            return "colour map row " + std::to_string(r + 1) + " has " +
                   std::to_string(map.size()) + " letters, wanted 80";
        for (std::size_t c = 0; c < map.size(); ++c) {
            bool known = false;
            for (const Ink& ink : legend) known = known || ink.Key == map[c];
            if (!known)
                return "colour map row " + std::to_string(r + 1) + " column " +
                       std::to_string(c + 1) + ": '" + map[c] + "' is not in the legend";
        }
        expected.colours.emplace_back(map);
    }
    return std::nullopt;
}

// The legend key of a cell's colours; colours the legend lacks get keys of their own, from
// characters the legend does not use, listed as extra.
class Keys {
public:
    explicit Keys(const Legend& legend) : legend_(legend) {}
    char Of(const Cell& cell) {
        for (const Ink& ink : legend_)
            if (SameColours(cell, ink)) return ink.Key;
        for (const Ink& ink : extra_)
            if (SameColours(cell, ink)) return ink.Key;
        const char key = FreeKey();
        extra_.push_back({key, cell.Foreground + (cell.Blink ? 16 : 0), cell.Background});
        return key;
    }
    const Legend& Extra() const { return extra_; }

private:
    char FreeKey() const {
        for (char key : std::string_view("0123456789!@#$%&*+=?<>~^")) {
            bool used = false;
            for (const Ink& ink : legend_) used = used || ink.Key == key;
            for (const Ink& ink : extra_) used = used || ink.Key == key;
            if (!used) return key;
        }
        return '?';
    }
    const Legend& legend_;
    Legend extra_;
};

inline void Ruler(std::ostream& out) {
    out << "    ";
    for (int c = 1; c <= ScreenColumns; ++c) out << (c % 10 == 0 ? char('0' + c / 10) : ' ');
    out << "\n    ";
    for (int c = 1; c <= ScreenColumns; ++c) out << char('0' + c % 10);
    out << '\n';
}

// A row as "NN |text|", and under it a line of ^ beneath the cells that differ, if any.
inline void MarkedRow(std::ostream& out, int row, const std::string& text,
                      const std::vector<bool>& differs) {
    bool any = false;
    for (bool d : differs) any = any || d;
    out << (row < 10 ? " " : "") << row << (any ? ">|" : " |") << text << "|\n";
    if (!any) return;
    out << "    ";
    std::size_t last = 0;
    for (std::size_t c = 0; c < differs.size(); ++c)
        if (differs[c]) last = c;
    for (std::size_t c = 0; c <= last; ++c) out << (differs[c] ? '^' : ' ');
    out << '\n';
}

inline std::string LegendText(const Legend& legend) {
    std::string text;
    for (const Ink& ink : legend)
        text += std::string(text.empty() ? "" : ", ") + "'" + ink.Key + "' " +
                std::to_string(ink.Foreground) + " on " + std::to_string(ink.Background);
    return text;
}

// Compares rows firstRow onwards, all 80 columns of each, with the picture and colour map.
inline ::testing::AssertionResult Compare(const ScreenModel& model, int firstRow, int rows,
                                          std::string_view picture, std::string_view colours,
                                          const Legend& legend) {
    Expected expected;
    if (auto wrong = Parse(picture, colours, legend, rows, expected))
        return ::testing::AssertionFailure() << "the expected screen is malformed: " << *wrong;

    auto inkOf = [&](char key) {
        for (const Ink& ink : legend)
            if (ink.Key == key) return ink;
        return Ink{};
    };
    std::vector<std::vector<bool>> glyphDiffers(rows), colourDiffers(rows);
    std::ostringstream details;
    int differing = 0;
    for (int r = 0; r < rows; ++r) {
        glyphDiffers[r].resize(ScreenColumns);
        colourDiffers[r].resize(ScreenColumns);
        for (int c = 0; c < ScreenColumns; ++c) {
            const Cell& cell = model.At(firstRow + r, c + 1);
            const Ink ink = inkOf(expected.colours[r][c]);
            glyphDiffers[r][c] = Glyph(cell) != expected.glyphs[r][c];
            colourDiffers[r][c] = !SameColours(cell, ink);
            if (!glyphDiffers[r][c] && !colourDiffers[r][c]) continue;
            if (++differing > 5) continue;
            Cell wanted;
            wanted.Foreground = static_cast<std::uint8_t>(ink.Foreground & 15);
            wanted.Blink = ink.Foreground >= 16;
            wanted.Background = static_cast<std::uint8_t>(ink.Background & 7);
            details << "  row " << firstRow + r << " column " << c + 1 << ": '" << Glyph(cell)
                    << "' " << ColourName(cell) << ", wanted '" << expected.glyphs[r][c] << "' "
                    << ColourName(wanted) << " ('" << expected.colours[r][c] << "')\n";
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();

    std::ostringstream out;
    out << differing << " cells differ" << (differing > 5 ? ", the first five:" : ":") << '\n'
        << details.str();
    out << "the screen shows (rows marked > differ, ^ under the cells):\n";
    Ruler(out);
    for (int r = 0; r < rows; ++r) {
        std::string text;
        for (int c = 1; c <= ScreenColumns; ++c) text += Glyph(model.At(firstRow + r, c));
        MarkedRow(out, firstRow + r, text, glyphDiffers[r]);
    }
    out << "in the colours:\n";
    Ruler(out);
    Keys keys(legend);
    for (int r = 0; r < rows; ++r) {
        std::string map;
        for (int c = 1; c <= ScreenColumns; ++c) map += keys.Of(model.At(firstRow + r, c));
        MarkedRow(out, firstRow + r, map, colourDiffers[r]);
    }
    out << "legend: " << LegendText(legend);
    if (!keys.Extra().empty()) out << "\nnot in the legend: " << LegendText(keys.Extra());
    return ::testing::AssertionFailure() << out.str();
}

}  // namespace screen_picture

// The whole screen, 25 rows, is the picture in the colours of the map.
inline ::testing::AssertionResult ShowsScreen(const ScreenModel& model, std::string_view picture,
                                              std::string_view colours, const Legend& legend) {
    return screen_picture::Compare(model, 1, ScreenRows, picture, colours, legend);
}

// Rows firstRow onwards, as many as the picture has, each across all 80 columns.
inline ::testing::AssertionResult ShowsRows(const ScreenModel& model, int firstRow,
                                            std::string_view picture, std::string_view colours,
                                            const Legend& legend) {
    const int rows = static_cast<int>(screen_picture::Lines(picture).size());
    if (firstRow < 1 || firstRow + rows - 1 > ScreenRows)
        return ::testing::AssertionFailure() << "rows " << firstRow << " to " << firstRow + rows - 1
                                             << " do not lie on the screen";
    return screen_picture::Compare(model, firstRow, rows, picture, colours, legend);
}
