#include "platform/console/screen_view.h"

// Only the model's inline accessors are used, so the displays need nothing else of it.
ScreenView ViewOf(const ScreenModel& model) {
    ScreenView view;
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column)
            view.At(row, column) = model.At(row, column);
    }
    view.CursorRow = model.CursorRow();
    view.CursorColumn = model.CursorColumn();
    view.PaletteEntry0 = model.PaletteEntry0();
    view.Drawn = model.Drawn();
    return view;
}
