#include "platform/console/ansi_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace {

constexpr const char* ResetAndClear = "\x1b[0m\x1b[2J";

bool UsesValue0(const Cell& cell) { return cell.Foreground == 0 || cell.Background == 0; }

// The colour parameters of one colour, worked out once in a run for each depth, value and
// palette entry 0, and kept at one address from then on: the search of the colour table for the
// nearest colour would otherwise be made twice for every cell painted.
const std::string& KeptColourParameters(ColourDepth depth, int value, int paletteEntry0,
                                        bool foreground) {
    constexpr std::size_t Depths = 3, Values = 16, Palette = 64;
    static std::array<std::optional<std::string>, Depths * 2 * Values * Palette> kept;
    const std::size_t index =
        ((static_cast<std::size_t>(depth) * 2 + (foreground ? 1 : 0)) * Values +
         static_cast<std::size_t>(value)) *
            Palette +
        static_cast<std::size_t>(paletteEntry0);
    std::optional<std::string>& parameters = kept[index];
    if (!parameters) parameters = ColourParameters(depth, value, paletteEntry0, foreground);
    return *parameters;
}

}  // namespace

const std::string& AnsiWriter::NoParameters() {
    static const std::string none;
    return none;
}

AnsiWriter::AnsiWriter(ColourDepth depth, int visibleRows, GlyphTable glyphs)
    : depth_(depth), visibleRows_(visibleRows), glyphs_(std::move(glyphs)) {}

void AnsiWriter::Forget() { shown_.reset(); }

void AnsiWriter::SetVisibleRows(int visibleRows) {
    visibleRows_ = visibleRows;
    Forget();
}

AnsiWriter::Pen AnsiWriter::PenOf(const Cell& cell, int paletteEntry0) const {
    // The masks keep the colour tables' bounds whatever a cell holds.
    if (depth_ == ColourDepth::Monochrome) {
        // Each attribute is set or cleared explicitly: an empty parameter would not clear it.
        static const std::string bold = "1", normal = "22", reverse = "7", plain = "27";
        const MonochromeAttributes shown =
            MonochromeOf(cell.Foreground & 15, cell.Background & 7, paletteEntry0 & 63);
        return Pen{shown.Bold ? &bold : &normal, shown.Reverse ? &reverse : &plain, cell.Blink};
    }
    return Pen{&KeptColourParameters(depth_, cell.Foreground & 15, paletteEntry0 & 63, true),
               &KeptColourParameters(depth_, cell.Background & 7, paletteEntry0 & 63, false),
               cell.Blink};
}

void AnsiWriter::MoveTo(std::string& out, Position target) {
    if (cursor_ == target) return;
    out += "\x1b[" + std::to_string(target.Row) + ";" + std::to_string(target.Column) + "H";
    cursor_ = target;
}

void AnsiWriter::SetPen(std::string& out, const Pen& pen) {
    if (pen == pen_) return;
    std::string parameters;
    auto add = [&parameters](const std::string& parameter) {
        if (!parameters.empty()) parameters += ';';
        parameters += parameter;
    };
    if (pen.Blink != pen_.Blink) add(pen.Blink ? "5" : "25");
    if (*pen.Foreground != *pen_.Foreground) add(*pen.Foreground);
    if (*pen.Background != *pen_.Background) add(*pen.Background);
    out += "\x1b[" + parameters + "m";
    pen_ = pen;
}

std::string AnsiWriter::Update(const ScreenView& next) {
    std::string out;
    const bool paintAll = !shown_;
    if (paintAll) {
        out += ResetAndClear;
        pen_ = Pen{};
        cursor_.reset();
    }
    const bool paletteChanged = !paintAll && shown_->PaletteEntry0 != next.PaletteEntry0;
    for (int row = 1; row <= visibleRows_; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            const Cell& cell = next.At(row, column);
            if (!paintAll && cell == shown_->At(row, column) &&
                !(paletteChanged && UsesValue0(cell)))
                continue;
            MoveTo(out, Position{row, column});
            SetPen(out, PenOf(cell, next.PaletteEntry0));
            out += glyphs_[cell.Character];
            if (column < ScreenColumns) {
                cursor_ = Position{row, column + 1};
            } else {
                cursor_.reset();
            }
        }
    }
    // Column 81 ("beyond the end of the row") shows at column 80; a row the terminal lacks at its
    // last.
    MoveTo(out, Position{std::min(next.CursorRow, visibleRows_),
                         std::min(next.CursorColumn, ScreenColumns)});
    shown_ = next;
    return out;
}
