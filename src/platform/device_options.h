#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tw::platform {

class TDeviceTable;

/// Consumes the device options (--image, --disk, --floppy, --volume, --cdrom,
/// --no-system-devices) from args, then TARNWELL_DEVICES, into table, then adds the
/// machine's devices unless told not to. Returns false with a message on a bad option or an
/// unreadable image; with unreadable given, an image that cannot be read adds its message
/// ("/a.img is empty") there instead and the others are still attached.
bool ConsumeDeviceOptions(TDeviceTable& table, std::vector<std::string>& args, std::string& error,
                          std::vector<std::string>* unreadable = nullptr);

/// The window's arguments with every plain argument that names an existing file, or looks
/// like a path ("/a/b", "card.img"), turned into "--image FILE" (the values of the device
/// options and "DEBUG" stay as they are).
std::vector<std::string>
WindowDeviceArguments(const std::vector<std::string>& args,
                      const std::function<bool(const std::string&)>& exists);

} // namespace tw::platform
