// The core's captions and messages in the window's language.
#include "ui/core_text.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tw::ui {

namespace {

/// The core's fixed captions that reach the window, for lupdate; CoreText looks them up.
[[maybe_unused]] constexpr const char* CoreCaptions[] = {
    // The categories of a drive.
    QT_TRANSLATE_NOOP("tw::core", "Root"),
    QT_TRANSLATE_NOOP("tw::core", "Deleted"),
    QT_TRANSLATE_NOOP("tw::core", "Lost"),
    QT_TRANSLATE_NOOP("tw::core", "Searched"),
    // The list's columns, conditions and types.
    QT_TRANSLATE_NOOP("tw::core", "Name"),
    QT_TRANSLATE_NOOP("tw::core", "Size"),
    QT_TRANSLATE_NOOP("tw::core", "Date modified"),
    QT_TRANSLATE_NOOP("tw::core", "Cluster"),
    QT_TRANSLATE_NOOP("tw::core", "Condition"),
    QT_TRANSLATE_NOOP("tw::core", "Type"),
    QT_TRANSLATE_NOOP("tw::core", "good"),
    QT_TRANSLATE_NOOP("tw::core", "verified"),
    QT_TRANSLATE_NOOP("tw::core", "likely"),
    QT_TRANSLATE_NOOP("tw::core", "partial"),
    QT_TRANSLATE_NOOP("tw::core", "overwritten"),
    QT_TRANSLATE_NOOP("tw::core", "poor"),
    QT_TRANSLATE_NOOP("tw::core", "File Folder"),
    QT_TRANSLATE_NOOP("tw::core", "File"),
    QT_TRANSLATE_NOOP("tw::core", "NONAME"),
    // A drive's file system when it has none.
    QT_TRANSLATE_NOOP("tw::core", "none"),
    QT_TRANSLATE_NOOP("tw::core", "DRIVE (without BootSec)"),
    // The drive dialog's caption of a disk whose partitions a GUID partition table names.
    QT_TRANSLATE_NOOP("tw::core", "  (GUID partition table)"),
    // The progress window's titles and lines.
    QT_TRANSLATE_NOOP("tw::core", "Scanning devices"),
    QT_TRANSLATE_NOOP("tw::core", "Scanning drives"),
    QT_TRANSLATE_NOOP("tw::core", "Please wait..."),
    QT_TRANSLATE_NOOP("tw::core", "Find lost data - Please wait..."),
    QT_TRANSLATE_NOOP("tw::core", "Find logical drives - Please wait..."),
    QT_TRANSLATE_NOOP("tw::core", "Reading deleted folders - Please wait..."),
    QT_TRANSLATE_NOOP("tw::core", "Checking deleted files"),
    QT_TRANSLATE_NOOP("tw::core", "Preparing for saving..."),
    QT_TRANSLATE_NOOP("tw::core", "Saving files..."),
    QT_TRANSLATE_NOOP("tw::core", "Copying"),
    QT_TRANSLATE_NOOP("tw::core", "Trimming"),
    QT_TRANSLATE_NOOP("tw::core", "Scraping"),
    // The range dialogs' groups.
    QT_TRANSLATE_NOOP("tw::core", "Start sector"),
    QT_TRANSLATE_NOOP("tw::core", "End sector"),
    QT_TRANSLATE_NOOP("tw::core", "Start cluster"),
    QT_TRANSLATE_NOOP("tw::core", "End cluster"),
    QT_TRANSLATE_NOOP("tw::core", "Start sector (min. 0)"),
    QT_TRANSLATE_NOOP("tw::core", "Start cluster (min. 2)"),
    // The destination dialog's first FAT choice.
    QT_TRANSLATE_NOOP("tw::core", "no FAT (consecutive)"),
    // The rows of the system information's hardware and software pages.
    QT_TRANSLATE_NOOP("tw::core", "Number of processors:"),
    QT_TRANSLATE_NOOP("tw::core", "CPU type:"),
    QT_TRANSLATE_NOOP("tw::core", "Display resolution:"),
    QT_TRANSLATE_NOOP("tw::core", "Installed RAM:"),
    QT_TRANSLATE_NOOP("tw::core", "Frequency:"),
    QT_TRANSLATE_NOOP("tw::core", "Windows version:"),
    QT_TRANSLATE_NOOP("tw::core", "Windows mode:"),
    QT_TRANSLATE_NOOP("tw::core", "Swap file size:"),
    // Message boxes.
    QT_TRANSLATE_NOOP("tw::core", "Error"),
    QT_TRANSLATE_NOOP("tw::core", "Information"),
    QT_TRANSLATE_NOOP("tw::core", "NT_read error"),
    QT_TRANSLATE_NOOP("tw::core",
                      "Bad parameters for calculating logical drive information from Boot Sector"),
    // Why a file or folder was not saved; the system's words for the commonest errors.
    QT_TRANSLATE_NOOP("tw::core", "path too long"),
    QT_TRANSLATE_NOOP("tw::core", "its first cluster lies outside the volume; nothing was saved"),
    QT_TRANSLATE_NOOP("tw::core", "the source could not be read"),
    QT_TRANSLATE_NOOP("tw::core", "a file of that name is in the way"),
    QT_TRANSLATE_NOOP("tw::core", "not a folder"),
    QT_TRANSLATE_NOOP("tw::core", "no space left on device"),
    QT_TRANSLATE_NOOP("tw::core", "permission denied"),
    QT_TRANSLATE_NOOP("tw::core", "read-only file system"),
    QT_TRANSLATE_NOOP("tw::core", "no such file or directory"),
    QT_TRANSLATE_NOOP("tw::core", "file name too long"),
    QT_TRANSLATE_NOOP("tw::core", "file too large"),
    QT_TRANSLATE_NOOP("tw::core", "disk quota exceeded"),
    QT_TRANSLATE_NOOP("tw::core", "input/output error"),
    QT_TRANSLATE_NOOP("tw::core", "not a directory"),
    QT_TRANSLATE_NOOP("tw::core", "is a directory"),
    QT_TRANSLATE_NOOP("tw::core", "file exists"),
    QT_TRANSLATE_NOOP("tw::core", "operation not permitted"),
    // Why a rescue copy cannot write where it is asked to.
    QT_TRANSLATE_NOOP("tw::core", "the map and the image need files of their own"),
    // The log window and its fixed lines, and the words its lines are made of.
    QT_TRANSLATE_NOOP("tw::core", "Debug Box"),
    QT_TRANSLATE_NOOP("tw::core", "Hexdump: "),
    QT_TRANSLATE_NOOP("tw::core", "application started"),
    QT_TRANSLATE_NOOP("tw::core", "application closed"),
    QT_TRANSLATE_NOOP("tw::core", "detect devices..."),
    QT_TRANSLATE_NOOP("tw::core",
                      "the allocation bitmap of the exFAT volume cannot be read; no cluster "
                      "counts as free"),
    QT_TRANSLATE_NOOP("tw::core", "cut name"),
    QT_TRANSLATE_NOOP("tw::core", "subfolder's .."),
    QT_TRANSLATE_NOOP("tw::core", "allocation order"),
    QT_TRANSLATE_NOOP("tw::core", "volume"),
    QT_TRANSLATE_NOOP("tw::core", "exFAT volume"),
    // Why a boot sector describes no volume.
    QT_TRANSLATE_NOOP("tw::core", "the boot record is cut short"),
    QT_TRANSLATE_NOOP("tw::core", "the boot sector is cut short"),
    QT_TRANSLATE_NOOP("tw::core", "the FAT has no sectors"),
    QT_TRANSLATE_NOOP("tw::core", "the cluster heap starts inside the FATs"),
    QT_TRANSLATE_NOOP("tw::core", "the cluster heap has no clusters"),
    QT_TRANSLATE_NOOP("tw::core", "more clusters than a FAT can number"),
    QT_TRANSLATE_NOOP("tw::core", "the cluster heap reaches past the volume's end"),
};

/// A text the core composes around values: its source, with %1…%9 where the values stand,
/// and how each value is shown, one letter for %1, %2, …: 'v' as it is; 'w' as it is, but
/// only one word ("%1 File" takes no type's comment with blanks); 't' as a core text
/// itself; 'p' as a core path; 'd' as a drive's name. A missing letter counts as 'v'.
struct TComposed {
    // The source text passed to QT_TRANSLATE_NOOP, which also serves as the translation key.
    const char* Source;
    // Empty by default, so each value of such a text is shown as it is ('v').
    const char* Values = "";
};

// Table order matters only between texts with the same length of words, because MatchersOf sorts
// stably by that length.
constexpr TComposed Composed[] = {
    {QT_TRANSLATE_NOOP("tw::core", "%1 File"), "w"},
    // The progress window's lines.
    {QT_TRANSLATE_NOOP("tw::core", "Scanning cluster %1")},
    {QT_TRANSLATE_NOOP("tw::core", "Scanning sector %1")},
    {QT_TRANSLATE_NOOP("tw::core", "Scanning cluster %1 (sub-directory)")},
    {QT_TRANSLATE_NOOP("tw::core", "Scanning sector %1 (sub-directory)")},
    {QT_TRANSLATE_NOOP("tw::core", "Physical sector %1")},
    {QT_TRANSLATE_NOOP("tw::core", "Physical sector %1 of %2")},
    {QT_TRANSLATE_NOOP("tw::core", "Lost directories found: %1")},
    {QT_TRANSLATE_NOOP("tw::core", "Lost files found: %1")},
    {QT_TRANSLATE_NOOP("tw::core", "Lost drives found: %1")},
    {QT_TRANSLATE_NOOP("tw::core", "Deleted folder clusters found: %1")},
    {QT_TRANSLATE_NOOP("tw::core", "File: %1")},
    {QT_TRANSLATE_NOOP("tw::core", "On device: %1"), "t"},
    {QT_TRANSLATE_NOOP("tw::core", "Checking BIOS drive %1")},
    {QT_TRANSLATE_NOOP("tw::core", "Checking Windows drive %1")},
    {QT_TRANSLATE_NOOP("tw::core", "Time left: %1")},
    {QT_TRANSLATE_NOOP("tw::core", "Time left: %1 second(s)")},
    {QT_TRANSLATE_NOOP("tw::core", "Time left: %1 minute(s)")},
    {QT_TRANSLATE_NOOP("tw::core", "Speed: %1")},
    {QT_TRANSLATE_NOOP("tw::core", "Retrying bad sectors, pass %1 of %2")},
    {QT_TRANSLATE_NOOP("tw::core", "Rescued: %1 of %2")},
    {QT_TRANSLATE_NOOP("tw::core", "Bad areas: %1 (%2)")},
    // The names of devices, with their sizes.
    {QT_TRANSLATE_NOOP("tw::core", "floppy disk #%1")},
    {QT_TRANSLATE_NOOP("tw::core", "removable disk #%1")},
    {QT_TRANSLATE_NOOP("tw::core", "fixed disk #%1")},
    {QT_TRANSLATE_NOOP("tw::core", "unknown disk #%1")},
    {QT_TRANSLATE_NOOP("tw::core", "Windows drive %1")},
    // The range dialogs' groups and the destination dialog's FAT choices.
    {QT_TRANSLATE_NOOP("tw::core", "End sector (max. %1)")},
    {QT_TRANSLATE_NOOP("tw::core", "End cluster (max. %1)")},
    {QT_TRANSLATE_NOOP("tw::core", "FAT %1"), "w"},
    // The system information's values.
    {QT_TRANSLATE_NOOP("tw::core", "%1x%2, %3-bits(%4 colors)")},
    {QT_TRANSLATE_NOOP("tw::core", "%1 (Build %2)")},
    {QT_TRANSLATE_NOOP("tw::core", "%1, stepping level %2, stepping %3")},
    {QT_TRANSLATE_NOOP("tw::core", "%1, model number %2, stepping %3")},
    // Message boxes of opening a drive and reading a disk.
    {QT_TRANSLATE_NOOP("tw::core",
                       "bad parameter in boot sector: bytes per sector (%1) > 32768 !")},
    {QT_TRANSLATE_NOOP("tw::core", "bad parameter in boot sector: root directory cluster (%1) > "
                                   "count of clusters !")},
    {QT_TRANSLATE_NOOP("tw::core",
                       "bad parameter in boot sector: root directory cluster (%1) < 2 !")},
    {QT_TRANSLATE_NOOP("tw::core",
                       "error no.%1\r\ndrv:%2 LBA:%3 blocks:%4\r\n\r\nAbort, Retry or Ignore?")},
    // Message boxes of a save, and why an item was not saved.
    {QT_TRANSLATE_NOOP("tw::core", "This folder already contains a file called '%1'.\r\rWould "
                                   "you like to replace the existing file?")},
    {QT_TRANSLATE_NOOP("tw::core",
                       "This folder already contains a folder called '%1'\r\rIf the files in the "
                       "existing folder have the same name as files you are saving, do you want "
                       "to replace the existing files?")},
    {QT_TRANSLATE_NOOP("tw::core",
                       "Cannot save file %1. There is not enough free space on drive %2.")},
    {QT_TRANSLATE_NOOP("tw::core", "Could not create directory: %1! (%2)"), "vt"},
    {QT_TRANSLATE_NOOP("tw::core", "Could not write to destination file: %1! (%2)"), "vt"},
    {QT_TRANSLATE_NOOP("tw::core", "Could not read source file! (dev:%1, cluster:%2, size: %3)"),
     "t"},
    {QT_TRANSLATE_NOOP("tw::core", "partial: the volume holds %1 of its %2 bytes")},
    {QT_TRANSLATE_NOOP("tw::core",
                       "Not enough free space on drive %1: saving to %2 needs %3, %4 free.")},
    {QT_TRANSLATE_NOOP("tw::core",
                       "Cannot save to %1: it lies on the disk being recovered (%2). Saving there "
                       "would overwrite the data that is to be recovered; choose a folder on "
                       "another disk.")},
    {QT_TRANSLATE_NOOP("tw::core", "Cannot save to %1: %2."), "vt"},
    {QT_TRANSLATE_NOOP("tw::core", "Could not write the report: %1: %2"), "vt"},
    // Why a rescue copy cannot start or go on.
    {QT_TRANSLATE_NOOP("tw::core", "cannot write %1: it lies on the disk being copied (%2)")},
    {QT_TRANSLATE_NOOP("tw::core", "cannot write %1: it is not a regular file")},
    {QT_TRANSLATE_NOOP("tw::core", "cannot write %1: %2"), "vt"},
    {QT_TRANSLATE_NOOP("tw::core", "%1 exists, and no map %2 says what it holds: remove it, or "
                                   "choose another file")},
    {QT_TRANSLATE_NOOP("tw::core", "%1 is missing, though its map %2 tells what was copied into "
                                   "it: remove the map to start afresh")},
    {QT_TRANSLATE_NOOP("tw::core", "%1 is the map of %2 bytes, and %3 holds %4"), "vvtv"},
    {QT_TRANSLATE_NOOP("tw::core", "%1: its blocks do not start on sectors of %2 bytes")},
    {QT_TRANSLATE_NOOP("tw::core", "%1 has no sectors to copy"), "t"},
    {QT_TRANSLATE_NOOP("tw::core", "the image: %1"), "t"},
    {QT_TRANSLATE_NOOP("tw::core", "the map: %1"), "t"},
    // Why an image or a device cannot be read, and the device options.
    {QT_TRANSLATE_NOOP("tw::core", "%1 does not exist")},
    {QT_TRANSLATE_NOOP("tw::core",
                       "%1 cannot be read: permission denied: run with permission to read disks")},
    {QT_TRANSLATE_NOOP("tw::core", "%1 cannot be read: %2"), "vt"},
    {QT_TRANSLATE_NOOP("tw::core", "%1 is a folder, not a disk image")},
    {QT_TRANSLATE_NOOP("tw::core", "%1 is a pipe, not a disk image")},
    {QT_TRANSLATE_NOOP("tw::core", "%1 is a socket, not a disk image")},
    {QT_TRANSLATE_NOOP("tw::core", "%1 is a character device, not a disk")},
    {QT_TRANSLATE_NOOP("tw::core", "%1 is empty")},
    {QT_TRANSLATE_NOOP("tw::core", "%1: cannot be opened for reading (error %2)")},
    {QT_TRANSLATE_NOOP("tw::core", "%1: attached, but no readable device came of it")},
    {QT_TRANSLATE_NOOP("tw::core", "%1: both floppy numbers are taken")},
    {QT_TRANSLATE_NOOP("tw::core", "%1: no drive letter is left")},
    {QT_TRANSLATE_NOOP("tw::core", "%1: no hard disk number is left")},
    {QT_TRANSLATE_NOOP("tw::core", "--sector-size takes 512, 1024, 2048 or 4096, not '%1'")},
    {QT_TRANSLATE_NOOP("tw::core", "%1 needs a file"), "w"},
    {QT_TRANSLATE_NOOP("tw::core", "TARNWELL_DEVICES: cannot read '%1'")},
    // Why a boot sector describes no volume.
    {QT_TRANSLATE_NOOP("tw::core", "sectors of %1 bytes")},
    {QT_TRANSLATE_NOOP("tw::core", "clusters of %1 sectors")},
    {QT_TRANSLATE_NOOP("tw::core", "FATs of %1 sectors")},
    {QT_TRANSLATE_NOOP("tw::core",
                       "the data area starts at sector %1, past the volume's %2 sectors")},
    {QT_TRANSLATE_NOOP("tw::core", "a sector size shift of %1, outside 9 to 12")},
    {QT_TRANSLATE_NOOP("tw::core", "clusters of 2^%1 sectors of %2 bytes, over 32 MiB")},
    {QT_TRANSLATE_NOOP("tw::core", "%1 FATs"), "w"},
    {QT_TRANSLATE_NOOP("tw::core", "the FAT starts at sector %1, inside the boot regions")},
    {QT_TRANSLATE_NOOP("tw::core", "the FAT is too short for its %1 clusters")},
    {QT_TRANSLATE_NOOP("tw::core",
                       "the root folder starts at cluster %1, outside the cluster heap")},
    {QT_TRANSLATE_NOOP("tw::core", "a FAT of %1 sectors or a volume of %2 sectors")},
    // The log's lines.
    {QT_TRANSLATE_NOOP("tw::core", "drive selected: %1"), "d"},
    {QT_TRANSLATE_NOOP("tw::core", "detect drives on device %1..."), "t"},
    {QT_TRANSLATE_NOOP("tw::core", "partition table at sector %1 was already read or lies too "
                                   "deep; the chain ends here")},
    {QT_TRANSLATE_NOOP("tw::core", "the partition at sector %1 of %2 sectors ends past the end of "
                                   "%3 (%4 sectors): the disk is shorter than its partition table "
                                   "says"),
     "vvt"},
    {QT_TRANSLATE_NOOP("tw::core", "the GUID partition table of %1 is damaged at its start; its "
                                   "backup at the last sector is read"),
     "t"},
    {QT_TRANSLATE_NOOP("tw::core", "lost GUID partition table on %1: its backup at sector %2 names "
                                   "%3 partitions"),
     "t"},
    {QT_TRANSLATE_NOOP("tw::core", "boot sector at sector %1 is the copy of the volume at sector "
                                   "%2")},
    {QT_TRANSLATE_NOOP("tw::core", "%1 at sector %2 has lost its boot sector; it opens from the "
                                   "copy at sector %3"),
     "t"},
    {QT_TRANSLATE_NOOP("tw::core", "the boot sector describes no volume: %1"), "t"},
    {QT_TRANSLATE_NOOP("tw::core", "the boot sector at sector %1 is not one; the volume opens from "
                                   "its backup at sector %2")},
    {QT_TRANSLATE_NOOP("tw::core", "the boot sector gives more clusters than FAT%1 numbers; %2 are "
                                   "read")},
    {QT_TRANSLATE_NOOP("tw::core",
                       "the exFAT boot region at sector %1 is damaged; the volume opens "
                       "from its backup at sector %2")},
    {QT_TRANSLATE_NOOP("tw::core", "the exFAT boot sector gives %1 clusters; %2 are read")},
    {QT_TRANSLATE_NOOP("tw::core", "FAT startsec: %1, endsec: %2")},
    {QT_TRANSLATE_NOOP("tw::core", "data startsec: %1")},
    {QT_TRANSLATE_NOOP("tw::core", "root clus: %1")},
    {QT_TRANSLATE_NOOP("tw::core", "rebuilt FAT%1 volume read as FAT32: FAT sectors %2..%3 (%4 "
                                   "copies), data from sector %5, %6 sectors per cluster, root "
                                   "sector %7")},
    {QT_TRANSLATE_NOOP("tw::core", "rebuilt FAT%1 volume: FATs from sector %2 (%3 of %4 sectors), "
                                   "root folder in %5 sectors, data from sector %6, %7 sectors")},
    {QT_TRANSLATE_NOOP("tw::core", "rebuilt FAT32 volume starts at sector %1 (%2 reserved sectors) "
                                   "and holds %3 sectors")},
    {QT_TRANSLATE_NOOP("tw::core", "rebuilt volume fills its partition from sector %1: %2 reserved "
                                   "sectors, %3 sectors")},
    {QT_TRANSLATE_NOOP("tw::core",
                       "FATs from sector %1 belong to the volume at sector %2; no drive "
                       "rebuilt")},
    {QT_TRANSLATE_NOOP("tw::core", "%1 error, wrong parameter: cluster %2 (valid range is 0-%3)"),
     "w"},
    {QT_TRANSLATE_NOOP("tw::core", "GetFAT error, wrong parameter: N %1 (valid range is 2-%2)")},
    {QT_TRANSLATE_NOOP("tw::core", "cluster chain from %1 ends at value %2 after %3 steps")},
    {QT_TRANSLATE_NOOP("tw::core", "folder chain from cluster %1 holds more than %2 entries; it "
                                   "ends here")},
    {QT_TRANSLATE_NOOP("tw::core", "folder read without a chain ends before cluster %1, which "
                                   "holds no directory entries")},
    {QT_TRANSLATE_NOOP("tw::core", "folder %1 lies %2 levels deep; its subfolders are not listed"),
     "p"},
    {QT_TRANSLATE_NOOP("tw::core", "folder %1: its entries stop at cluster %2 without an end "
                                   "marker; it may hold more entries elsewhere"),
     "p"},
    {QT_TRANSLATE_NOOP("tw::core", "folder entry %1 in %2 names cluster %3, outside the volume; "
                                   "left out"),
     "vp"},
    {QT_TRANSLATE_NOOP("tw::core", "folder entry %1 in %2 names an enclosing folder (cluster %3); "
                                   "left out"),
     "vp"},
    {QT_TRANSLATE_NOOP("tw::core", "folder %1 names cluster %2, a folder walked already; not "
                                   "entered again"),
     "p"},
    {QT_TRANSLATE_NOOP("tw::core", "entry set at cluster %1 does not hold together; passed over")},
    {QT_TRANSLATE_NOOP("tw::core", "file from cluster %1 claims %2 bytes, more than the volume's "
                                   "data area; it is read as %3 bytes")},
    {QT_TRANSLATE_NOOP("tw::core", "file from cluster %1 runs past its chain at cluster %2; the "
                                   "rest reads as zeros")},
    {QT_TRANSLATE_NOOP("tw::core", "file from cluster %1 has no valid cluster at byte %2; the rest "
                                   "reads as zeros")},
    {QT_TRANSLATE_NOOP("tw::core", "deleted file %1 is read around the clusters of other deleted "
                                   "files: only so do its bytes hang together")},
    {QT_TRANSLATE_NOOP("tw::core", "deleted file %1 is read around the clusters of other deleted "
                                   "files whose bytes are their own: only so do its bytes hang "
                                   "together")},
    {QT_TRANSLATE_NOOP("tw::core", "deleted file %1 starts at cluster %2: its entry lost the high "
                                   "word of its first cluster, and only from there do its bytes "
                                   "hang together")},
    {QT_TRANSLATE_NOOP("tw::core", "deleted folder cluster %1 goes on at %2 (%3)"), "vvt"},
    {QT_TRANSLATE_NOOP("tw::core", "folder cluster %1 goes on at %2 (%3)"), "vvt"},
    {QT_TRANSLATE_NOOP("tw::core", "lost folder cluster %1 goes on at %2 (%3)"), "vvt"},
    {QT_TRANSLATE_NOOP("tw::core", "lost folder clusters: %1 links more, not listed one by one")},
    {QT_TRANSLATE_NOOP("tw::core", "lost exFAT folder at cluster %1 (%2 clusters)")},
    {QT_TRANSLATE_NOOP("tw::core", "lost folder %1 lies inside a volume image, whose entries name "
                                   "its own clusters; it is left out")},
    {QT_TRANSLATE_NOOP("tw::core", "the structure checks of found files have read what one search "
                                   "allows; found files from cluster %1 on are sized without "
                                   "them")},
    {QT_TRANSLATE_NOOP("tw::core", "the volume image %1 is listed as a drive at sector %2"), "p"},
    {QT_TRANSLATE_NOOP("tw::core", "%1 starts with a FAT boot sector, but its bytes do not hold "
                                   "the whole volume in one run; it is not read as a volume"),
     "p"},
    {QT_TRANSLATE_NOOP("tw::core", "file %1 was saved with %2 bytes of zeros where sectors could "
                                   "not be read")},
};

/// What the core adds to a drive's name, latest last ("LABEL (lost) (backup boot sector)").
constexpr TComposed DriveNameParts[] = {
    {QT_TRANSLATE_NOOP("tw::core", "%1 (lost)"), "d"},
    {QT_TRANSLATE_NOOP("tw::core", "%1 (backup boot sector)"), "d"},
    {QT_TRANSLATE_NOOP("tw::core", "%1 (backup partition table)"), "d"},
    {QT_TRANSLATE_NOOP("tw::core", "%1 (inside %2)"), "dp"},
};

/// How the value %number of text is shown.
char KindOf(const TComposed& text, int number) {
    // number is 1-based, so %3 reads index 2; for "vvtv" that is 't'. Number 0 wraps to the
    // largest size_t and falls back to 'v'.
    const auto index = static_cast<size_t>(number - 1);
    // A kind string shorter than the number of values leaves the remaining values as 'v'; "t" on a
    // text with %1 to %3 treats %2 and %3 as 'v'.
    return index < std::char_traits<char>::length(text.Values) ? text.Values[index] : 'v';
}

/// A composed text as a pattern that takes it apart again.
struct TMatcher {
    // Points into the static Composed or DriveNameParts table, so the matcher may outlive the call
    // that built it.
    const TComposed* Text = nullptr;
    /// The source's words before its first value and after its last: a text that does not
    /// start and end with them is passed over without a regular expression.
    std::string Head;
    // Tail is the words after the last value. It is empty for a text with no value, and for one
    // that ends on a value.
    std::string Tail;
    /// The whole source, one group for each value in the order they stand.
    QRegularExpression Expression;
    /// The number of the value (1 for %1) of each group.
    std::vector<int> Numbers;
    /// How much of the source is words rather than values.
    size_t WordsLength = 0;
};

// Scans the source once. Literal characters collect in words, and each %1..%9 closes the current
// run of words into the pattern as escaped text followed by a capture group.
TMatcher MatcherOf(const TComposed& text) {
    TMatcher matcher;
    matcher.Text = &text;
    const std::string source = text.Source;
    QString pattern;
    std::string words;
    // Stays true until the first value, so only the first run of words becomes Head.
    bool head = true;
    // Index just past the latest %n, which is where Tail begins.
    size_t last = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        // A '%' at the end of the source, or one not followed by a digit 1-9, is plain text; %0 is
        // never a value.
        if (source[i] != '%' || i + 1 >= source.size() || source[i + 1] < '1' ||
            source[i + 1] > '9') {
            words += source[i];
            continue;
        }
        const int number = source[i + 1] - '0';
        // A 'w' value captures one run of non-blanks; the others capture lazily, each taking as
        // little as lets the rest still match. For "Physical sector %1 of %2" on "Physical sector
        // 5 of 10", the groups are "5" and "10".
        pattern += QRegularExpression::escape(QString::fromStdString(words)) +
                   (KindOf(text, number) == 'w' ? QString("(\\S+)") : QString("(.*?)"));
        matcher.WordsLength += words.size();
        // Head may be empty, as for "%1 File", where the value comes first.
        if (head) {
            matcher.Head = words;
            head = false;
        }
        words.clear();
        // Numbers keeps source order, so a translation-independent source with "%2 … %1" yields
        // {2, 1}, and the first group fills value 2.
        matcher.Numbers.push_back(number);
        last = i + 2;
        // Steps over the digit, which the loop would otherwise add to words.
        ++i;
    }
    // Words after the last value end the pattern, escaped like the rest.
    pattern += QRegularExpression::escape(QString::fromStdString(words));
    // Trailing words count too: "Scanning cluster %1 (sub-directory)" scores 17 + 16 = 33 against
    // 17 for "Scanning cluster %1".
    matcher.WordsLength += words.size();
    // With no values, the whole source was words, so Tail stays empty; MatchersOf discards such a
    // matcher.
    matcher.Tail = matcher.Numbers.empty() ? std::string() : source.substr(last);
    // anchoredPattern forces a match of the whole text. DotMatchesEverything lets a lazy value
    // span the \r and \n in the message-box texts.
    matcher.Expression = QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                            QRegularExpression::DotMatchesEverythingOption);
    return matcher;
}

