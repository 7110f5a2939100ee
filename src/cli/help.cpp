/*
 * Builds the command-line help and version text from one constant table of commands. PrintHelp
 * writes the general usage and options, then each table entry through PrintCommand.
 * PrintCommandHelp looks up one entry by exact name and prints it to standard output. Both use
 * PrintDoes, which indents every line of an entry's description. VersionText joins the program
 * name with TW_VERSION.
 */
#include "cli/help.h"

#ifndef TW_VERSION
// The fallback when the build defines no TW_VERSION, so VersionText then returns "tarnwell-cli
// unknown".
#define TW_VERSION "unknown"
#endif

namespace tw::cli {

namespace {

// One command's help entry. All three fields point at string literals with static storage, so the
// table owns nothing and needs no cleanup.
struct TCommandHelp {
    const char* Name;
    // A synopsis may span lines, as for save and image. Its continuation line carries its own
    // leading spaces so that it lines up under the first line.
    const char* Synopsis;
    // Holds '\n'-separated lines without indentation; PrintDoes adds the six-space indent to each
    // one.
    const char* Does;
};

// PrintHelp lists the commands in this order. PrintCommandHelp returns the first entry whose Name
// matches exactly.
constexpr TCommandHelp Commands[] = {
    {"devices", "devices [--json]",
     "the device list: index, name with size, access kind, number, sectors, bytes per sector,\n"
     "read-ahead sectors; --json prints one object a line"},
    {"driveinfo", "driveinfo DEVICE", "the geometry of a device"},
    {"drives", "drives [--json]",
     "the drive list: index, \"LABEL   on fixed disk #1\", FAT type, volume start and sectors;\n"
     "--json prints one object a line, with the partition scheme, GPT name, sector size and\n"
     "the volume's serial number"},
    {"ls", "ls DRIVE [PATH] [-r] [--json]",
     "a folder's items (PATH like Root\\DOCS, Deleted or Lost) with the columns Name, Size,\n"
     "Date modified, Cluster, Condition and Type; -r walks below it; --json prints one\n"
     "object a line"},
    {"cat", "cat DRIVE PATH [--fat N]", "a file's bytes to standard output"},
    {"hexdump", "hexdump DRIVE PATH [--fat N]", "a file as hex lines of 16 bytes"},
    {"save",
     "save DRIVE PATH... --to DIR [--fat N] [--existing ask|replace|skip]\n"
     "       [--report csv|dfxml|both|none]",
     "saves files and folders (with their subfolders) into DIR, which is made when missing;\n"
     "--fat 0 reads clusters one after the other, N follows FAT copy N (the default: none\n"
     "for deleted and lost items, the drive's FAT for live ones); --report writes\n"
     "DIR/report.csv and/or DIR/report.xml (DFXML) with each saved file's original path,\n"
     "status, clusters and SHA-256 (default none)"},
    {"lost-data", "lost-data DRIVE [--start C] [--end C] [--no-files]",
     "searches the clusters for lost folders and files, then lists \"Lost\"; a file that\n"
     "holds the image of a FAT volume in one run becomes a drive of its own, which drives\n"
     "lists"},
    {"lost-drives", "lost-drives DEVICE [--start S] [--end S]",
     "searches the sectors (default: all) for lost FAT volumes, then lists the drives"},
    {"find", "find DRIVE TEXT",
     "finds names (\"report\", \"*.txt\") in Deleted, Lost and Root, then lists \"Searched\""},
    {"recover",
     "recover [DRIVE|all] --to DIR [--lost-drives] [--live] [--report csv|dfxml|both|none]",
     "the common case in one command: for the drive (or every drive, with --lost-drives also\n"
     "those the lost-drive search finds) saves \"Deleted\", runs the lost-data search and\n"
     "saves \"Lost\", and with --live saves \"Root\" too, into DIR/INDEX/Deleted, .../Lost\n"
     "and .../Root; an unreadable sector reads as zeros and never stops it; the report\n"
     "(default both) lists every saved file"},
    {"image",
     "image SOURCE IMAGE [--map MAP] [--retries N]\n"
     "       image --drive DRIVE IMAGE [--map MAP] [--retries N]",
     "copies a failing disk into the file IMAGE as far as it can be read: SOURCE is a\n"
     "device number or an image file or block device, --drive one drive's volume; large\n"
     "reads first, then what failed in smaller ones and sector by sector, then N passes\n"
     "(default 1) over the bad sectors; what could not be read is zeros in IMAGE, and MAP\n"
     "(default IMAGE.map, in GNU ddrescue's mapfile format) lists it; the same command run\n"
     "again goes on where the copy stopped"},
    {"mount", "mount DRIVE|all DIR [--lost-data]",
     "shows the drive (or every drive) as a read-only file system at DIR, an empty folder,\n"
     "laid out as recover saves it (DIR/INDEX/Deleted, .../Lost and .../Root, with\n"
     "DIR/INDEX/report.csv made when first opened); files have the names, sizes and times\n"
     "save gives them, and the extended attributes user.tarnwell.grade and\n"
     "user.tarnwell.first_cluster; --lost-data runs the lost-data search first; runs until\n"
     "fusermount3 -u DIR or Ctrl+C"},
    {"batch", "batch",
     "reads commands from standard input, one a line, in one run: what lost-drives,\n"
     "lost-data and find found can be listed and saved by later lines"},
    {"help", "help [COMMAND]", "this text, or one command's"},
};

void PrintDoes(std::FILE* out, const TCommandHelp& command) {
    // Copied into a std::string so that find and substr can split it on '\n'.
    const std::string does = command.Does;
    size_t start = 0;
    // The condition start <= size lets the last piece print even when it is empty. An empty Does
    // therefore prints one line of spaces, and a Does ending in '\n' prints a trailing blank
    // indented line.
    while (start <= does.size()) {
        const size_t end = does.find('\n', start);
        // On the last piece end is npos, so end - start is a huge count and substr takes the rest
        // of the string. For "a\nb", the first pass prints "a" and sets start to 2; the second
        // pass prints "b" and stops.
        std::fprintf(out, "      %s\n", does.substr(start, end - start).c_str());
        // The break is required: without it, npos + 1 wraps to 0 and the loop would print the
        // whole text forever.
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
}

// The synopsis goes at a two-space indent, and the description lines at six spaces below it.
void PrintCommand(std::FILE* out, const TCommandHelp& command) {
    std::fprintf(out, "  %s\n", command.Synopsis);
    PrintDoes(out, command);
}

} // namespace

void PrintHelp(std::FILE* out) {
    std::fprintf(out,
                 "usage: tarnwell-cli [DEVICE OPTIONS] [--quiet] [--fat-in-use N] "
                 "[--skip-bad-clusters] COMMAND [ARGS]\n"
                 "       tarnwell-cli --help | --version | help COMMAND\n"
                 "\n"
                 "Recovers deleted and lost files from FAT12, FAT16, FAT32 and exFAT volumes.\n"
                 "Every disk and image is opened read-only.\n"
                 "\n"
                 "device options:\n"
                 "  --image FILE       an image: a FAT or exFAT boot sector in sector 0 makes a\n"
                 "                     volume (a floppy at a floppy size), anything else a\n"
                 "                     partitioned disk\n"
                 "  --disk FILE, --floppy FILE, --volume FILE, --cdrom FILE\n"
                 "                     an image of that kind\n"
                 "  --sector-size N    the images' sectors hold N bytes (512, 1024, 2048, 4096);\n"
                 "                     without it an image tells them by what it holds\n"
                 "  --map MAP          after an image: the map its rescue copy left (see image);\n"
                 "                     what it calls unread counts as unreadable sectors\n"
                 "  --no-system-devices  leave the machine's own disks out\n"
                 "\n"
                 "options:\n"
                 "  --quiet            no progress and no notes on standard error\n"
                 "  --fat-in-use N     every drive follows FAT copy N (0: clusters in a row)\n"
                 "  --skip-bad-clusters  the lost-data search passes over clusters marked bad\n"
                 "\n"
                 "commands:\n");
    // Each table entry is printed, in table order, under the "commands:" heading.
    for (const TCommandHelp& command : Commands) {
        PrintCommand(out, command);
    }
    // The final text lists the exit statuses as 0 done, 1 failed, 2 bad usage and 130 stopped by
    // Ctrl+C.
    std::fprintf(out, "\nexit status: 0 done, 1 something failed (standard error says what), "
                      "2 bad usage,\n130 stopped by Ctrl+C\n");
}

bool PrintCommandHelp(const std::string& name) {
    for (const TCommandHelp& command : Commands) {
        if (name == command.Name) {
            // Unlike PrintHelp, this always writes to stdout and prefixes the synopsis with the
            // full usage line.
            std::printf("usage: tarnwell-cli [DEVICE OPTIONS] %s\n", command.Synopsis);
            PrintDoes(stdout, command);
            return true;
        }
    }
    // An unknown name prints nothing, so the caller can report the error itself.
    return false;
}

std::string VersionText() {
    // TW_VERSION expands to a string literal, so it is appended to the std::string prefix.
    return std::string("tarnwell-cli ") + TW_VERSION;
}

} // namespace tw::cli
