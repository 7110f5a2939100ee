// Every hostile image of cases/ under everything a user can do with it: detect, list Root and
// Deleted, read every file, search by name, search lost data and lost drives, save all three
// categories. Each image runs in a child process under a time limit, a memory limit and a
// file-size limit; its outcome must match the text beside the image, the image must be
// unchanged and nothing may be saved outside the chosen folder. Both system families run.
//
// TW_UPDATE_HOSTILE=1 writes the outcomes instead of comparing them (review the diff).

#include "diskio/log.h"
#include "diskio/options.h"
#include "diskio/status_dialog.h"
#include "fat/fat_analyser.h"
#include "fat/lost_data_search.h"
#include "fat/name_search.h"
#include "fat/saving.h"
#include "fat/session.h"
#include "fat/volume_fixture.h"
#include "platform/prompter.h"
#include "support/hex_image.h"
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

namespace tw {
namespace {

namespace fs = std::filesystem;
using platform::TSystemFamily;

/// Generous: the largest image is 34 MB and is read a few times over.
constexpr auto TimeLimit = std::chrono::seconds(120);
/// Peak resident memory of the child, sanitizer overhead included.
constexpr long MemoryLimitKiB = 768 * 1024;
/// No hostile size field may make a saved file larger than this.
constexpr rlim_t FileSizeLimit = 64u << 20;
/// Log lines kept in an outcome; the rest are counted.
constexpr size_t LoggedLines = 40;

const fs::path CasesFolder = fs::path(TW_HOSTILE_CASES);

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
class TLogRecorder final : public diskio::TLogSink {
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

class TWholeRange final : public fat::TClusterDialog {
public:
    bool Execute() override { return true; }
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

class TFixedFolder final : public fat::TDirSelectDialog {
public:
    explicit TFixedFolder(std::string folder) : m_Folder(std::move(folder)) {}
    bool Execute() override {
        Directory = m_Folder;
        return true;
    }

private:
    std::string m_Folder;
};

void Describe(std::ostream& out, fat::TFATDirectory& category, bool deletedMode,
              uint8_t fatChoice) {
    for (const test::TSeenItem& item : test::Walk(category, deletedMode, fatChoice)) {
        out << "  " << category.Name << "\\" << Visible(item.Path);
        if (item.Folder) {
            out << "\\";
        } else {
            out << "  size " << item.Size << "  read " << item.Bytes.size() << "  fnv "
                << test::HashText(item.Bytes);
        }
        if (item.Deleted) {
            out << (item.Condition == devices::ConditionGood ? "  good" : "  poor");
        }
        out << "\n";
    }
}

fat::TSaveReport SaveCategory(fat::TFATdrive& drive, fat::TFATDirectory& category, bool deletedMode,
                              const fs::path& folder, diskio::TStatusDialog& dialog) {
    fs::create_directories(folder);
    devices::TListView list;
    category.FillList(list, deletedMode);
    for (devices::TListItem& row : list.Items) {
        row.Selected = true;
    }
    TFixedFolder destination(folder.string());
    fat::TSaveEnvironment environment{dialog, destination, {}};
    return fat::SaveItems(drive, list, deletedMode, environment);
}

/// Everything done to one drive, written to out; saved files go below folder.
void ExploreDrive(std::ostream& out, fat::TFATdrive& drive, const fs::path& folder,
                  diskio::TStatusDialog& dialog) {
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

    TWholeRange range;
    fat::FindLostData(drive, dialog, range, {});
    auto& lost = static_cast<fat::TFATDirectory&>(*drive.LostDir);
    Describe(out, lost, false, drive.FATInUse);

    uint64_t files = 0;
    uint64_t bytes = 0;
    const struct {
        fat::TFATDirectory& Category;
        bool DeletedMode;
    } categories[] = {{drive.Root(), false}, {deleted, true}, {lost, false}};
    for (const auto& c : categories) {
        const fat::TSaveReport report =
            SaveCategory(drive, c.Category, c.DeletedMode, folder / c.Category.Name, dialog);
        files += report.FilesSaved;
        bytes += report.BytesSaved;
    }
    out << "  saved " << files << " files, " << bytes << " bytes\n";
}

/// The outcome of one image: what the program shows and saves of it.
std::string Explore(const std::string& image, platform::TAttachAs as, TSystemFamily family,
                    const fs::path& saveFolder) {
    test::TDeviceTableScope scope(family);
    scope.AttachFile(image, as);
    TRecordingPrompter prompter;
    platform::SetPrompter(&prompter);
    TLogRecorder log;
    diskio::SetLogSink(&log);
    diskio::Options().DebugLevel = 3;

    std::ostringstream out;
    fat::TRecoverySession session;
    diskio::TStatusDialog dialog;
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
        ExploreDrive(out, static_cast<fat::TFATdrive&>(*session.DriveList.Items(i)),
                     saveFolder / std::to_string(i), dialog);
    }
    // The proof that nothing of all this could write: every descriptor of the image is
    // read-only.
    const std::vector<long> flags = test::OpenFlagsOf(image);
    const bool readOnly =
        std::all_of(flags.begin(), flags.end(), [](long f) { return (f & O_ACCMODE) == O_RDONLY; });
    out << "image open "
        << (flags.empty() ? "nowhere"
            : readOnly    ? "read-only"
                          : "FOR WRITING")
        << "\n";
    session.DriveList.Clear();
    session.DeviceList.Clear();
    diskio::SetLogSink(nullptr);
    platform::SetPrompter(nullptr);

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
                    test::HashText(test::ReadWholeFile(entry.path().string()));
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

/// Runs work in a child process under the limits; kills it when the time is up.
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
    const auto deadline = start + TimeLimit;
    int status = 0;
    rusage usage{};
    while (true) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) {
            result.Finished = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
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

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(CasesFolder)) {
        if (entry.path().extension() == ".hex") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct THostileCase {
    std::string Name;
    TSystemFamily Family;
};

void PrintTo(const THostileCase& c, std::ostream* out) {
    *out << c.Name << (c.Family == TSystemFamily::sfNT ? " on NT" : " on 9x");
}

std::vector<THostileCase> AllCases() {
    std::vector<THostileCase> cases;
    for (const std::string& name : CaseNames()) {
        cases.push_back({name, TSystemFamily::sfNT});
        cases.push_back({name, TSystemFamily::sf98});
    }
    return cases;
}

class HostileImage : public ::testing::TestWithParam<THostileCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, HostileImage, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                             return info.param.Name +
                                    (info.param.Family == TSystemFamily::sfNT ? "_NT" : "_9x");
                         });

TEST_P(HostileImage, EndsWithinItsLimitsAndGivesTheExpectedOutcome) {
    const THostileCase& c = GetParam();
    test::THexImage image;
    std::string error;
    ASSERT_TRUE(test::ParseHexImage(ReadText(CasesFolder / (c.Name + ".hex")), image, error))
        << error;
    test::TTempDir dir;
    const fs::path work(dir.Path());
    const std::string imagePath = dir.File("image.bin");
    test::WriteWholeFile(imagePath, image.Bytes);
    const uint64_t hashBefore = test::HashFile(imagePath);
    const fs::path saveFolder = work / "save";
    const fs::path outcomeFile = work / "outcome.txt";
    const platform::TAttachAs as = image.Attach == "disk"     ? platform::TAttachAs::aaDisk
                                   : image.Attach == "volume" ? platform::TAttachAs::aaVolume
                                                              : platform::TAttachAs::aaAuto;

    const TChildResult child = RunLimited([&] {
        fs::create_directory(saveFolder);
        std::ofstream(outcomeFile) << Explore(imagePath, as, c.Family, saveFolder);
        return 0;
    });
    ASSERT_TRUE(child.Finished) << "still running after " << TimeLimit.count() << " s";
    ASSERT_EQ(child.Status, 0);
    EXPECT_LT(child.PeakKiB, MemoryLimitKiB) << "peak resident memory in KiB";
    std::printf("%s: %.2f s, peak %ld KiB\n", c.Name.c_str(), child.Seconds, child.PeakKiB);

    EXPECT_EQ(test::HashFile(imagePath), hashBefore) << "the image was written to";
    std::set<std::string> beside;
    for (const auto& entry : fs::directory_iterator(work)) {
        beside.insert(entry.path().filename().string());
    }
    EXPECT_EQ(beside, (std::set<std::string>{"image.bin", "outcome.txt", "save"}))
        << "nothing is written next to the chosen folder";

    // The 9x family sizes a disk by its CHS geometry, so it may see fewer sectors; its
    // outcome has a file of its own where it differs.
    std::string outcome = ReadText(outcomeFile) + SavedTree(saveFolder);
    for (size_t at; (at = outcome.find(saveFolder.string())) != std::string::npos;) {
        outcome.replace(at, saveFolder.string().size(), "SAVE");
    }
    const fs::path expectedFile = CasesFolder / (c.Name + ".expected");
    const fs::path expected9xFile = CasesFolder / (c.Name + ".9x.expected");
    const bool nt = c.Family == TSystemFamily::sfNT;
    if (std::getenv("TW_UPDATE_HOSTILE") != nullptr) {
        if (nt) {
            std::ofstream(expectedFile) << outcome;
        } else if (outcome != ReadText(expectedFile)) {
            std::ofstream(expected9xFile) << outcome;
        } else {
            fs::remove(expected9xFile);
        }
        return;
    }
    const fs::path& compared = !nt && fs::exists(expected9xFile) ? expected9xFile : expectedFile;
    EXPECT_EQ(outcome, ReadText(compared))
        << "outcome in " << compared << "; TW_UPDATE_HOSTILE=1 rewrites it";
}

} // namespace
} // namespace tw
