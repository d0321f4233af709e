// The messages the DOS command processor prints for a failure.
#pragma once

#include <string>
#include <string_view>

#include "platform/error_code.h"

// "File not found", "Path not found", "Access denied", ...; "General failure" for an error the
// processor has no message of its own for.
std::string_view ProcessorMessage(ErrorCode error);

// What the processor says when reading or writing a drive fails: "General failure reading drive
// C", "Not ready writing drive A"; an error with a message of its own gives that message.
// doing: "reading" or "writing".
std::string DriveFailureMessage(ErrorCode error, std::string_view doing, char drive);

inline constexpr std::string_view BadCommandMessage = "Bad command or file name";
inline constexpr std::string_view MissingParameterMessage = "Required parameter missing";
inline constexpr std::string_view FileCreationErrorMessage = "File creation error";
inline constexpr std::string_view InvalidDriveMessage = "Invalid drive specification";
inline constexpr std::string_view SyntaxErrorMessage = "Syntax error";
