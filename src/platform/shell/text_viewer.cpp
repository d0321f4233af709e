/*
 * Splits a text into lines and pages through them on a console. ViewText notes the colours, runs a
 * TextViewer over the result of ViewerLines and sets the colours back. Run redraws the whole
 * screen before each wait for a key; Apply moves top_ and left_, and Draw shows the part of the
 * text they select. Apply clamps both after a move, so Draw never sees a negative position.
 */
#include "platform/shell/text_viewer.h"

#include <algorithm>

namespace {

constexpr int HorizontalStep = 8;
constexpr int TabWidth = 8;
constexpr char EndOfText = 26;
constexpr int TextForeground = 7, TextBackground = 0;
constexpr int StatusForeground = 0, StatusBackground = 3;

// Compared with the second byte of extended keys only. As a plain key the same number is a
// character: 81 is PageDown here, but also the code of 'Q', which leaves.
enum ScanCode : char {
    Home = 71,
    Up = 72,
    PageUp = 73,
    Left = 75,
    Right = 77,
    End = 79,
    Down = 80,
    PageDown = 81
};

class TextViewer {
public:
    // The status row is the last row the user sees: row 25, or row 24 on a terminal of 24 rows,
    // with one row less of text above it.
    TextViewer(Console& console, std::string_view title, std::vector<std::string> lines)
        : console_(console),
          title_(title),
          lines_(std::move(lines)),
          statusRow_(console.VisibleRows()),
          textRows_(statusRow_ - 1) {
        // Reads the member, as the parameter of nearly the same name has been moved from.
        for (const std::string& line : lines_)
            longest_ = std::max(longest_, static_cast<int>(line.size()));
    }

    void Run() {
        for (;;) {
            Draw();
            const KeyResult key = console_.WaitKey();
            if (!key.Pressed || !Apply(*key.Pressed)) return;
        }
    }

private:
    int LineCount() const { return static_cast<int>(lines_.size()); }
    int LastTop() const { return std::max(0, LineCount() - textRows_); }
    int LastLeft() const { return std::max(0, longest_ - ScreenColumns); }

    // False when the key leaves the viewer.
    bool Apply(const Key& key) {
        // Other plain keys change nothing and only cause a redraw.
        if (!key.IsExtended()) return key.First != 27 && key.First != 'q' && key.First != 'Q';
        switch (key.Second) {
            case Up: top_ -= 1; break;
            case Down: top_ += 1; break;
            case PageUp: top_ -= textRows_; break;
            case PageDown: top_ += textRows_; break;
            case Home:
                top_ = 0;
                left_ = 0;
                break;
            case End: top_ = LastTop(); break;
            case Left: left_ -= HorizontalStep; break;
            case Right: left_ += HorizontalStep; break;
            default: break;
        }
        // The moves above may overshoot: PageUp from top_ 5 with 24 text rows gives -19, brought
        // back to 0 here. LastTop and LastLeft are at least 0, as std::clamp needs.
        top_ = std::clamp(top_, 0, LastTop());
        left_ = std::clamp(left_, 0, LastLeft());
        return true;
    }

    void DrawRow(int row, std::string text) {
        // Blanks up to the full width wipe what the previous draw left in the row; a longer text,
        // such as a status row with a long title, is cut.
        text.resize(ScreenColumns, ' ');
        console_.MoveCursor(row, 1);
        console_.WriteText(text);
    }

    void Draw() {
        console_.SetColour(TextForeground, TextBackground);
        for (int row = 1; row <= textRows_; ++row) {
            const int index = top_ + row - 1;
            std::string text;
            // substr throws when it starts beyond the end of the string, so a line that ends left
            // of the view stays blank.
            if (index < LineCount() && left_ < static_cast<int>(lines_[index].size())) {
                text = lines_[index].substr(left_, ScreenColumns);
            }
            DrawRow(row, std::move(text));
        }
        console_.SetColour(StatusForeground, StatusBackground);
        const int first = LineCount() == 0 ? 0 : top_ + 1;
        DrawRow(statusRow_, " " + title_ + "   Line " + std::to_string(first) + " of " +
                                std::to_string(LineCount()) + "   Column " +
                                std::to_string(left_ + 1) + "   ESC or Q leaves");
        console_.Present();
    }

    Console& console_;
    std::string title_;
    std::vector<std::string> lines_;
    int statusRow_;
    int textRows_;
    int longest_ = 0;
    int top_ = 0;   // the line at row 1, from 0
    int left_ = 0;  // the column at the screen's left edge, from 0
};

}  // namespace

std::vector<std::string> ViewerLines(std::string_view bytes) {
    // Without an end mark find gives npos, and substr then keeps the whole text.
    bytes = bytes.substr(0, bytes.find(EndOfText));
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // A CR with no LF after it is no line end and stays in the line as a byte.
        if (c == '\n' || (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            if (c == '\r') ++i;
            lines.push_back(std::move(line));
            // A moved-from string has unspecified content, so it is emptied before the next line.
            line.clear();
        } else if (c == '\t') {
            // A line of 3 characters gets 5 blanks and one of 8 gets 8, so a tab always adds at
            // least one.
            line.append(TabWidth - line.size() % TabWidth, ' ');
        } else {
            line += c;
        }
    }
    // Keeps a last line without a line end: "a\nb" gives two lines, while "a\n" gives one and no
    // empty line after it.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

void ViewText(Console& console, std::string_view title, std::string_view bytes) {
    const ScreenModel& model = console.Model();
    // Read before the viewer runs, as its drawing changes the colours.
    const int foreground = model.ForegroundValue();
    const int background = model.BackgroundValue();
    TextViewer(console, title, ViewerLines(bytes)).Run();
    console.SetColour(foreground, background);
}
