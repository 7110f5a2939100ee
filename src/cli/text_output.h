#pragma once

#include <string>
#include <string_view>

namespace tw::cli {

/// text as a JSON string, quotes included; control characters escaped.
std::string JsonString(const std::string& text);

/// The columns text takes on a terminal: East Asian wide characters (Chinese, Japanese,
/// Korean, full-width forms) take two, combining marks none, everything else one. Bytes that
/// are not UTF-8 count one each.
size_t DisplayWidth(std::string_view text);

/// text filled with blanks to width columns, on the right (left-aligned) or on the left.
std::string PadToWidth(const std::string& text, size_t width, bool alignRight = false);

} // namespace tw::cli
