#include "platform/archive/archive_engine.h"

#include <cerrno>

std::string_view OutcomeText(ExtractOutcome outcome) {
    switch (outcome) {
        case ExtractOutcome::Extracted: return "extracted";
        case ExtractOutcome::NotAnArchive: return "not an archive";
        case ExtractOutcome::NoSuchMember: return "no such member";
        case ExtractOutcome::UnsupportedMethod: return "unsupported method";
        case ExtractOutcome::Encrypted: return "encrypted";
        case ExtractOutcome::Corrupt: return "corrupt";
        case ExtractOutcome::TooLarge: return "too large";
        case ExtractOutcome::ReadFailed: return "read failed";
        case ExtractOutcome::WriteFailed: return "write failed";
    }
    return "unknown";
}

ExtractOutcome OpenFailureOutcome(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENXIO:
        case EISDIR:
        case ELOOP: return ExtractOutcome::NotAnArchive;
        default: return ExtractOutcome::ReadFailed;
    }
}
