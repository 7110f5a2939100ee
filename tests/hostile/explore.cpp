// Exploring an image in a limited child process; see explore.h.

#include "explore.h"

#include "fat/fat_analyser.h"
#include "fat/lost_data_search.h"
#include "fat/name_search.h"
#include "fat/session.h"
#include "fat/volume_fixture.h"
#include "models/log.h"
#include "models/options.h"
#include "models/status_dialog.h"
#include "output/saving.h"
#include "platform/prompter.h"
#include "support/core_requests.h"
#include "support/image_tools.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tw::test {
namespace {

namespace fs = std::filesystem;
using platform::TSystemFamily;

/// No hostile size field may make a saved file larger than this.
constexpr rlim_t FileSizeLimit = 64u << 20;
/// Log lines kept in an outcome; the rest are counted.
constexpr size_t LoggedLines = 40;

/// Control characters as \xNN, so that an outcome shows what a name holds.
std::string Visible(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

/// Answers every box as nobody at the screen would, and keeps the distinct texts asked.
class TRecordingPrompter final : public platform::TPrompter {
public:
    platform::TPromptAnswer Ask(const platform::TPrompt& prompt) override {
        const std::string text = Visible(prompt.Text);
        if (m_Seen.insert(text).second) {
            Texts.push_back(text);
        }
        return platform::UnattendedAnswer(prompt.Buttons);
    }
    std::vector<std::string> Texts;

private:
    std::set<std::string> m_Seen;
};

/// Distinct log lines in the order they first came.
class TLogRecorder final : public models::TLogSink {
public:
    void Add(const std::string& line) override {
        // Sector dumps say nothing the image does not.
        if (line.empty() || line.rfind("Hexdump", 0) == 0 || line.find("h :  ") == 4) {
            return;
        }
        if (m_Seen.insert(line).second) {
            Lines.push_back(line);
        }
    }
    std::vector<std::string> Lines;

private:
    std::set<std::string> m_Seen;
};

class TFindEverything final : public fat::TFindDialog {
public:
    bool Execute() override {
        Started = true;
        Pattern = fat::BuildFindPattern("");
        return true;
    }
    void SetScanning(const std::string&) override {}
    void AddHit(const std::string&) override { ++Hits; }
    int Hits = 0;
};

void Describe(std::ostream& out, fat::TFATDirectory& category, bool deletedMode,
              uint8_t fatChoice) {
    for (const TSeenItem& item : Walk(category, deletedMode, fatChoice, TWalkContent::HashOnly)) {
        out << "  " << category.Name << "\\" << Visible(item.Path);
        if (item.Folder) {
            out << "\\";
        } else {
            out << "  size " << item.Size << "  read " << item.BytesRead << "  fnv " << item.Hash;
        }
        if (item.Deleted) {
            out << (item.Condition == devices::ConditionGood ? "  good" : "  poor");
        }
        out << "\n";
    }
}

output::TSaveReport SaveCategory(fat::TFATdrive& drive, fat::TFATDirectory& category,
                                 bool deletedMode, const fs::path& folder,
                                 models::TStatusDialog& dialog) {
    fs::create_directories(folder);
    devices::TListView list;
    category.FillList(list, deletedMode);
    for (devices::TListItem& row : list.Items) {
        row.Selected = true;
    }
    return test::RunSave(
        drive,
        test::SaveRequestFor(drive, output::SelectedSaveItems(list), deletedMode, folder.string()),
        dialog);
}

/// The drive listed before drive `index` whose FAT32 backup boot sector drive `index` was
/// found at, or -1. The search lists such a copy as a lost drive of its own, whose layout is
/// shifted by the copy's distance: its "files" are the real volume's data read as folders,
/// thousands of them and each as large as the volume, so exploring it shows nothing new.
int BackupBootSectorOf(const devices::TDriveList& drives, int index) {
    const auto& copy = static_cast<const fat::TFATdrive&>(*drives.Items(index));
    // Only a lost drive found at a boot sector (flags: lost, not rebuilt) can be such a copy.
    if (copy.FATType != fat::Fat32 || (copy.Flags & 3) != 1) {
        return -1;
    }
    for (int i = 0; i < index; ++i) {
        const auto& drive = static_cast<const fat::TFATdrive&>(*drives.Items(i));
        const uint32_t backupSector = fat::LoadLE16(drive.BootRecord, fat::Boot::BackupBoot32);
        if (drive.Device == copy.Device && drive.BootRecord == copy.BootRecord &&
            backupSector != 0 && drive.VolumeStart + backupSector == copy.VolumeStart) {
            return i;
        }
    }
    return -1;
}

/// Everything done to one drive, written to out; saved files go below folder.
void ExploreDrive(std::ostream& out, fat::TFATdrive& drive, const fs::path& folder,
                  models::TStatusDialog& dialog) {
    out << fat::FatTypeText(drive.FATType) << " at sector " << drive.VolumeStart << ", "
        << drive.VolumeSectors << " sectors, flags " << int{drive.Flags};
    if (drive.FATType == fat::FatTypeNone || !drive.RootDir) {
        out << ", not opened\n";
        return;
    }
    out << ", " << drive.ClusterCount << " clusters of " << drive.BytesPerCluster << " bytes\n";
    Describe(out, drive.Root(), false, drive.FATInUse);
    auto& deleted = static_cast<fat::TFATDirectory&>(*drive.DeletedDir);
    Describe(out, deleted, true, 0);

    TFindEverything find;
    fat::FindByName(drive, find);
    out << "  find \"*\": " << find.Hits << " hits\n";

    test::SearchWholeVolume(drive, dialog);
    auto& lost = static_cast<fat::TFATDirectory&>(*drive.LostDir);
    Describe(out, lost, false, drive.FATInUse);

    uint64_t files = 0;
    uint64_t bytes = 0;
    const struct {
        fat::TFATDirectory& Category;
        bool DeletedMode;
    } categories[] = {{drive.Root(), false}, {deleted, true}, {lost, false}};
    for (const auto& c : categories) {
        const output::TSaveReport report =
            SaveCategory(drive, c.Category, c.DeletedMode, folder / c.Category.Name, dialog);
        files += report.FilesSaved;
        bytes += report.BytesSaved;
    }
    out << "  saved " << files << " files, " << bytes << " bytes\n";
}

/// The outcome of one image: what the program shows and saves of it.
std::string Explore(const std::string& image, platform::TAttachAs as, TSystemFamily family,
                    const fs::path& saveFolder) {
    TSessionScope scope(family);
    scope.AttachFile(image, as);
    fat::TRecoverySession& session = scope.Session;
    TRecordingPrompter prompter;
    session.Prompter.Install(&prompter);
    TLogRecorder log;
    session.Log.SetSink(&log);
    session.Options.DebugLevel = 3;

    std::ostringstream out;
    models::TStatusDialog dialog;
    session.DetectAll(dialog);
    for (int d = 0; d < session.DeviceList.Count(); ++d) {
        devices::TDevice& device = *session.DeviceList.Items(d);
        out << "device " << d << ": " << device.TotalSectors << " sectors of "
            << device.BytesPerSector << " bytes\n";
        const uint32_t last = device.TotalSectors == 0 ? 0 : device.TotalSectors - 1;
        out << "  lost drives: " << fat::FindLostDrives(device, 0, last, session.DriveList, dialog)
            << "\n";
    }
    for (int i = 0; i < session.DriveList.Count(); ++i) {
        out << "drive " << i << ": ";
        if (const int original = BackupBootSectorOf(session.DriveList, i); original >= 0) {
            out << "the backup boot sector of drive " << original << ", not opened\n";
            continue;
        }
        ExploreDrive(out, static_cast<fat::TFATdrive&>(*session.DriveList.Items(i)),
                     saveFolder / std::to_string(i), dialog);
    }
    // The proof that nothing of all this could write: every descriptor of the image is
    // read-only.
    const std::vector<long> flags = OpenFlagsOf(image);
    const bool readOnly =
        std::all_of(flags.begin(), flags.end(), [](long f) { return (f & O_ACCMODE) == O_RDONLY; });
    out << "image open "
        << (flags.empty() ? "nowhere"
            : readOnly    ? "read-only"
                          : "FOR WRITING")
        << "\n";
    session.DriveList.Clear();
    session.DeviceList.Clear();
    session.Log.SetSink(nullptr);
    session.Prompter.Install(nullptr);

    out << "asked:\n";
    for (const std::string& text : prompter.Texts) {
        out << "  " << text << "\n";
    }
    out << "log:\n";
    for (size_t i = 0; i < std::min(log.Lines.size(), LoggedLines); ++i) {
        out << "  " << Visible(log.Lines[i]) << "\n";
    }
    if (log.Lines.size() > LoggedLines) {
        out << "  ... " << log.Lines.size() - LoggedLines << " more\n";
    }
    return out.str();
}

/// The saved tree below folder: relative paths, sizes and content hashes, sorted.
std::string SavedTree(const fs::path& folder) {
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string line = "  " + Visible(fs::relative(entry.path(), folder).string());
        if (entry.is_symlink()) {
            line += "  link";
        } else if (entry.is_directory()) {
            line += "/";
        } else {
            line += "  " + std::to_string(entry.file_size()) + "  fnv " +
                    HashText(ReadWholeFile(entry.path().string()));
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string text = "saved tree:\n";
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

struct TChildResult {
    bool Finished = false;
    int Status = -1;
    long PeakKiB = 0;
    double Seconds = 0;
};

/// Resident memory of a process now, 0 when it cannot be told.
long ResidentKiB(pid_t process) {
    std::ifstream statm("/proc/" + std::to_string(process) + "/statm");
    long sizePages = 0;
    long residentPages = 0;
    statm >> sizePages >> residentPages;
    return residentPages * (sysconf(_SC_PAGESIZE) / 1024);
}

/// Runs work in a child process under the limits; kills it when the time is up or when it
/// holds more memory than allowed (the sanitizers need too much address space for an
/// RLIMIT_AS to do).
template <typename Work> TChildResult RunLimited(Work work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead
        const rlimit size{FileSizeLimit, FileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &size);
        const int status = work();
        std::fflush(nullptr);
        _exit(status);
    }
    TChildResult result;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + ExploreTimeLimit;
    int status = 0;
    rusage usage{};
    while (true) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) {
            result.Finished = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline ||
            ResidentKiB(child) > ExploreMemoryLimitKiB) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.PeakKiB = usage.ru_maxrss;
    result.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TExploration ExploreLimited(const fs::path& image, platform::TAttachAs as, TSystemFamily family) {
    const fs::path work = image.parent_path();
    const uint64_t hashBefore = HashFile(image.string());
    const fs::path saveFolder = work / "save";
    const fs::path outcomeFile = work / "outcome.txt";

    const TChildResult child = RunLimited([&] {
        fs::create_directory(saveFolder);
        std::ofstream(outcomeFile) << Explore(image.string(), as, family, saveFolder);
        return 0;
    });
    TExploration result{child.Finished, child.Status, child.PeakKiB, child.Seconds, {}};
    EXPECT_TRUE(child.Finished) << "killed after " << child.Seconds << " s, at most "
                                << ExploreTimeLimit.count() << " s and " << ExploreMemoryLimitKiB
                                << " KiB are allowed";
    EXPECT_EQ(child.Status, 0);
    EXPECT_LT(child.PeakKiB, ExploreMemoryLimitKiB) << "peak resident memory in KiB";
    std::printf("%s: %.2f s, peak %ld KiB\n", image.filename().c_str(), child.Seconds,
                child.PeakKiB);

    EXPECT_EQ(HashFile(image.string()), hashBefore) << "the image was written to";
    std::set<std::string> beside;
    for (const auto& entry : fs::directory_iterator(work)) {
        beside.insert(entry.path().filename().string());
    }
    EXPECT_EQ(beside, (std::set<std::string>{image.filename().string(), "outcome.txt", "save"}))
        << "nothing is written next to the chosen folder";
    if (!child.Finished || child.Status != 0) {
        return result;
    }

    result.Outcome = ReadText(outcomeFile) + SavedTree(saveFolder);
    for (size_t at; (at = result.Outcome.find(saveFolder.string())) != std::string::npos;) {
        result.Outcome.replace(at, saveFolder.string().size(), "SAVE");
    }
    return result;
}

} // namespace tw::test
