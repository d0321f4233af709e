// A host error told in the middle of a line of text: strerror's words, the first in lower case
// ("permission denied", "input/output error").
#pragma once

#include <string>

std::string ErrorText(int error);
