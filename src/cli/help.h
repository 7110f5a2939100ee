#pragma once

#include <cstdio>
#include <string>

namespace tw::cli {

/// The synopsis, the device options and every command with its options, to out.
void PrintHelp(std::FILE* out);
/// One command's synopsis and what it does, to standard output; false for an unknown one.
bool PrintCommandHelp(const std::string& command);
/// "tarnwell-cli VERSION".
std::string VersionText();

} // namespace tw::cli
