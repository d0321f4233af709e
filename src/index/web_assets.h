// The web index's style sheet and search script, written beside its pages.
#pragma once

#include <string_view>

extern const std::string_view WebStyleSheet;
extern const std::string_view WebSearchScript;