/// The matchers of texts, the one with the most words first: "Scanning cluster 7
/// (sub-directory)" is that line, not "Scanning cluster %1" of "7 (sub-directory)".
template <size_t N> std::vector<TMatcher> MatchersOf(const TComposed (&texts)[N]) {
    std::vector<TMatcher> matchers;
    for (const TComposed& text : texts) {
        matchers.push_back(MatcherOf(text));
    }
    // Every text has a value: one without is a caption, which CoreText looks up whole.
    std::erase_if(matchers, [](const TMatcher& matcher) { return matcher.Numbers.empty(); });
    // stable_sort keeps table order among texts with equally long words. "Time left: %1 second(s)"
    // (21) is tried before "Time left: %1" (11), so "5 second(s)" is not captured as a plain
    // value.
    std::stable_sort(matchers.begin(), matchers.end(), [](const TMatcher& a, const TMatcher& b) {
        return a.WordsLength > b.WordsLength;
    });
    return matchers;
}

/// %1…%9 of format replaced by values in one pass, so that a value that holds "%2" stays
/// as it is.
QString Fill(const QString& format, const QStringList& values) {
    // Builds a new string instead of using QString::arg, which would rescan the values it has
    // already put in.
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // digitValue gives -1 for a non-digit, so a '%' before a letter or at the end is copied as
        // is. A number past the values, such as %3 with only two values, also stays as text.
        const int number = i + 1 < format.size() ? format[i + 1].digitValue() : -1;
        if (format[i] == '%' && number >= 1 && number <= values.size()) {
            // Both the '%' and its digit are consumed: "%1 of %2" with "5" and "10" gives "5 of
            // 10".
            out += values[number - 1];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

/// text in the window's language by the first matcher that takes it apart; nothing when
/// none does.
std::optional<QString> Translate(const std::vector<TMatcher>& matchers, const std::string& text) {
    // The QString copy of text is made only when the first matcher's head and tail fit, and then
    // reused for the later matchers.
    std::optional<QString> source;
    for (const TMatcher& matcher : matchers) {
        // The cheap prefix and suffix test avoids running a regular expression. The size test
        // stops one character from serving as both head and tail, as a Head "a" and Tail "a" would
        // with the text "a".
        if (text.size() < matcher.Head.size() + matcher.Tail.size() ||
            !text.starts_with(matcher.Head) || !text.ends_with(matcher.Tail)) {
            continue;
        }
        if (!source) {
            source = QString::fromStdString(text);
        }
        const QRegularExpressionMatch match = matcher.Expression.match(*source);
        // A head and tail that fit can still miss, for instance when a 'w' value contains a blank;
        // the next matcher, with shorter words, is tried.
        if (!match.hasMatch()) {
            continue;
        }
        // One slot for each number up to the highest one used, so groups for %2 and %1 fill both
        // slots; a number the source skips stays an empty string.
        QStringList values(*std::max_element(matcher.Numbers.begin(), matcher.Numbers.end()));
        for (size_t group = 0; group < matcher.Numbers.size(); ++group) {
            const int number = matcher.Numbers[group];
            const std::string value = match.captured(static_cast<int>(group) + 1).toStdString();
            // Each captured value goes back through the translator of its kind. 'w' and 'v' values
            // are kept exactly as captured.
            switch (KindOf(*matcher.Text, number)) {
            case 't':
                // A 't' value may itself be a composed text, so CoreText may take it apart again
                // recursively.
                values[number - 1] = CoreText(value);
                break;
            case 'p':
                values[number - 1] = CorePath(value);
                break;
            case 'd':
                values[number - 1] = CoreDriveName(value);
                break;
            default:
                values[number - 1] = QString::fromStdString(value);
                break;
            }
        }
        // The values go into the translated source. When no translation exists, translate returns
        // the source itself, so the sub-values are still translated.
        return Fill(QCoreApplication::translate("tw::core", matcher.Text->Source), values);
    }
    // No matcher took the text apart; the caller decides on the fallback.
    return std::nullopt;
}

} // namespace

QString CoreText(const std::string& text) {
    // The whole text is looked up first, which is how captions are found. A composed line such as
    // "Lost files found: 12" has no entry, so translate returns it unchanged and the comparison
    // below sends it to the matchers.
    const QString translated = QCoreApplication::translate("tw::core", text.c_str());
    if (translated != QString::fromStdString(text)) {
        return translated;
    }
    // Built once, on the first call that reaches here, as a function-local static.
    static const std::vector<TMatcher> matchers = MatchersOf(Composed);
    // When no matcher fits, the untranslated text is returned as given.
    return Translate(matchers, text).value_or(translated);
}

QString CorePath(const std::string& path) {
    // Only the first component, up to the first backslash, is looked at. "Deleted\docs\a.txt"
    // becomes the translated "Deleted" followed by "\docs\a.txt" unchanged.
    const size_t end = path.find('\\');
    const std::string first = path.substr(0, end);
    // These are the four category captions listed in CoreCaptions for lupdate.
    for (const char* category : {"Root", "Deleted", "Lost", "Searched"}) {
        if (first == category) {
            return CoreText(first) + (end == std::string::npos
                                          ? QString()
                                          : QString::fromStdString(path.substr(end)));
        }
    }
    // Any other first component leaves the whole path as it is.
    return QString::fromStdString(path);
}

QString CoreDriveName(const std::string& name) {
    // Names nest: for "LABEL (lost) (backup boot sector)", the latest part matches first and
    // captures "LABEL (lost)" as a 'd' value. That value comes back here and yields "LABEL", which
    // no part matches.
    static const std::vector<TMatcher> matchers = MatchersOf(DriveNameParts);
    if (std::optional<QString> translated = Translate(matchers, name)) {
        return *translated;
    }
    // simplified trims the label and collapses inner runs of blanks, so a padded label such as
    // "DATA    " shows as "DATA".
    const QString label = QString::fromStdString(name).simplified();
    if (label.isEmpty()) {
        // A label that is empty or all blanks shows as the translated NONAME.
        return CoreText("NONAME");
    }
    // A drive rebuilt from its FATs alone, whose boot sector is lost, has a name of the core.
    return label == QLatin1String("DRIVE (without BootSec)") ? CoreText(label.toStdString())
                                                             : label;
}

} // namespace tw::ui
