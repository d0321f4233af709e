#include "catalog/text_line_reader.h"

#include "runtime/dos_calls.h"
#include "runtime/error_dispatch.h"

namespace {
constexpr std::uint8_t CtrlZ = 26;
constexpr std::uint8_t Cr = 13;
constexpr std::uint8_t Lf = 10;
}  // namespace

bool NoFurtherData(FileNumber fileNumber) {
    return AtEndOfFile(fileNumber) || PeekFileByte(fileNumber) == CtrlZ;
}

namespace {

// Consumes the NULs after a line's end and the other half of its pair, if it is there.
void ConsumePairedEnd(FileNumber fileNumber, std::uint8_t other) {
    while (!AtEndOfFile(fileNumber) && PeekFileByte(fileNumber) == 0) ReadFileByte(fileNumber);
    if (!AtEndOfFile(fileNumber) && PeekFileByte(fileNumber) == other) ReadFileByte(fileNumber);
}

}  // namespace

std::string ReadTextLine(FileNumber fileNumber, bool lineFeedEndsLine) {
    if (NoFurtherData(fileNumber)) RaiseError(ErrorCode::InputPastEndOfFile, "Line Input");
    std::string line;
    bool afterLoneLf = false;
    while (!NoFurtherData(fileNumber)) {
        const std::uint8_t c = ReadFileByte(fileNumber);
        // A NUL leaves afterLoneLf as it is: LF NUL CR keeps the CR, as LF CR does.
        if (c == 0) continue;
        if (c == Cr && !afterLoneLf) {
            // NULs go before the pair is looked at, so that CR NUL LF ends one line as CR LF does.
            ConsumePairedEnd(fileNumber, Lf);
            return line;
        }
        if (c == Lf && lineFeedEndsLine) {
            ConsumePairedEnd(fileNumber, Cr);
            return line;
        }
        line.push_back(static_cast<char>(c));
        afterLoneLf = c == Lf;
    }
    return line;
}
