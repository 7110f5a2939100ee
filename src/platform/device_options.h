#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tw::platform {

class TDeviceTable;

/// Consumes the device options (--image, --disk, --floppy, --volume, --cdrom,
/// --no-system-devices) from args, then TARNWELL_DEVICES, into table, then adds the
/// machine's devices unless told not to. Returns false with a message on a bad option or an
/// unreadable image.
bool ConsumeDeviceOptions(TDeviceTable& table, std::vector<std::string>& args, std::string& error);

/// The window's arguments with every plain argument that names an existing file turned into
/// "--image FILE" (the values of the device options and "DEBUG" stay as they are).
std::vector<std::string>
WindowDeviceArguments(const std::vector<std::string>& args,
                      const std::function<bool(const std::string&)>& exists);

} // namespace tw::platform
