/*
 * The drives, ls, cat and hexdump commands, with the helpers that resolve their arguments. A
 * command first parses its drive index through ParseDrive. For a path under "Deleted" it calls
 * IndexDeletedFolders before FindItemByPath, which also tells whether the path was taken in
 * deleted mode. cat and hexdump share OpenFileArguments, which adds the FAT choice: the window's
 * default, or --fat N. ls walks folders through ListFolder and PrintRow, printing aligned columns
 * or one JSON object per row. A TReadWatch wraps ls and cat so that failed device reads during the
 * command turn a success into ExitFailed.
 */
#include "cli/cli_context.h"
#include "cli/terminal_ports.h"
#include "cli/text_output.h"
#include "devices/device.h"
#include "diskio/shared_helpers.h"
#include "fat/fat_choice.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/fat_stream.h"
#include "fat/list_order.h"
#include "models/operation.h"
#include "models/status_dialog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tw::cli {

namespace {

/// Control characters in a name are shown as "?" on a terminal.
std::string Printable(const std::string& text) {
    // Bytes below 0x20 and DEL become '?'; bytes from 0x80 up pass unchanged because the
    // comparison is unsigned. "a\tb" prints as "a?b".
    std::string out = text;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return out;
}

const char* StatusText(const devices::TCustomItem& item) {
    // Lost is checked first, so an item whose Status is StatusLost prints "lost" whatever
    // IsDeleted says.
    if (item.Status == devices::StatusLost) {
        return "lost";
    }
    return item.IsDeleted() ? "deleted" : "live";
}

struct TLsOptions {
    bool Recursive = false;
    bool Json = false;
    /// The drive listed and whether its "Deleted" is: the grades of --json read files.
    fat::TFATdrive* Drive = nullptr;
    bool DeletedMode = false;
};

/// The grade of a deleted or found file read as the window would read it; empty otherwise.
std::string GradeOf(const devices::TCustomItem& item, const TLsOptions& options) {
    // Only files get a grade, and only when options.Drive is set, which CommandLs does for --json
    // alone. Folders and plain listings get an empty string, which PrintRow writes as null.
    const auto* file = dynamic_cast<const fat::TFATFile*>(&item);
    if (!file || !options.Drive) {
        return {};
    }
    const devices::TCustomItem* items[] = {file};
    // The choice is worked out as if this file alone were selected, and the drive then grades the
    // file read through that choice.
    const uint8_t choice = fat::DefaultFATChoice(*options.Drive, items, options.DeletedMode);
    return fat::GradeText(options.Drive->GradeOf(*file, choice));
}

void PrintRow(const devices::TListItem& row, const std::string& path, const TLsOptions& options) {
    const devices::TCustomItem& item = *row.Data;
    if (options.Json) {
        const std::string grade = GradeOf(item, options);
        // The indexes follow the column order of the text listing: SubItems[1] is the date, [3]
        // the condition and [4] the type. Size and cluster come from the numeric Keys rather than
        // the display text, and a folder's size is null.
        std::printf("{\"path\":%s,\"name\":%s,\"kind\":\"%s\",\"status\":\"%s\",\"condition\":%s,"
                    "\"grade\":%s,\"size\":%s,\"date\":%s,\"cluster\":%s,\"type\":%s}\n",
                    JsonString(path).c_str(), JsonString(row.Caption).c_str(),
                    item.IsDirectory() ? "folder" : "file", StatusText(item),
                    JsonString(row.SubItems[3]).c_str(),
                    grade.empty() ? "null" : JsonString(grade).c_str(),
                    item.IsDirectory() ? "null" : std::to_string(row.Keys.Size).c_str(),
                    JsonString(row.SubItems[1]).c_str(), std::to_string(row.Keys.Cluster).c_str(),
                    JsonString(row.SubItems[4]).c_str());
        return;
    }
    // Long listings print many rows: the line is put together by hand rather than by printf.
    auto pad = [](std::string& line, const std::string& text, size_t width, bool right) {
        // Width is measured with DisplayWidth rather than the byte count. Text wider than its
        // column gets no fill and pushes the rest of the line right: a 45-column name in the
        // 40-column field is followed only by the single space.
        const size_t used = DisplayWidth(text);
        const size_t fill = used < width ? width - used : 0;
        if (right) {
            line.append(fill, ' ');
        }
        line += text;
        if (!right) {
            line.append(fill, ' ');
        }
    };
    std::string line;
    line.reserve(160);
    // With -r the row shows its path from the folder listed rather than the bare name, since rows
    // from many folders follow one another.
    pad(line, Printable(options.Recursive ? path : row.Caption), 40, false);
    line += ' ';
    pad(line, row.SubItems[0], 10, true);
    line += "  ";
    pad(line, row.SubItems[1], 16, false);
    line += ' ';
    pad(line, row.SubItems[2], 9, true);
    line += "  ";
    pad(line, row.SubItems[3], 9, false);
    line += ' ';
    line += row.SubItems[4];
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

void ListFolder(fat::TFATDirectory& folder, const std::string& path, bool deletedMode,
                const TLsOptions& options, fat::TWalkedFolders& walked) {
    // FillList builds every row of this folder before any is printed, so the note below appears
    // ahead of this folder's rows. The flush keeps rows from earlier folders ahead of it on a
    // shared terminal.
    devices::TListView list;
    folder.FillList(list, deletedMode);
    if (folder.StoppedEarly) {
        std::fflush(stdout);
        Fail("note: folder " + path + " (cluster " + std::to_string(folder.FirstCluster) +
             "): its entries end where its clusters could no longer be followed; it may hold "
             "more entries elsewhere");
    }
    for (const devices::TListItem& row : list.Items) {
        // Backslash joins the parts, as in the paths FindItemByPath and IsDeletedPath take: "Root"
        // and "a.txt" give "Root\a.txt".
        const std::string childPath = path + "\\" + row.Caption;
        PrintRow(row, childPath, options);
        auto* subfolder = dynamic_cast<fat::TFATDirectory*>(row.Data);
        // Subfolders are descended into only when EnterOnce returns true for the walked set shared
        // along the whole walk; CommandLs enters the start folder in that set first.
        if (options.Recursive && subfolder && subfolder->EnterOnce(walked)) {
            ListFolder(*subfolder, childPath, deletedMode, options, walked);
            // A walk over a whole volume keeps no more than the current branch in memory.
            subfolder->UnloadChildren();
        }
    }
}

/// Resolves DRIVE PATH for the commands that read one file: an exit status.
int ResolveFile(TCliContext& context, const std::vector<std::string>& positional,
                fat::TFATdrive*& drive, fat::TFATFile*& file, bool& deletedMode) {
    if (const int status = ParseDrive(context, positional[0], drive); status != ExitDone) {
        return status;
    }
    // For a path under "Deleted" this runs before FindItemByPath, so the deleted folders along the
    // path can be followed; other paths return at once.
    IndexDeletedFolders(context, *drive, positional[1]);
    devices::TCustomItem* item = fat::FindItemByPath(*drive, positional[1], deletedMode);
    // A folder at the path is refused the same way as a missing item, since cat and hexdump read a
    // single file.
    if (!item || item->IsDirectory()) {
        Fail("no file '" + positional[1] + "' on drive " + positional[0]);
        return ExitFailed;
    }
    file = static_cast<fat::TFATFile*>(item);
    return ExitDone;
}

/// The FAT choice: --fat N, else what the window preselects for the file. False (a usage
/// error) for a choice the drive does not have.
bool FatChoiceOf(const std::vector<std::pair<std::string, std::string>>& options,
                 const fat::TFATdrive& drive, const fat::TFATFile& file, bool deletedMode,
                 uint8_t& choice) {
    const devices::TCustomItem* items[] = {&file};
    // The window's default is taken first and every --fat replaces it, so the last one given wins.
    // The range is 0 to NumberOfFATs: on a drive with 2 FATs, "2" is accepted and "3" is a usage
    // error.
    choice = fat::DefaultFATChoice(drive, items, deletedMode);
    for (const auto& [name, value] : options) {
        if (name == "--fat") {
            const std::optional<uint64_t> n = diskio::ParseDecimal(value, drive.NumberOfFATs());
            if (!n) {
                Fail("--fat takes 0 (no FAT, consecutive clusters) to " +
                     std::to_string(drive.NumberOfFATs()) + ", not '" + value + "'");
                return false;
            }
            choice = static_cast<uint8_t>(*n);
        }
    }
    return true;
}

/// DRIVE PATH [--fat N] of the commands that read one file.
bool OpenFileArguments(TCliContext& context, const std::vector<std::string>& args,
                       const char* usage, fat::TFATdrive*& drive, fat::TFATFile*& file,
                       uint8_t& choice, int& status) {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    // --fat is the only valued option, there are no flags, and exactly two positional words, DRIVE
    // and PATH, must remain.
    if (!SplitOptions(args, {"--fat"}, {}, positional, options) || positional.size() != 2) {
        Fail(usage);
        status = ExitUsage;
        return false;
    }
    bool deletedMode = false;
    // ResolveFile sets deletedMode, which FatChoiceOf needs to pick the default FAT.
    status = ResolveFile(context, positional, drive, file, deletedMode);
    if (status != ExitDone) {
        return false;
    }
    if (!FatChoiceOf(options, *drive, *file, deletedMode, choice)) {
        status = ExitUsage;
        return false;
    }
    return true;
}

/// The volume's serial number as the system shows it ("1A2B-3C4D"), or null.
std::string SerialJson(const fat::TFATdrive& drive) {
    // The high and low 16 bits are printed as two four-digit hex groups, already in JSON quotes:
    // 0x1A2B3C4D gives "1A2B-3C4D". At 11 characters plus the terminator, it fits in 16 bytes.
    if (!drive.Layout.VolumeSerial) {
        return "null";
    }
    char text[16];
    std::snprintf(text, sizeof text, "\"%04X-%04X\"", *drive.Layout.VolumeSerial >> 16,
                  *drive.Layout.VolumeSerial & 0xFFFFu);
    return text;
}

} // namespace

bool IsDeletedPath(const std::string& path) {
    // As FindItemByPath names the categories.
    return path.substr(0, path.find('\\')) == "Deleted";
}

void IndexDeletedFolders(const TCliContext& context, fat::TFATdrive& drive,
                         const std::string& path) {
    if (!IsDeletedPath(path)) {
        return;
    }
    TTerminalProgress view(context.Quiet);
    models::TStatusDialog dialog(&view);
    // The view and the dialog refer to each other before the operation starts, with progress
    // counted in units of one cluster's bytes. The result of PrepareDeletedFolders is then
    // discarded, so the command goes on either way.
    view.Dialog = &dialog;
    view.UnitBytes = drive.BytesPerCluster;
    models::TOperation operation(drive.Context(), dialog);
    (void)drive.PrepareDeletedFolders(operation);
}

int CommandDrives(TCliContext& context, const std::vector<std::string>& args) {
    const bool json = args.size() == 1 && args[0] == "--json";
    if (!args.empty() && !json) {
        Fail("usage: drives [--json]");
        return ExitUsage;
    }
    EnsureDetected(context);
    if (!json) {
        std::printf("%-3s %s %-6s %12s %12s\n", "#", PadToWidth("Drive", 48).c_str(), "FAT",
                    "Start", "Sectors");
    }
    const devices::TDriveList& drives = context.Session.DriveList;
    for (int i = 0; i < drives.Count(); ++i) {
        const auto& drive = static_cast<const fat::TFATdrive&>(*drives.Items(i));
        // JSON rows name their device by its index in the device list and report "lost" from bit 0
        // of Flags; text rows show only the drive, FAT type, start and sector count.
        const std::string text = context.Session.DriveText(i);
        if (json) {
            std::printf(
                "{\"index\":%d,\"drive\":%s,\"device\":%d,\"fat\":%s,\"start\":%llu,"
                "\"sectors\":%llu,\"lost\":%s,\"scheme\":\"%s\",\"partition_name\":%s,"
                "\"sector_size\":%u,\"serial\":%s}\n",
                i, JsonString(text).c_str(), context.Session.DeviceList.IndexOf(drive.Device),
                JsonString(fat::FatTypeText(drive.FATType)).c_str(),
                static_cast<unsigned long long>(drive.VolumeStart),
                static_cast<unsigned long long>(drive.VolumeSectors),
                (drive.Flags & 1) != 0 ? "true" : "false", drive.Scheme.c_str(),
                drive.PartitionName.empty() ? "null" : JsonString(drive.PartitionName).c_str(),
                drive.Device ? static_cast<unsigned>(drive.Device->BytesPerSector) : 0u,
                SerialJson(drive).c_str());
            continue;
        }
        std::printf("%-3d %s %-6s %12llu %12llu\n", i, PadToWidth(text, 48).c_str(),
                    fat::FatTypeText(drive.FATType).c_str(),
                    static_cast<unsigned long long>(drive.VolumeStart),
                    static_cast<unsigned long long>(drive.VolumeSectors));
    }
    // The table is flushed before the warnings, so they come after it on a shared terminal.
    std::fflush(stdout);
    for (int i = 0; i < drives.Count(); ++i) {
        const devices::TCustomDrive& drive = *drives.Items(i);
        // The end is summed in 64 bits, so a large start plus sector count cannot wrap. A drive
        // starting at 2048 with 1000000 sectors on a 900000-sector disk ends at 1002048 and is
        // warned about. Drives without a device are skipped.
        if (drive.Device &&
            uint64_t{drive.VolumeStart} + drive.VolumeSectors > drive.Device->TotalSectors) {
            Fail("warning: drive " + std::to_string(i) + " ends at sector " +
                 std::to_string(uint64_t{drive.VolumeStart} + drive.VolumeSectors) +
                 ", past the end of " + drive.Device->Name + " (" +
                 std::to_string(drive.Device->TotalSectors) +
                 " sectors): the disk is shorter than its partition table says");
        }
    }
    return ExitDone;
}

int CommandLs(TCliContext& context, const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    if (!SplitOptions(args, {}, {"-r", "--json"}, positional, options) || positional.empty() ||
        positional.size() > 2) {
        Fail("usage: ls DRIVE [PATH] [-r] [--json]");
        return ExitUsage;
    }
    TLsOptions ls;
    for (const auto& option : options) {
        ls.Recursive = ls.Recursive || option.first == "-r";
        ls.Json = ls.Json || option.first == "--json";
    }
    fat::TFATdrive* drive = nullptr;
    if (const int status = ParseDrive(context, positional[0], drive); status != ExitDone) {
        return status;
    }
    const TReadWatch watch(drive->Device);
    const std::string path = positional.size() > 1 ? positional[1] : "Root";
    bool deletedMode = false;
    IndexDeletedFolders(context, *drive, path);
    devices::TCustomItem* item = fat::FindItemByPath(*drive, path, deletedMode);
    if (!item) {
        Fail("no folder '" + path + "' on drive " + positional[0]);
        return watch.Status(ExitFailed, "the path");
    }
    // Drive is set only for --json, so files are graded (which reads them) only when the grade is
    // printed.
    ls.Drive = ls.Json ? drive : nullptr;
    ls.DeletedMode = deletedMode;
    std::string base = path;
    // Trailing backslashes are dropped so that "Root\" yields child paths like "Root\a", not
    // "Root\\a".
    while (!base.empty() && base.back() == '\\') {
        base.pop_back();
    }
    // A path naming a file prints that one row, with no header, using the path as its name under
    // -r.
    if (!item->IsDirectory()) {
        devices::TListItem row = fat::MakeListItem(*item);
        PrintRow(row, base, ls);
        return ExitDone;
    }
    if (!ls.Json) {
        std::printf("%-40s %10s  %-16s %9s  %-9s %s\n", "Name", "Size", "Date modified", "Cluster",
                    "Condition", "Type");
    }
    auto& folder = static_cast<fat::TFATDirectory&>(*item);
    fat::TWalkedFolders walked;
    (void)folder.EnterOnce(walked);
    ListFolder(folder, base, deletedMode, ls, walked);
    std::fflush(stdout);
    return watch.Status(ExitDone, "the list");
}

int CommandCat(TCliContext& context, const std::vector<std::string>& args) {
    fat::TFATdrive* drive = nullptr;
    fat::TFATFile* file = nullptr;
    uint8_t choice = 0;
    int status = ExitDone;
    if (!OpenFileArguments(context, args, "usage: cat DRIVE PATH [--fat N]", drive, file, choice,
                           status)) {
        return status;
    }
    const TReadWatch watch(drive->Device);
    // The reader is set up from the file's first cluster and size, and PrepareRead then applies
    // the FAT choice. The loop reads 64 KiB at a time until a read returns 0 bytes, and a failed
    // or short write to standard output stops it.
    fat::TFATFileReader reader;
    drive->InitReader(reader, file->FirstCluster, file->Size);
    drive->PrepareRead(reader, *file, choice);
    std::vector<std::byte> buffer(65536);
    uint32_t got = 0;
    do {
        if (!drive->ReadFile(reader, static_cast<uint32_t>(buffer.size()), got, choice,
                             buffer.data())) {
            Fail("could not read '" + args[1] + "'");
            return ExitFailed;
        }
        if (got > 0 && std::fwrite(buffer.data(), 1, got, stdout) != got) {
            Fail("could not write to standard output");
            return ExitFailed;
        }
    } while (got > 0);
    std::fflush(stdout);
    return watch.Status(ExitDone, "the file");
}

int CommandHexdump(TCliContext& context, const std::vector<std::string>& args) {
    fat::TFATdrive* drive = nullptr;
    fat::TFATFile* file = nullptr;
    uint8_t choice = 0;
    int status = ExitDone;
    if (!OpenFileArguments(context, args, "usage: hexdump DRIVE PATH [--fat N]", drive, file,
                           choice, status)) {
        return status;
    }
    // Each block is zeroed before the read, so bytes the stream does not deliver show as 00. Every
    // block seeks to its offset from the file's start. An empty file prints nothing.
    fat::TFATStream stream(*drive, *file, choice);
    std::vector<std::byte> block(2048);
    for (uint64_t offset = 0; offset < file->Size; offset += block.size()) {
        std::fill(block.begin(), block.end(), std::byte{0});
        stream.Seek(static_cast<int64_t>(offset), 0);
        stream.Read(block.data(), static_cast<uint32_t>(block.size()));
        const uint64_t inBlock = std::min<uint64_t>(block.size(), file->Size - offset);
        // For a 20-byte file the first line holds 16 bytes. The second holds 4, and its 12 missing
        // bytes are filled with three spaces each, so the character column lines up.
        for (uint64_t line = 0; line < inBlock; line += 16) {
            const uint64_t n = std::min<uint64_t>(16, inBlock - line);
            std::printf("%8llXh:", static_cast<unsigned long long>(offset + line));
            for (uint64_t i = 0; i < 16; ++i) {
                if (i < n) {
                    std::printf(" %02X", std::to_integer<unsigned>(block[line + i]));
                } else {
                    std::printf("   ");
                }
            }
            std::printf("  ");
            for (uint64_t i = 0; i < n; ++i) {
                const unsigned c = std::to_integer<unsigned>(block[line + i]);
                // Only printable ASCII, 0x20 to 0x7E, is shown as itself; every other byte shows
                // as '.'.
                std::putchar(c >= 0x20 && c < 0x7F ? static_cast<int>(c) : '.');
            }
            std::putchar('\n');
        }
    }
    return ExitDone;
}

} // namespace tw::cli
