// Turns screen views into the escape sequences that show them on an ANSI terminal, sending only
// what differs from what the terminal shows already. Pure: it returns bytes and writes nothing.
#pragma once

#include <optional>
#include <string>

#include "platform/console/colour_tables.h"
#include "platform/console/screen_view.h"
#include "platform/console/terminal_glyphs.h"

class AnsiWriter {
public:
    // Pre: 1 <= visibleRows <= 25; the terminal's rows from the top show the screen's rows from 1.
    // glyphs: the bytes of each character in the terminal's character set.
    explicit AnsiWriter(ColourDepth depth, int visibleRows = ScreenRows,
                        GlyphTable glyphs = GlyphTable::Utf8());

    // What the terminal shows is no longer known (first use, a resize, a child wrote over it):
    // the next Update clears it and paints every cell.
    void Forget();
    // Pre: 1 <= visibleRows <= 25. Also forgets what is shown.
    void SetVisibleRows(int visibleRows);

    // The bytes that bring the terminal from what it shows to `next`: the changed cells (a
    // change of palette entry 0 changes every cell that uses the value 0), then the cursor.
    std::string Update(const ScreenView& next);

    // What the terminal shows after the last Update, unless forgotten since.
    const std::optional<ScreenView>& Shown() const { return shown_; }

private:
    // The SGR state of the terminal; empty colour parameters are the terminal's own defaults.
    // The parameters are kept for the whole run (see PenOf), so a pen only points at them; pens
    // are equal when their texts are.
    struct Pen {
        const std::string* Foreground = &NoParameters();
        const std::string* Background = &NoParameters();
        bool Blink = false;
        bool operator==(const Pen& other) const {
            return *Foreground == *other.Foreground && *Background == *other.Background &&
                   Blink == other.Blink;
        }
    };
    static const std::string& NoParameters();
    struct Position {
        int Row = 1;
        int Column = 1;
        bool operator==(const Position&) const = default;
    };

    Pen PenOf(const Cell& cell, int paletteEntry0) const;
    void MoveTo(std::string& out, Position target);
    void SetPen(std::string& out, const Pen& pen);

    ColourDepth depth_;
    int visibleRows_;
    GlyphTable glyphs_;
    std::optional<ScreenView> shown_;
    Pen pen_;
    // Unknown after a write into column 80: the terminal then waits to wrap.
    std::optional<Position> cursor_;
};
