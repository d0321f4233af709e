// Text from outside (host names, descriptions) made fit for the outputs that carry it: UTF-8
// that is valid, JSON strings, HTML text.
#pragma once

#include <string>
#include <string_view>

// The bytes as valid UTF-8: each byte of a broken sequence becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes);

// A JSON string with its quotes; control characters escaped, invalid UTF-8 as U+FFFD.
std::string JsonString(std::string_view text);

// For HTML text and attribute values (double-quoted): & < > " ' as references; control
// characters other than tab and line feed as U+FFFD, which HTML has no use for.
std::string HtmlEscaped(std::string_view text);

// A path made a relative URL: every byte outside the unreserved set and "/" percent-encoded.
std::string UrlPath(std::string_view path);
