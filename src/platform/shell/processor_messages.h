// The messages the DOS command processor prints for a failure.
#pragma once

#include <string_view>

#include "platform/error_code.h"

// "File not found", "Path not found", "Access denied", ...
std::string_view ProcessorMessage(ErrorCode error);

inline constexpr std::string_view BadCommandMessage = "Bad command or file name";
inline constexpr std::string_view MissingParameterMessage = "Required parameter missing";
inline constexpr std::string_view FileCreationErrorMessage = "File creation error";
inline constexpr std::string_view InvalidDriveMessage = "Invalid drive specification";
inline constexpr std::string_view SyntaxErrorMessage = "Syntax error";
