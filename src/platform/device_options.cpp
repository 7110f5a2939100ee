// The device options of both front ends: the images a user names, and the machine's own
// devices unless told not to.
#include "platform/device_options.h"

#include "platform/device_table.h"

#include <cstdlib>
#include <optional>
#include <sstream>

namespace tw::platform {

namespace {
std::optional<TAttachAs> OptionKind(const std::string& option) {
    if (option == "--image" || option == "image") {
        return TAttachAs::aaAuto;
    }
    if (option == "--disk" || option == "disk") {
        return TAttachAs::aaDisk;
    }
    if (option == "--floppy" || option == "floppy") {
        return TAttachAs::aaFloppy;
    }
    if (option == "--volume" || option == "volume") {
        return TAttachAs::aaVolume;
    }
    if (option == "--cdrom" || option == "cdrom") {
        return TAttachAs::aaCdRom;
    }
    return std::nullopt;
}
} // namespace

bool ConsumeDeviceOptions(TDeviceTable& table, std::vector<std::string>& args, std::string& error,
                          std::vector<std::string>* unreadable) {
    // An image that cannot be read ends the parse, or is noted and left out.
    const auto attach = [&](const std::string& path, TAttachAs kind) {
        if (table.AttachPath(path, kind, error)) {
            return true;
        }
        if (!unreadable) {
            return false;
        }
        unreadable->push_back(error);
        error.clear();
        return true;
    };
    // The sector size holds for every image named, wherever it stands among them.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--sector-size") {
            continue;
        }
        const std::string value = i + 1 < args.size() ? args[i + 1] : std::string();
        if (value != "512" && value != "1024" && value != "2048" && value != "4096") {
            error = "--sector-size takes 512, 1024, 2048 or 4096, not '" + value + "'";
            return false;
        }
        table.SetImageSectorBytes(static_cast<uint32_t>(std::stoul(value)));
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        --i;
    }
    bool systemDevices = true;
    std::vector<std::string> rest;
    // The entry the last image option attached, for a --map after it; none when it could
    // not be read.
    std::optional<size_t> lastImage;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--no-system-devices") {
            systemDevices = false;
        } else if (auto kind = OptionKind(arg); kind && arg.rfind("--", 0) == 0) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a file";
                return false;
            }
            const size_t before = table.Entries().size();
            if (!attach(args[++i], *kind)) {
                return false;
            }
            lastImage = table.Entries().size() > before ? std::optional(before) : std::nullopt;
        } else if (arg == "--map" && i >= 2 && OptionKind(args[i - 2]).has_value() &&
                   args[i - 2].rfind("--", 0) == 0) {
            // The map of the image named just before it; a --map anywhere else is a
            // command's own (image SOURCE IMAGE --map MAP).
            if (i + 1 >= args.size()) {
                error = "--map needs a file";
                return false;
            }
            if (lastImage) {
                table.Entries()[*lastImage].MapPath = args[i + 1];
            }
            ++i;
        } else {
            rest.push_back(arg);
        }
    }
    // TARNWELL_DEVICES="image=/a.img;floppy=/b.img;no-system-devices"
    if (const char* env = std::getenv("TARNWELL_DEVICES")) {
        std::istringstream items(env);
        std::string item;
        while (std::getline(items, item, ';')) {
            if (item.empty()) {
                continue;
            }
            if (item == "no-system-devices") {
                systemDevices = false;
                continue;
            }
            const size_t eq = item.find('=');
            auto kind = eq == std::string::npos ? std::nullopt : OptionKind(item.substr(0, eq));
            if (!kind) {
                error = "TARNWELL_DEVICES: cannot read '" + item + "'";
                return false;
            }
            if (!attach(item.substr(eq + 1), *kind)) {
                return false;
            }
        }
    }
    if (systemDevices) {
        table.AddSystemDevices();
    }
    args = std::move(rest);
    return true;
}

std::vector<std::string>
WindowDeviceArguments(const std::vector<std::string>& args,
                      const std::function<bool(const std::string&)>& exists) {
    std::vector<std::string> out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = OptionKind(arg).has_value() && arg.rfind("--", 0) == 0;
        if (takesValue && i + 1 < args.size()) {
            out.push_back(arg);
            out.push_back(args[++i]);
        } else if (!arg.empty() && arg[0] != '-' && arg != "DEBUG" &&
                   (exists(arg) || arg.find_first_of("/.") != std::string::npos)) {
            // A path that names nothing is still meant as an image: the user is told so.
            out.push_back("--image");
            out.push_back(arg);
        } else {
            out.push_back(arg);
        }
    }
    return out;
}

} // namespace tw::platform
