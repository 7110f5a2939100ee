#pragma once

#include "fat/session.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tw::fat {
class TFATdrive;
} // namespace tw::fat

namespace tw::output {
struct TSaveFailure;
struct TSavedFile;
} // namespace tw::output

namespace tw::cli {

/// Exit statuses of the command-line front end.
constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
/// Stopped by Ctrl+C (128 + SIGINT, as shells report it).
constexpr int ExitInterrupted = 130;

/// What one run of the command-line front end holds between commands.
struct TCliContext {
    fat::TRecoverySession Session;
    bool Detected = false;
    bool Quiet = false;
    /// --fat-in-use N: the FAT choice every opened drive follows.
    std::optional<uint8_t> FatInUse;
    bool SkipBadClusters = false;
};

/// Detects devices and drives once per run.
void EnsureDetected(TCliContext& context);
/// Parses a device index: ExitDone, ExitUsage (and a message) when the text is not a number,
/// ExitFailed when there is no such device.
int ParseDeviceIndex(TCliContext& context, const std::string& text, devices::TDevice*& device);
/// Parses a drive index as ParseDeviceIndex does, and fails for a drive whose boot sector
/// could not be read.
int ParseDrive(TCliContext& context, const std::string& text, fat::TFATdrive*& drive);
/// Parses a drive index as ParseDrive does, for a command that keeps the drive by its place
/// in the list (the lost-drive search may put a rebuilt volume in the place of a partition
/// whose boot sector is gone): place is -1 for "all".
int ParseDrivePlace(TCliContext& context, const std::string& text, int& place);
/// Splits "--name value" options from the positional arguments. Returns false (after a
/// usage message) on an unknown option.
bool SplitOptions(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                  const std::vector<std::string>& flags, std::vector<std::string>& positional,
                  std::vector<std::pair<std::string, std::string>>& options);
/// Prints an error line on standard error.
void Fail(const std::string& message);
/// Watches a device for failed reads during one command: what the command listed, read or
/// saved is then incomplete, and the user is told which sector failed.
class TReadWatch {
public:
    explicit TReadWatch(const devices::TDevice* device);
    /// status, or ExitFailed (with a message naming the sector) when a read failed meanwhile
    /// and status was ExitDone.
    [[nodiscard]] int Status(int status, const std::string& what) const;

private:
    const devices::TDevice* m_Device;
    uint64_t m_FailuresAtStart;
};

/// The status of an operation the user stopped: 130 after Ctrl+C, else (an Abort answered to
/// a read error) 1; with a message saying what was kept.
int StoppedStatus(const std::string& message);

/// Before a path under "Deleted" is resolved: loads "Deleted" and, when a deleted folder could
/// not be followed, reads the drive's free clusters for the folders' later clusters with a
/// progress line (Ctrl+C stops it, and the folders are then followed through the clusters
/// around them only).
void IndexDeletedFolders(const TCliContext& context, fat::TFATdrive& drive,
                         const std::string& path);
/// The path names "Deleted" or an item below it.
[[nodiscard]] bool IsDeletedPath(const std::string& path);

/// Makes a save's destination folder (with its parents) when missing, after making sure it
/// does not lie on the drive's disk; follows a link to a folder. An exit status.
int PrepareDestination(const std::string& folder, const fat::TFATdrive& drive);
/// Which reports a save writes into its destination.
struct TReportKinds {
    bool Csv = false;
    bool Dfxml = false;
    [[nodiscard]] bool Any() const { return Csv || Dfxml; }
};
/// Parses --report's value: csv, dfxml, both or none. False for anything else.
bool ParseReportKinds(const std::string& text, TReportKinds& kinds);
/// Writes report.csv and/or report.xml into folder: an exit status.
int WriteReports(const TReportKinds& kinds, const std::string& folder,
                 const std::vector<output::TSavedFile>& files, const devices::TDevice* device);
/// Lists what a save could not save on standard error: ExitFailed, or ExitDone for nothing.
int ReportFailures(const std::vector<output::TSaveFailure>& failures);

int CommandDevices(TCliContext& context, const std::vector<std::string>& args);
int CommandDriveInfo(TCliContext& context, const std::vector<std::string>& args);
int CommandDrives(TCliContext& context, const std::vector<std::string>& args);
int CommandLs(TCliContext& context, const std::vector<std::string>& args);
int CommandCat(TCliContext& context, const std::vector<std::string>& args);
int CommandHexdump(TCliContext& context, const std::vector<std::string>& args);
int CommandSave(TCliContext& context, const std::vector<std::string>& args);
int CommandLostData(TCliContext& context, const std::vector<std::string>& args);
int CommandLostDrives(TCliContext& context, const std::vector<std::string>& args);
int CommandFind(TCliContext& context, const std::vector<std::string>& args);
int CommandRecover(TCliContext& context, const std::vector<std::string>& args);
int CommandImage(TCliContext& context, const std::vector<std::string>& args);
int CommandMount(TCliContext& context, const std::vector<std::string>& args);
/// Runs one command line of a batch in the same context.
int RunCommand(TCliContext& context, const std::vector<std::string>& words);
/// Splits a batch line into words: blanks separate, single or double quotes group;
/// backslashes are ordinary characters (they separate the parts of item paths).
bool SplitBatchLine(const std::string& line, std::vector<std::string>& words);

} // namespace tw::cli
