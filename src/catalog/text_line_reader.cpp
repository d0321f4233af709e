#include "catalog/text_line_reader.h"

#include "runtime/dos_calls.h"
#include "runtime/error_dispatch.h"

namespace {
constexpr std::uint8_t CtrlZ = 26;
constexpr std::uint8_t Cr = 13;
constexpr std::uint8_t Lf = 10;

// Whether the bytes the file holds in view are the end of its data: none left, or a Ctrl-Z.
bool AtEndOfData(std::span<const std::uint8_t> bytes) {
    return bytes.empty() || bytes.front() == CtrlZ;
}

// Consumes the line end at bytes[end], the NULs after it and the other half of its pair, if it
// is there: straight from the bytes in view when what follows the NULs is among them, as it
// mostly is, else from what the file reads ahead after them rather than one call a byte.
void ConsumeLineEnd(FileNumber fileNumber, std::span<const std::uint8_t> bytes, std::size_t end,
                    std::uint8_t other) {
    std::size_t after = end + 1;
    for (;;) {
        while (after < bytes.size() && bytes[after] == 0) ++after;
        if (after < bytes.size()) {
            ConsumeFileBytes(fileNumber, after + (bytes[after] == other ? 1 : 0));
            return;
        }
        ConsumeFileBytes(fileNumber, after);
        bytes = BufferedFileBytes(fileNumber);
        if (bytes.empty()) return;
        after = 0;
    }
}

// The bytes are taken from what the file has read ahead, as many at a time as it holds; only the
// line end, which may straddle two reads, goes byte by byte. Pre: bytes are what the file holds
// in view, not at the end of its data.
void ReadLineFrom(std::span<const std::uint8_t> bytes, std::string& line, FileNumber fileNumber,
                  bool lineFeedEndsLine) {
    line.clear();
    bool afterLoneLf = false;
    for (;; bytes = BufferedFileBytes(fileNumber)) {
        if (bytes.empty()) return;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // A run of bytes that are none of the four that matter goes in at once.
            std::size_t end = i;
            while (end < bytes.size() && bytes[end] > Cr && bytes[end] != CtrlZ) ++end;
            if (end > i) {
                line.append(reinterpret_cast<const char*>(bytes.data() + i), end - i);
                afterLoneLf = false;
                i = end;
                if (i == bytes.size()) break;
            }
            const std::uint8_t c = bytes[i];
            if (c == CtrlZ) {
                ConsumeFileBytes(fileNumber, i);
                return;
            }
            // A NUL leaves afterLoneLf as it is: LF NUL CR keeps the CR, as LF CR does.
            if (c == 0) continue;
            if (c == Cr && !afterLoneLf) {
                // NULs go before the pair is looked at, so that CR NUL LF ends one line as CR LF
                // does.
                ConsumeLineEnd(fileNumber, bytes, i, Lf);
                return;
            }
            if (c == Lf && lineFeedEndsLine) {
                ConsumeLineEnd(fileNumber, bytes, i, Cr);
                return;
            }
            line.push_back(static_cast<char>(c));
            afterLoneLf = c == Lf;
        }
        ConsumeFileBytes(fileNumber, bytes.size());
    }
}

}  // namespace

bool NoFurtherData(FileNumber fileNumber) { return AtEndOfData(BufferedFileBytes(fileNumber)); }

std::string ReadTextLine(FileNumber fileNumber, bool lineFeedEndsLine) {
    std::string line;
    ReadTextLineInto(line, fileNumber, lineFeedEndsLine);
    return line;
}

void ReadTextLineInto(std::string& line, FileNumber fileNumber, bool lineFeedEndsLine) {
    if (!ReadTextLineIfAny(line, fileNumber, lineFeedEndsLine))
        RaiseError(ErrorCode::InputPastEndOfFile, "Line Input");
}

bool ReadTextLineIfAny(std::string& line, FileNumber fileNumber, bool lineFeedEndsLine) {
    const std::span<const std::uint8_t> bytes = BufferedFileBytes(fileNumber);
    if (AtEndOfData(bytes)) return false;
    ReadLineFrom(bytes, line, fileNumber, lineFeedEndsLine);
    return true;
}
