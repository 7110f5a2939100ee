#pragma once

#include "imaging/rescue_map.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::imaging {

/// The map in the mapfile format of GNU ddrescue, which ddrescue and ddrescuelog read: the
/// heading lines as comments, the status line, then one line a block ("0x00117000
/// 0x00000200  -"), positions and sizes in bytes.
[[nodiscard]] std::string FormatRescueMap(const TRescueMap& map,
                                          const std::vector<std::string>& heading);

/// Reads a mapfile as ddrescue writes it, or a person edits it: "#" at the start of a line or
/// after a blank starts a comment; numbers are decimal, hexadecimal ("0x") or octal (a
/// leading "0"); the status line's pass may be missing (older versions). The blocks must
/// start at 0 and follow each other without a gap or an overlap. Nothing, with the reason
/// and its line in error ("line 9: block at 0x400 overlaps the one before"), otherwise.
[[nodiscard]] std::optional<TRescueMap> ParseRescueMap(std::string_view text, std::string& error);

/// ParseRescueMap over the file at path.
[[nodiscard]] std::optional<TRescueMap> ReadRescueMapFile(const std::string& path,
                                                          std::string& error);
/// Writes the map to path in one step (see platform::ReplaceFile): a copy stopped at any
/// moment leaves the previous map or this one, whole. False with the reason in error.
[[nodiscard]] bool WriteRescueMapFile(const std::string& path, const TRescueMap& map,
                                      const std::vector<std::string>& heading, std::string& error);

} // namespace tw::imaging
