/*
 * Checks that saving recovered FAT items writes what the volume holds and nothing else. Each test
 * gets a volume, made either by mkfs.fat and mtools or byte by byte with TFatImageBuilder, and
 * opens it in a recovery session. It picks items by path or by selecting list rows, then runs
 * test::RunSave with a request from test::SaveRequestFor. The destination is either a real folder
 * or a TFakeTargetFolder whose failures, capacity and mount facts are set per case. The save's
 * questions go to a TScriptedPrompter, which answers from a script and records each text shown,
 * and tests that depend on time fix the process time zone with TTimeZone.
 */
#include "diskio/sha256.h"
#include "diskio/shared_helpers.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/name_search.h"
#include "fat/session.h"
#include "fat/volume_fixture.h"
#include "format/fat_entry.h"
#include "models/status_dialog.h"
#include "output/safe_name.h"
#include "output/saving.h"
#include "platform/source_guard.h"
#include "support/core_requests.h"
#include "support/fake_target_folder.h"
#include "support/fat_image_builder.h"
#include "support/image_tools.h"
#include "support/scripted_prompter.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sys/stat.h>

namespace tw {
namespace {

namespace fs = std::filesystem;
using platform::TPromptAnswer;

/// Cancels the run once the bar has moved past a given percentage.
class TCancellingView final : public models::TStatusView {
public:
    explicit TCancellingView(int atPercent) : m_AtPercent(atPercent) {}
    // Called on each refresh of the dialog. Once the bar is visible and at or past the given
    // percentage, it sets Cancelled on the dialog the save reports to, so the running save sees a
    // cancel.
    void Refresh(const models::TStatusDialog& dialog) override {
        if (dialog.BarVisible() && dialog.BarPosition() >= m_AtPercent) {
            const_cast<models::TStatusDialog&>(dialog).Cancelled = true;
        }
    }

private:
    int m_AtPercent;
};

// Builds lines of the form "<seed> line <i> of the saved file\n", each 25 bytes plus the digits of
// seed and i. So Text(10, 4) is 10 × 27 = 270 bytes, Text(300, 1) is 8,590, Text(500, 2) is 14,390
// and Text(40000, 3) is 1,228,890. The seed makes files of one length still differ.
std::string Text(int lines, int seed) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += std::to_string(seed) + " line " + std::to_string(i) + " of the saved file\n";
    }
    return text;
}

std::string ReadText(const std::string& path) {
    // Binary mode, so the bytes come back as saved; a file that cannot be opened reads as an empty
    // string, and the comparison then fails.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The names in a folder, without its subfolders' items.
std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    // Used to prove that no temporary file was left beside a saved or kept file.
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

/// A FAT date word and time word (seconds are kept in units of two).
constexpr uint16_t DosDate(unsigned year, unsigned month, unsigned day) {
    // Years since 1980 go in bits 9–15, the month in 5–8 and the day in 0–4, so DosDate(2000, 2,
    // 29) is 20 << 9 | 2 << 5 | 29 = 10333. There is no range check: month 13 or day 0 are packed
    // as they are, which the refusal cases below rely on.
    return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
constexpr uint16_t DosTime(unsigned hour, unsigned minute, unsigned second) {
    // Hours go in bits 11–15, minutes in 5–10 and halved seconds in 0–4, so DosTime(13, 45, 58) is
    // 26624 | 1440 | 29 = 28093. Hour 24, minute 60 and second 60 still fit their fields, so they
    // reach the reader unchanged.
    return static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}

/// The process's time zone for one test (and for the tools it runs); the zone before is
/// back afterwards.
class TTimeZone {
public:
    // Keeps TZ if it is set, then sets the new zone and calls tzset, so local-time conversions in
    // this process, and the environment of commands it starts, follow it at once.
    explicit TTimeZone(const char* zone) {
        if (const char* before = std::getenv("TZ")) {
            m_Before = before;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Puts back the saved TZ, or removes TZ if there was none, then calls tzset again so the
    // process's conversions return to the zone it had.
    ~TTimeZone() {
        if (m_Before) {
            ::setenv("TZ", m_Before->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // Not copyable, because two copies would each restore the zone when destroyed.
    TTimeZone(const TTimeZone&) = delete;
    TTimeZone& operator=(const TTimeZone&) = delete;

private:
    // Empty when TZ was unset, which the destructor tells apart from a set value.
    std::optional<std::string> m_Before;
};

TEST(FatLocalTime, ReadsEntryTimesAsLocalTimeAndRefusesWhatNoCalendarHas) {
    struct TCase {
        const char* What;
        const char* Zone;
        uint16_t Time;
        uint16_t Date;
        std::optional<int64_t> Seconds;
    };
    // Central European time with its summer time, told without the time-zone files.
    const char* berlin = "CET-1CEST,M3.5.0,M10.5.0/3";
    // Each case holds a time word and a date word with the seconds expected, or nullopt where the
    // words name no real moment. The Berlin zone is one hour east of UTC, with summer time from
    // the last Sunday of March to the last Sunday of October at 03:00, so a January noon is an
    // hour before noon UTC and a July noon two hours before. 2107-12-31 is the last day the 7-bit
    // year field reaches (1980 + 127), and 2100 is no leap year because it is not divisible by
    // 400.
    const TCase cases[] = {
        {"a leap day, at its last two-second unit", "UTC", DosTime(13, 45, 58),
         DosDate(2000, 2, 29), 951831958},
        {"the first day FAT holds", "UTC", 0, DosDate(1980, 1, 1), 315532800},
        {"the last moment FAT holds", "UTC", DosTime(23, 59, 58), DosDate(2107, 12, 31),
         4354819198},
        {"winter, an hour ahead of UTC", berlin, DosTime(12, 0, 0), DosDate(2020, 1, 1),
         1577880000 - 3600},
        {"summer, two hours ahead", berlin, DosTime(12, 0, 0), DosDate(2020, 7, 1),
         1593604800 - 7200},
        {"no date written", "UTC", DosTime(12, 0, 0), 0, std::nullopt},
        {"month 0", "UTC", 0, DosDate(2003, 0, 5), std::nullopt},
        {"month 13", "UTC", 0, DosDate(2003, 13, 5), std::nullopt},
        {"day 0", "UTC", 0, DosDate(2003, 4, 0), std::nullopt},
        {"29 February of a common year", "UTC", 0, DosDate(1999, 2, 29), std::nullopt},
        {"29 February 2100, no leap year", "UTC", 0, DosDate(2100, 2, 29), std::nullopt},
        {"31 April", "UTC", 0, DosDate(2003, 4, 31), std::nullopt},
        {"hour 24", "UTC", DosTime(24, 0, 0), DosDate(2003, 4, 5), std::nullopt},
        {"minute 60", "UTC", DosTime(12, 60, 0), DosDate(2003, 4, 5), std::nullopt},
        {"second 60", "UTC", DosTime(12, 0, 60), DosDate(2003, 4, 5), std::nullopt},
    };
    // A zone per case, so each case converts in its own zone and that zone is undone before the
    // next one is set.
    for (const TCase& c : cases) {
        const TTimeZone zone(c.Zone);
        EXPECT_EQ(fat::FatLocalTime(c.Time, c.Date), c.Seconds) << c.What;
    }
}

/// A FAT16 volume image made by mkfs.fat and mtools: live files, a folder, and files that
/// were deleted afterwards.
class Saving : public ::testing::Test {
protected:
    // Builds the image fresh for each test. mkfs.fat -C creates a FAT16 image of 20480 one-KiB
    // blocks, and mtools copies four host files into it, then deletes two. AEADME.TXT and
    // BEADME.TXT differ only in their first byte, which deletion overwrites, so both deleted
    // entries show as _EADME.TXT.
    void SetUp() override {
        m_Image = m_Dir.File("vol.img");
        // The "-i image " option that every mtools command below takes.
        const std::string i = "-i " + test::Quote(m_Image) + " ";
        const std::string mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
        ASSERT_TRUE(test::Run("mkfs.fat -C -F 16 -n SAVETEST " + test::Quote(m_Image) +
                              " 20480 >/dev/null"));
        Write("a.txt", Text(300, 1));
        Write("b.txt", Text(500, 2));
        Write("big.txt", Text(40000, 3));
        Write("keep.txt", Text(10, 4));
        ASSERT_TRUE(test::Run(mtools + "mmd " + i + "::DOCS"));
        ASSERT_TRUE(test::Run(mtools + "mcopy " + i + Src("a.txt") + " ::AEADME.TXT"));
        ASSERT_TRUE(test::Run(mtools + "mcopy " + i + Src("b.txt") + " ::BEADME.TXT"));
        ASSERT_TRUE(test::Run(mtools + "mcopy " + i + Src("big.txt") + " ::DOCS/BIG.TXT"));
        ASSERT_TRUE(test::Run(mtools + "mcopy " + i + Src("keep.txt") + " ::KEEP.TXT"));
        ASSERT_TRUE(test::Run(mtools + "mdel " + i + "::AEADME.TXT ::BEADME.TXT"));
        // The destination of the real-folder tests, empty at the start of each test.
        m_Out = m_Dir.File("out");
        fs::create_directory(m_Out);
    }

    void Open() {
        // Attaches the image and detects its volumes. The first drive is cast to a FAT drive,
        // which the FAT16 image built in SetUp provides.
        m_Scope.AttachFile(m_Image);
        models::TStatusDialog dialog;
        ASSERT_TRUE(m_Session.DetectAll(dialog));
        ASSERT_GE(m_Session.DriveList.Count(), 1);
        m_Drive = static_cast<fat::TFATdrive*>(m_Session.DriveList.Items(0));
    }

    /// Saves the items at these paths into folder as if selected in the list, read through
    /// the FAT choice the dialog preselects (kept in m_Choices).
    output::TSaveReport Save(const std::vector<std::string>& paths, models::TStatusDialog& dialog,
                             const std::string& folder) {
        std::vector<devices::TCustomItem*> items;
        bool deletedMode = false;
        // FindItemByPath sets deletedMode for the path it resolves, and the value left by the last
        // path is the one passed on. All paths in one call are therefore expected to lie in the
        // same kind of tree.
        for (const std::string& path : paths) {
            devices::TCustomItem* item = fat::FindItemByPath(*m_Drive, path, deletedMode);
            EXPECT_NE(item, nullptr) << path;
            // Items that are not found are reported and left out, so the save runs on the rest.
            if (item) {
                items.push_back(item);
            }
        }
        // Computed from the same items and mode as the save, and kept so the test can check what
        // the dialog would preselect.
        m_Choices = output::SaveFATChoices(*m_Drive, items, deletedMode);
        return test::RunSave(*m_Drive, test::SaveRequestFor(*m_Drive, items, deletedMode, folder),
                             dialog);
    }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(m_Dir.File(name), std::ios::binary) << text;
    }
    std::string Src(const std::string& name) { return test::Quote(m_Dir.File(name)); }

    test::TTempDir m_Dir;
    test::TSessionScope m_Scope;
    // Declared after m_Scope, so the reference binds to a session that is already constructed.
    fat::TRecoverySession& m_Session = m_Scope.Session;
    // Set by Open, and null until then.
    fat::TFATdrive* m_Drive = nullptr;
    std::string m_Image;
    std::string m_Out;
    /// What the destination dialog offered for the last Save.
    output::TSaveFATChoices m_Choices;
};

TEST_F(Saving, DeletedFilesWithTheSameDisplayNameAreBothKeptByteExact) {
    Open();
    test::TScriptedPrompter prompter(m_Session.Prompter);
    models::TStatusDialog dialog;
    const uint64_t imageHash = test::HashFile(m_Image);
    // Saves the whole Deleted category: the two deleted files, plus the live folder DOCS, which
    // appears there as a folder.
    const auto report = Save({"Deleted"}, dialog, m_Out);
    EXPECT_EQ(m_Choices.Preselected, 0) << "under Deleted: no FAT (consecutive)";
    EXPECT_EQ(m_Choices.Names,
              (std::vector<std::string>{"no FAT (consecutive)", "FAT 1", "FAT 2"}));
    // Two files, the two deleted entries. KEEP.TXT and BIG.TXT are live and are not counted.
    EXPECT_EQ(report.FilesSaved, 2u);
    // Which entry keeps the plain name and which gets " (2)" is accepted either way, so only the
    // pairing of contents is checked.
    const std::string first = ReadText(m_Out + "/Deleted/_EADME.TXT");
    const std::string second = ReadText(m_Out + "/Deleted/_EADME (2).TXT");
    EXPECT_TRUE((first == Text(300, 1) && second == Text(500, 2)) ||
                (first == Text(500, 2) && second == Text(300, 1)));
    EXPECT_TRUE(fs::is_directory(m_Out + "/Deleted/DOCS")) << "folders are created even empty";
    EXPECT_FALSE(fs::exists(m_Out + "/Deleted/KEEP.TXT")) << "live files stay out of Deleted";
    // No question is shown, because the destination is empty and nothing is replaced.
    EXPECT_TRUE(prompter.Shown().empty());
    // The image's hash before and after proves the save only read it.
    EXPECT_EQ(test::HashFile(m_Image), imageHash) << "the source is never written";
}

/// The find dialog of a test: started at once with a pattern.
class TStartedFind final : public fat::TFindDialog {
public:
    // Execute shows nothing: it marks the search as started and returns true, so FindByName runs
    // at once with Pattern. The scanning and hit callbacks are ignored.
    explicit TStartedFind(std::string pattern) { Pattern = std::move(pattern); }
    bool Execute() override {
        Started = true;
        return true;
    }
    void SetScanning(const std::string&) override {}
    void AddHit(const std::string&) override {}
};

TEST_F(Saving, ADeletedFileFoundByNameIsPreselectedWithoutTheFatAndSavedWhole) {
    // Deleting freed the chain: following the FAT would give back the first cluster only.
    Open();
    TStartedFind find("*EADME.TXT");
    ASSERT_TRUE(fat::FindByName(*m_Drive, find));
    const auto& hits = *m_Drive->SearchedDir->Children;
    // Of the two deleted _EADME.TXT hits in SearchedDir, the size picks b.txt's entry (14,390
    // bytes) over a.txt's (8,590 bytes).
    const auto hit = std::find_if(hits.begin(), hits.end(), [](const auto& item) {
        return item->IsDeleted() && devices::ReplaceDeletedChar(*item) == "_EADME.TXT" &&
               static_cast<const fat::TFATFile&>(*item).Size == Text(500, 2).size();
    });
    ASSERT_NE(hit, hits.end());
    const std::vector<devices::TCustomItem*> items = {hit->get()};
    models::TStatusDialog dialog;
    // deletedMode is false, as it is for an item shown under Searched. The preselected choice is
    // still index 0, because the item itself is deleted, and the whole 14,390 bytes come back.
    const auto report =
        test::RunSave(*m_Drive, test::SaveRequestFor(*m_Drive, items, false, m_Out), dialog);
    EXPECT_EQ(output::SaveFATChoices(*m_Drive, items, false).Preselected, 0)
        << "a deleted item, shown under Searched";
    EXPECT_EQ(report.FilesSaved, 1u);
    EXPECT_EQ(ReadText(m_Out + "/_EADME.TXT"), Text(500, 2));
}

TEST_F(Saving, ASelectionLargerThanTheFreeSpaceIsRefusedBeforeAnythingIsWritten) {
    // A real file system with little room: a tmpfs of 64 KiB (root only).
    const std::string small = m_Dir.File("small");
    fs::create_directory(small);
    // Mounting needs root; without it the test is skipped, not failed.
    if (!test::Run("mount -t tmpfs -o size=64k tmpfs " + test::Quote(small) + " 2>/dev/null")) {
        GTEST_SKIP() << "no permission to mount a tmpfs";
    }
    Open();
    test::TScriptedPrompter prompter(m_Session.Prompter);
    models::TStatusDialog dialog;
    // Root holds BIG.TXT and KEEP.TXT, 1,229,160 bytes, against a 64 KiB tmpfs.
    const auto report = Save({"Root"}, dialog, small);
    std::vector<std::string> written;
    // Listed before the unmount, so what was written is seen; a refused save leaves the folder
    // empty.
    for (const auto& entry : fs::recursive_directory_iterator(small)) {
        written.push_back(entry.path().string());
    }
    (void)test::Run("umount " + test::Quote(small));
    EXPECT_TRUE(report.Refused);
    EXPECT_EQ(report.FilesSaved, 0u);
    EXPECT_TRUE(written.empty()) << written.front();
    ASSERT_EQ(prompter.Shown().size(), 1u) << "one message, not one per file";
    const std::string& text = prompter.Shown()[0].Text;
    // The message states the need as ByteSizeText of 1,228,890 + 270 bytes, next to the tmpfs's
    // free space.
    const uint64_t total = Text(40000, 3).size() + Text(10, 4).size();
    EXPECT_NE(text.find("needs " + diskio::ByteSizeText(total) + ", 64.0 KB free"),
              std::string::npos)
        << text;
}

/// Saves "Root" into a destination in memory.
output::TSaveReport SaveRootInto(fat::TFATdrive& drive, test::TFakeTargetFolder& target) {
    bool deletedMode = false;
    // The deletedMode the lookup sets is not passed on: Root is saved as the live tree, into the
    // fake destination.
    output::TSaveRequest request = test::SaveRequestFor(
        drive, {fat::FindItemByPath(drive, "Root", deletedMode)}, false, "/out");
    request.Target = &target;
    models::TStatusDialog dialog;
    return test::RunSave(drive, request, dialog);
}

TEST_F(Saving, ADestinationThatFailsKeepsNoPartialFileAndTheOtherFilesAreSaved) {
    Open();
    // Each case sets one failure on the fake destination, and states the one message, the failure
    // path and the reason the save must report.
    struct TCase {
        const char* What;
        std::optional<uint64_t> FailWritesAfter;
        std::set<std::string> RefusedNames;
        std::string Message;
        std::string Failed;
        std::string Reason;
    };
    for (const TCase& c :
         {TCase{"a write fails in the middle of BIG.TXT",
                70000,
                {},
                "Could not write to destination file: /out/Root/DOCS/BIG.TXT! (input/output error)",
                "/out/Root/DOCS/BIG.TXT",
                "input/output error"},
          TCase{"KEEP.TXT cannot be created",
                std::nullopt,
                {"KEEP.TXT"},
                "Could not write to destination file: /out/Root/KEEP.TXT! (permission denied)",
                "/out/Root/KEEP.TXT",
                "permission denied"},
          TCase{"the folder DOCS cannot be created",
                std::nullopt,
                {"DOCS"},
                "Could not create directory: /out/Root/DOCS! (permission denied)",
                "/out/Root/DOCS",
                "permission denied"}}) {
        SCOPED_TRACE(c.What);
        test::TScriptedPrompter prompter(m_Session.Prompter);
        test::TFakeTargetFolder target("/out");
        // 70000 bytes of writes succeed before one fails. BIG.TXT alone is 1,228,890 bytes and
        // KEEP.TXT 270, so the failure falls inside BIG.TXT whichever file is written first.
        target.FailWritesAfter = c.FailWritesAfter;
        // Names the fake refuses to create, reported as permission denied.
        target.RefusedNames = c.RefusedNames;
        const output::TSaveReport report = SaveRootInto(*m_Drive, target);
        ASSERT_EQ(prompter.Shown().size(), 1u);
        EXPECT_EQ(prompter.Shown()[0].Text, c.Message);
        ASSERT_EQ(report.Failures.size(), 1u);
        EXPECT_EQ(report.Failures[0].Path, c.Failed);
        EXPECT_EQ(report.Failures[0].Reason, c.Reason);
        // The file that did not fail is still saved, so one failure does not stop the run.
        EXPECT_EQ(report.FilesSaved, 1u);
        ASSERT_EQ(target.Files.size(), 1u) << "no partial file is left";
        const auto& [path, bytes] = *target.Files.begin();
        // The one file left is KEEP.TXT in the first and third cases, since BIG.TXT lies in the
        // refused DOCS, and BIG.TXT in the second. Its bytes must be whole.
        const std::string expected = path.ends_with("KEEP.TXT") ? Text(10, 4) : Text(40000, 3);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), expected)
            << path;
    }
}

TEST_F(Saving, AWriteThatFailsWhileReplacingAFileKeepsTheOldOne) {
    Open();
    // paAll answers every replace question, for the existing folders and for the file.
    test::TScriptedPrompter prompter(m_Session.Prompter, TPromptAnswer::paAll);
    test::TFakeTargetFolder target("/out");
    // Root and DOCS already exist, and BIG.TXT holds four bytes of the user's, so the save must
    // replace it.
    target.Folders.insert({"/out/Root", "/out/Root/DOCS"});
    const std::vector<std::byte> mine(4, std::byte{'m'});
    target.Files["/out/Root/DOCS/BIG.TXT"] = mine;
    // The failure comes while the new BIG.TXT is being written, after its question was answered.
    target.FailWritesAfter = 70000; // in the middle of BIG.TXT
    const output::TSaveReport report = SaveRootInto(*m_Drive, target);
    ASSERT_EQ(report.Failures.size(), 1u);
    EXPECT_EQ(report.Failures[0].Reason, "input/output error");
    EXPECT_EQ(target.Files.at("/out/Root/DOCS/BIG.TXT"), mine);
    // Two files: the user's BIG.TXT unchanged, and the new KEEP.TXT.
    EXPECT_EQ(target.Files.size(), 2u) << "KEEP.TXT beside it, and no temporary file";
}

TEST_F(Saving, TheDestinationDialogCanAskForAReportOfTheSavedFiles) {
    Open();
    test::TFakeTargetFolder target("/out");
    bool deletedMode = false;
    output::TSaveRequest request = test::SaveRequestFor(
        *m_Drive, {fat::FindItemByPath(*m_Drive, "Root", deletedMode)}, false, "/out");
    // Asks for the CSV and XML reports, which are written into the destination beside the saved
    // folders.
    request.WriteReport = true;
    request.Target = &target;
    models::TStatusDialog dialog;
    const output::TSaveReport report = test::RunSave(*m_Drive, request, dialog);
    ASSERT_EQ(report.Files.size(), 2u);
    const auto& csv = target.Files.at("/out/report.csv");
    const std::string text(reinterpret_cast<const char*>(csv.data()), csv.size());
    // A CSV row holds the saved path, the source path with backslashes under its category, and the
    // size, which is 270 bytes for KEEP.TXT.
    EXPECT_NE(text.find("/out/Root/KEEP.TXT,Root\\KEEP.TXT," + std::to_string(Text(10, 4).size())),
              std::string::npos)
        << text;
    EXPECT_EQ(target.Files.count("/out/report.xml"), 1u);
    // The row also carries the SHA-256 of the file's bytes, computed here from the same text.
    diskio::TSha256 keep;
    const std::string kept = Text(10, 4);
    keep.Add(std::as_bytes(std::span(kept.data(), kept.size())));
    EXPECT_NE(text.find(keep.HexDigest()), std::string::npos);
}

TEST_F(Saving, ADestinationThatCannotTakeTheSaveIsRefusedWithOneMessageBeforeAnyWrite) {
    Open();
    struct TCase {
        const char* What;
        std::function<void(test::TFakeTargetFolder&)> Make;
        std::string Says;
    };
    // Each case makes the fake fail one check made before saving: it lies on the source, it is
    // read-only, or it has 1000 bytes of room for 1,229,160.
    const TCase cases[] = {
        {"on the disk being recovered",
         [](auto& target) { target.SourceMount = "/out, a loop device backed by the image"; },
         "it lies on the disk being recovered (/out, a loop device backed by the image)"},
        {"read-only", [](auto& target) { target.Unwritable = "read-only file system"; },
         "Cannot save to /out/: read-only file system."},
        {"too small", [](auto& target) { target.Capacity = 1000; }, ", 1000 bytes free."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        test::TScriptedPrompter prompter(m_Session.Prompter);
        test::TFakeTargetFolder target("/out");
        c.Make(target);
        const output::TSaveReport report = SaveRootInto(*m_Drive, target);
        EXPECT_TRUE(report.Refused);
        EXPECT_TRUE(target.Files.empty());
        // Only the destination root, which the fake starts with; no folder was made before the
        // refusal.
        EXPECT_EQ(target.Folders, (std::set<std::string>{"/out"})) << "not even a folder is made";
        ASSERT_EQ(prompter.Shown().size(), 1u);
        EXPECT_NE(prompter.Shown()[0].Text.find(c.Says), std::string::npos)
            << prompter.Shown()[0].Text;
    }
    // A network file system reports no free space, so the capacity check is not applied and the
    // same 1000 bytes do not refuse the save.
    test::TFakeTargetFolder network("/out");
    network.Capacity = 1000;
    network.Network = true; // no free space is told for network file systems
    EXPECT_FALSE(SaveRootInto(*m_Drive, network).Refused);
}

TEST(SavingOntoTheSource, AFolderOnALoopMountOfAnotherPartitionOfTheImageIsRefused) {
    // The disk: a FAT16 partition to recover from, and an ext4 partition mounted through a
    // loop device backed by the same image file (root only).
    test::TTempDir dir;
    const std::string disk = dir.File("disk.img");
    // The partition script puts a type 6 partition at sector 2048 with 8192 sectors, and a type 83
    // partition at sector 10240 with 30720 sectors.
    ASSERT_TRUE(test::MakePartitionedImage(
        disk, 24, "start=2048, size=8192, type=6\nstart=10240, size=30720, type=83\n"));
    // 4096 one-KiB blocks at sector offset 2048 make 8192 sectors, which fill the first partition
    // exactly.
    ASSERT_TRUE(test::Run("mkfs.fat -F 16 -s 1 --offset 2048 " + test::Quote(disk) +
                          " 4096 >/dev/null 2>&1"));
    std::ofstream(dir.File("keep.txt")) << Text(100, 7);
    // mtools reaches the FAT partition through the @@ byte offset, 2048 × 512 = 1,048,576.
    ASSERT_TRUE(test::Run("MTOOLS_SKIP_CHECK=1 mcopy -i " + test::Quote(disk + "@@1048576") + " " +
                          test::Quote(dir.File("keep.txt")) + " ::KEEP.TXT"));
    // 10240 × 512 = 5,242,880 bytes, where the second partition starts; 15M is its 30720 sectors.
    const std::string ext4Offset = std::to_string(10240 * 512);
    const std::string mount = dir.File("mnt");
    fs::create_directory(mount);
    // If either step fails, the test is skipped rather than failed.
    if (!test::Run("mkfs.ext4 -q -F -E offset=" + ext4Offset + " " + test::Quote(disk) +
                   " 15M >/dev/null 2>&1") ||
        !test::Run("mount -o loop,offset=" + ext4Offset + " " + test::Quote(disk) + " " +
                   test::Quote(mount) + " 2>/dev/null")) {
        GTEST_SKIP() << "no permission to loop-mount an image";
    }
    {
        // The session lives in this block only, so it is closed before the mount is listed and
        // unmounted.
        test::TSessionScope scope;
        scope.AttachFile(disk);
        fat::TRecoverySession& session = scope.Session;
        models::TStatusDialog detect;
        ASSERT_TRUE(session.DetectAll(detect));
        ASSERT_GE(session.DriveList.Count(), 1);
        auto& drive = static_cast<fat::TFATdrive&>(*session.DriveList.Items(0));
        test::TScriptedPrompter prompter(session.Prompter);
        bool deletedMode = false;
        models::TStatusDialog dialog;
        // The destination lies on the ext4 partition, which is stored in the same image file the
        // FAT volume is read from.
        const output::TSaveReport report = test::RunSave(
            drive,
            test::SaveRequestFor(drive, {fat::FindItemByPath(drive, "Root", deletedMode)}, false,
                                 mount + "/recovered"),
            dialog);
        EXPECT_TRUE(report.Refused);
        ASSERT_EQ(prompter.Shown().size(), 1u);
        // The refusal names the image path as the loop device's backing file.
        EXPECT_NE(prompter.Shown()[0].Text.find("a loop device backed by " + disk),
                  std::string::npos)
            << prompter.Shown()[0].Text;
    }
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(mount)) {
        // lost+found is made by mkfs.ext4, not by the save.
        if (entry.path().filename() != "lost+found") {
            written.push_back(entry.path().string());
        }
    }
    (void)test::Run("umount " + test::Quote(mount));
    EXPECT_TRUE(written.empty()) << written.front();
}

/// The Saving volume mounted read-write by fusefat, whose mount names "fusefat" as its
/// source: only a write tells that it lies on the image.
class SavingIntoAFuseMountOfTheSource : public Saving {
protected:
    void SetUp() override {
        Saving::SetUp();
        // An ASSERT that fails in Saving::SetUp only returns from that function, so this check
        // keeps the mount from being tried on an image that was not fully built.
        if (HasFatalFailure()) {
            return;
        }
        // Mounts the image on mnt; if that cannot be done, the test is skipped.
        m_Mount = std::make_unique<test::TFuseFatMount>(m_Image, m_Dir.File("mnt"));
        if (!m_Mount->Mounted()) {
            GTEST_SKIP() << "fusefat cannot mount here (root, /dev/fuse and fusefat are needed)";
        }
        // Canonical, so the path matches the one the refusal message reports.
        m_Mounted = fs::canonical(m_Mount->Folder()).string();
    }
    // Drops the mount object in TearDown, before the fixture's members, m_Dir among them, are
    // destroyed.
    void TearDown() override { m_Mount.reset(); }

    /// The names in folder, sorted.
    static std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    /// Digests of what a save into the image would change: each FAT's cluster entries (entry
    /// 1 holds the flag a driver sets on its first write), the root folder's entries up to
    /// its end mark, and the data area.
    /// Digests of the FATs' cluster entries, the root's entries before its end mark (or the
    /// first rootEntries of them) and the data area.
    static std::vector<std::string> ClustersAndEntries(const std::string& image,
                                                       size_t* rootEntries = nullptr) {
        // The image as bytes; the boot sector's fields are read as little-endian words.
        const std::string bytes = ReadText(image);
        const auto word = [&](size_t at) {
            return size_t{static_cast<uint8_t>(bytes[at])} |
                   size_t{static_cast<uint8_t>(bytes[at + 1])} << 8;
        };
        // Reserved sectors (offset 14) times bytes per sector (offset 11) give the first FAT's
        // offset, and sectors per FAT (offset 22) give each FAT's length. With 512-byte sectors, 4
        // reserved, 20 per FAT and 2 FATs, the root starts at 2048 + 2 × 10240 = 22528.
        const size_t fatStart = word(14) * word(11);
        const size_t fatBytes = word(22) * word(11);
        const size_t fats = static_cast<uint8_t>(bytes[16]);
        const size_t root = fatStart + fats * fatBytes;
        // The root holds as many 32-byte entries as the count at offset 17, so with 512 entries
        // the data area starts 16384 bytes later, at 38912.
        const size_t data = root + word(17) * 32;
        // Walks the entries up to the first one whose first byte is 0, the end mark, or up to the
        // data area.
        size_t end = root;
        while (end < data && bytes[end] != 0) {
            end += 32;
        }
        // A nonzero count from an earlier call fixes the span, so the before and after digests
        // cover the same bytes even if the end mark moved. A zero count is filled in from this
        // walk.
        if (rootEntries != nullptr && *rootEntries != 0) {
            end = root + *rootEntries * 32;
        } else if (rootEntries != nullptr) {
            *rootEntries = (end - root) / 32;
        }
        const auto digest = [&](const char* what, size_t from, size_t to) {
            test::TFnv1a hash;
            hash.Add(reinterpret_cast<const std::byte*>(bytes.data()) + from, to - from);
            return what + hash.Text();
        };
        std::vector<std::string> digests;
        for (size_t f = 0; f < fats; ++f) {
            // Each FAT skips its first 4 bytes, FAT16 entries 0 and 1, so the flag a driver sets
            // in entry 1 is not counted as a change.
            digests.push_back(
                digest("FAT ", fatStart + f * fatBytes + 4, fatStart + (f + 1) * fatBytes));
        }
        // Capped at the data area in case a given count runs past the root.
        digests.push_back(digest("root ", root, std::min(end, data)));
        digests.push_back(digest("data ", data, bytes.size()));
        return digests;
    }

    std::unique_ptr<test::TFuseFatMount> m_Mount;
    std::string m_Mounted;
};

TEST_F(SavingIntoAFuseMountOfTheSource, ItsFoldersAreRefusedAndAFolderElsewhereIsNot) {
    // What DestinationOnSource must say for any folder inside the mount, including one that does
    // not exist yet.
    const std::string says = m_Mounted + ", a file system that writes into " + m_Image;
    // Listings taken before the checks, to show that the probe writes leave nothing behind.
    const std::vector<std::string> rootNames = Names(m_Mounted);
    const std::vector<std::string> docsNames = Names(m_Mounted + "/DOCS");
    for (const std::string& folder :
         {m_Mounted, m_Mounted + "/DOCS", m_Mounted + "/DOCS/not/yet/made"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(platform::DestinationOnSource(folder, m_Image), says);
    }
    // A folder outside the mount gives an empty string, meaning no objection.
    EXPECT_EQ(platform::DestinationOnSource(m_Out, m_Image), "");
    // The probes are gone again, and nothing was made.
    EXPECT_EQ(Names(m_Mounted), rootNames);
    EXPECT_EQ(Names(m_Mounted + "/DOCS"), docsNames);
    EXPECT_TRUE(fs::is_empty(m_Out));
}

TEST_F(SavingIntoAFuseMountOfTheSource, SavingDeletedThereIsRefusedAndNoClusterOrEntryChanges) {
    Open();
    size_t rootEntries = 0;
    // rootEntries is filled here and reused below, so both digests cover the same root entries.
    const std::vector<std::string> before = ClustersAndEntries(m_Image, &rootEntries);
    const std::vector<std::string> names = Names(m_Mounted);
    test::TScriptedPrompter prompter(m_Session.Prompter);
    models::TStatusDialog dialog;
    // Deleted items aimed at the mount of the image itself, where a write would land in the volume
    // being recovered.
    const auto report = Save({"Deleted"}, dialog, m_Mounted);
    EXPECT_TRUE(report.Refused);
    EXPECT_EQ(report.FilesSaved, 0u);
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_NE(prompter.Shown()[0].Text.find("it lies on the disk being recovered (" + m_Mounted +
                                            ", a file system that writes into " + m_Image + ")"),
              std::string::npos)
        << prompter.Shown()[0].Text;
    EXPECT_EQ(Names(m_Mounted), names);
    // No FAT entry past the first two, no root entry and no data byte has changed.
    EXPECT_EQ(ClustersAndEntries(m_Image, &rootEntries), before);
}

TEST_F(Saving, LiveTreeFromRootFollowsTheFatAndIsPreselectedWithIt) {
    Open();
    models::TStatusDialog dialog;
    // Live items are read through their FAT chains. Each selected item lands directly in m_Out, so
    // the result is DOCS/BIG.TXT and KEEP.TXT without a Root folder.
    const auto report = Save({"Root\\DOCS", "Root\\KEEP.TXT"}, dialog, m_Out);
    // Index 1 is FAT 1 in the list of choices.
    EXPECT_EQ(m_Choices.Preselected, 1) << "elsewhere: the drive's FAT in use";
    EXPECT_EQ(report.FilesSaved, 2u);
    EXPECT_EQ(ReadText(m_Out + "/DOCS/BIG.TXT"), Text(40000, 3));
    EXPECT_EQ(ReadText(m_Out + "/KEEP.TXT"), Text(10, 4));
    // Total is the bytes to save, 1,228,890 + 270, and the bar ends at 100.
    EXPECT_EQ(dialog.Total, Text(40000, 3).size() + Text(10, 4).size());
    EXPECT_EQ(dialog.BarPosition(), 100);
}

TEST_F(Saving, ExistingFilesAreAskedAboutAndAClosedBoxKeepsThem) {
    Open();
    struct TCase {
        TPromptAnswer Answer;
        bool Replaced;
    };
    // Yes and All replace the file; No and a closed box keep it.
    for (const TCase& c :
         {TCase{TPromptAnswer::paYes, true}, TCase{TPromptAnswer::paNo, false},
          TCase{TPromptAnswer::paAll, true}, TCase{TPromptAnswer::paClosed, false}}) {
        // Rewrites the user's file before each case, since the previous case may have replaced it.
        std::ofstream(m_Out + "/KEEP.TXT", std::ios::trunc) << "mine";
        test::TScriptedPrompter prompter(m_Session.Prompter);
        prompter.Script({c.Answer});
        models::TStatusDialog dialog;
        Save({"Root\\KEEP.TXT"}, dialog, m_Out);
        ASSERT_EQ(prompter.Shown().size(), 1u);
        // The question names the full path and uses \r\r as its paragraph break.
        EXPECT_EQ(prompter.Shown()[0].Text,
                  "This folder already contains a file called '" + m_Out +
                      "/KEEP.TXT'.\r\rWould you like to replace the existing file?");
        EXPECT_EQ(ReadText(m_Out + "/KEEP.TXT") != "mine", c.Replaced)
            << static_cast<int>(c.Answer);
    }
}

TEST_F(Saving, AnExistingFolderAnsweredNoIsLeftAloneAndTheRunGoesOn) {
    Open();
    // An existing empty DOCS brings up the folder question. Answering No skips the whole folder,
    // while KEEP.TXT beside it is still saved.
    fs::create_directory(m_Out + "/DOCS");
    test::TScriptedPrompter prompter(m_Session.Prompter);
    prompter.Script({TPromptAnswer::paNo});
    models::TStatusDialog dialog;
    Save({"Root\\DOCS", "Root\\KEEP.TXT"}, dialog, m_Out);
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].Text,
              "This folder already contains a folder called 'DOCS'\r\rIf the files in the "
              "existing folder have the same name as files you are saving, do you want to "
              "replace the existing files?");
    EXPECT_FALSE(fs::exists(m_Out + "/DOCS/BIG.TXT"));
    EXPECT_TRUE(fs::exists(m_Out + "/KEEP.TXT"));
}

TEST_F(Saving, AFoldersAnswerHoldsOnlyBelowItAndAFileAllOutlastsAFolderNo) {
    Open();
    struct TCase {
        const char* What;
        /// Files of the user in the destination, each holding "mine".
        std::vector<std::string> Existing;
        std::vector<std::string> Items;
        std::vector<TPromptAnswer> Answers;
        /// What each question asks about, in order: a folder ends with "/".
        std::vector<std::string> Asked;
        /// Of Existing, those replaced; the others keep "mine".
        std::set<std::string> Replaced;
    };
    // In the second case, the All given for DOCS also covers the later item Root, so its KEEP.TXT
    // is replaced without a question, while the top-level KEEP.TXT is asked about and kept. In the
    // third, BIG.TXT is saved at the top first; its All still makes KEEP.TXT replaced without a
    // question, though DOCS was answered No and DOCS/BIG.TXT is kept.
    const TCase cases[] = {
        {"a folder's Yes covers the files below it, not a file beside it",
         {"DOCS/BIG.TXT", "KEEP.TXT"},
         {"Root\\DOCS", "Root\\KEEP.TXT"},
         {TPromptAnswer::paYes, TPromptAnswer::paNo},
         {"DOCS/", "KEEP.TXT"},
         {"DOCS/BIG.TXT"}},
        {"a folder's All covers later folders and their files, not a file beside them",
         {"DOCS/BIG.TXT", "KEEP.TXT", "Root/KEEP.TXT"},
         {"Root\\DOCS", "Root\\KEEP.TXT", "Root"},
         {TPromptAnswer::paAll, TPromptAnswer::paNo},
         {"DOCS/", "KEEP.TXT"},
         {"DOCS/BIG.TXT", "Root/KEEP.TXT"}},
        {"a file's All outlasts a folder's No",
         {"BIG.TXT", "DOCS/BIG.TXT", "KEEP.TXT"},
         {"Root\\DOCS\\BIG.TXT", "Root\\DOCS", "Root\\KEEP.TXT"},
         {TPromptAnswer::paAll, TPromptAnswer::paNo},
         {"BIG.TXT", "DOCS/"},
         {"BIG.TXT", "KEEP.TXT"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from an empty destination holding only its own existing files.
        fs::remove_all(m_Out);
        fs::create_directory(m_Out);
        for (const std::string& existing : c.Existing) {
            fs::create_directories(fs::path(m_Out + "/" + existing).parent_path());
            std::ofstream(m_Out + "/" + existing) << "mine";
        }
        test::TScriptedPrompter prompter(m_Session.Prompter);
        // Answers are queued in order, one for each question expected.
        for (const TPromptAnswer answer : c.Answers) {
            prompter.Script({answer});
        }
        models::TStatusDialog dialog;
        Save(c.Items, dialog, m_Out);
        std::vector<std::string> asked;
        for (const platform::TPrompt& prompt : prompter.Shown()) {
            asked.push_back(prompt.Text);
        }
        std::vector<std::string> expected;
        // A trailing "/" marks a folder question, which names the folder alone; a file question
        // names the full path.
        for (const std::string& name : c.Asked) {
            expected.push_back(
                name.ends_with("/")
                    ? "This folder already contains a folder called '" +
                          name.substr(0, name.size() - 1) +
                          "'\r\rIf the files in the existing folder have the same name as files "
                          "you are saving, do you want to replace the existing files?"
                    : "This folder already contains a file called '" + m_Out + "/" + name +
                          "'.\r\rWould you like to replace the existing file?");
        }
        EXPECT_EQ(asked, expected);
        // A replaced file no longer holds "mine", and every other existing file must still hold
        // it.
        for (const std::string& existing : c.Existing) {
            EXPECT_EQ(ReadText(m_Out + "/" + existing) != "mine", c.Replaced.count(existing) != 0)
                << existing;
        }
    }
}

TEST_F(Saving, CancelWhileReplacingAFileKeepsTheOldOneWhole) {
    Open();
    // A user's BIG.TXT at the top, to be replaced by DOCS/BIG.TXT saved on its own.
    std::ofstream(m_Out + "/BIG.TXT") << "mine";
    // paYes answers the replace question, so writing of the new file starts before the cancel.
    test::TScriptedPrompter prompter(m_Session.Prompter, TPromptAnswer::paYes);
    // Cancels at 30% of the bar, which falls inside the 1,228,890 bytes of BIG.TXT.
    TCancellingView view(30);
    models::TStatusDialog dialog(&view);
    Save({"Root\\DOCS\\BIG.TXT"}, dialog, m_Out);
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_EQ(ReadText(m_Out + "/BIG.TXT"), "mine");
    // Only BIG.TXT, still the user's, is in the folder.
    EXPECT_EQ(NamesIn(m_Out), (std::set<std::string>{"BIG.TXT"})) << "no temporary file is left";
}

TEST_F(Saving, CancelInsideALargeFileLeavesNoPartialFile) {
    Open();
    TCancellingView view(30);
    models::TStatusDialog dialog(&view);
    // BIG.TXT comes first and is nearly all of the 1,229,160 bytes, so the cancel at 30% (about
    // 368,748 bytes) falls inside it. KEEP.TXT, after it, must not be started.
    const auto report = Save({"Root\\DOCS\\BIG.TXT", "Root\\KEEP.TXT"}, dialog, m_Out);
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_EQ(report.FilesSaved, 0u);
    EXPECT_FALSE(fs::exists(m_Out + "/BIG.TXT"));
    EXPECT_FALSE(fs::exists(m_Out + "/KEEP.TXT")) << "nothing more is saved";
}

TEST_F(Saving, NeverWritesThroughALinkAtTheDestination) {
    Open();
    const std::string elsewhere = m_Dir.File("elsewhere");
    fs::create_directory(elsewhere);
    // DOCS is a link to another folder, and KEEP.TXT a dangling link into that folder. With All
    // answered, the save must neither follow the folder link nor create the file the link points
    // to.
    fs::create_directory_symlink(elsewhere, m_Out + "/DOCS");
    fs::create_symlink(elsewhere + "/victim.txt", m_Out + "/KEEP.TXT");
    test::TScriptedPrompter prompter(m_Session.Prompter, TPromptAnswer::paAll);
    models::TStatusDialog dialog;
    Save({"Root\\DOCS", "Root\\KEEP.TXT"}, dialog, m_Out);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

/// Saves every row of a list of the live tree into folder, nobody at the screen.
output::TSaveReport SaveEveryRow(test::TBuiltVolume& volume, devices::TListView& list,
                                 const std::string& folder) {
    // Selects every row, so SelectedSaveItems turns the whole list into items; deletedMode is
    // false, as for a live list.
    for (devices::TListItem& row : list.Items) {
        row.Selected = true;
    }
    models::TStatusDialog dialog;
    return test::RunSave(
        volume.Drive,
        test::SaveRequestFor(volume.Drive, output::SelectedSaveItems(list), false, folder), dialog);
}

TEST(SavingDamagedEntries, SavesOnlyWhatTheVolumeHoldsAndNothingForAFileOutsideIt) {
    // TAIL claims three clusters, but its chain ends at the volume's last cluster after two;
    // OUTSIDE starts past the volume.
    using test::TFatImageBuilder;
    // The default layout. Per the comment above, cluster 2847 is the volume's last, so a third
    // cluster of TAIL would lie past it.
    TFatImageBuilder image{test::TFatLayout{}};
    image.WriteEntries(image.RootSlot(0),
                       std::vector<TFatImageBuilder::TEntry>{
                           TFatImageBuilder::ShortEntry("TAIL    BIN", 0x20, 2847, 3 * 512),
                           TFatImageBuilder::ShortEntry("OUTSIDE BIN", 0x20, 5000, 100),
                           TFatImageBuilder::ShortEntry("SOUND   BIN", 0x20, 20, 100)});
    // TAIL's chain holds two clusters, 1024 bytes, of the 1536 its entry claims; SOUND's one
    // cluster holds its 100 bytes.
    image.Chain({2847, 2848});
    image.Chain({20});
    image.Fill(image.ClusterOffset(2847), 1024, std::byte{'t'});
    image.Fill(image.ClusterOffset(20), 100, std::byte{'s'});
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    devices::TListView list;
    volume.Root().FillList(list, false);
    // Selects each row by hand, as SaveEveryRow does, because this request needs the fake
    // destination set on it.
    for (devices::TListItem& row : list.Items) {
        row.Selected = true;
    }
    test::TFakeTargetFolder target("/out");
    models::TStatusDialog dialog;
    output::TSaveRequest request =
        test::SaveRequestFor(volume.Drive, output::SelectedSaveItems(list), false, "/out");
    request.Target = &target;
    // Any question the save asks is answered by the scripted prompter and recorded.
    test::TScriptedPrompter prompter(volume.Scope.Session.Prompter);
    const output::TSaveReport report = test::RunSave(volume.Drive, request, dialog);

    // TAIL is written with the 1024 bytes the chain gives, not filled up to 1536.
    EXPECT_EQ(target.Files.at("/out/TAIL.BIN"), std::vector<std::byte>(1024, std::byte{'t'}))
        << "not padded to its claimed size";
    EXPECT_EQ(target.Files.at("/out/SOUND.BIN"), std::vector<std::byte>(100, std::byte{'s'}));
    EXPECT_EQ(target.Files.count("/out/OUTSIDE.BIN"), 0u) << "no file of zeros is made";
    // Only SOUND counts as saved: TAIL is written but reported as partial, and OUTSIDE is not
    // written at all.
    EXPECT_EQ(report.FilesSaved, 1u);
    std::map<std::string, std::string> failures;
    for (const output::TSaveFailure& failure : report.Failures) {
        failures[failure.Path] = failure.Reason;
    }
    EXPECT_EQ(failures,
              (std::map<std::string, std::string>{
                  {"/out/TAIL.BIN", "partial: the volume holds 1024 of its 1536 bytes"},
                  {"/out/OUTSIDE.BIN", "its first cluster lies outside the volume; nothing was "
                                       "saved"}}));
}

/// A floppy whose one deleted file is a bitmap of clusters bitmap bytes at cluster 40 (a live
/// file keeps the FAT in use), saved from "Deleted" with both reports into a fake folder.
class DeletedBitmap : public ::testing::Test {
protected:
    static constexpr uint32_t FirstCluster = 40;

    // Fills clusters × 512 bytes of pattern, puts a bitmap header on it and writes it at cluster
    // 40 with no chain; the only chain belongs to the live file at cluster 30.
    void Make(uint32_t clusters) {
        using test::TFatImageBuilder;
        TFatImageBuilder image{test::TFatLayout{}};
        Bitmap = test::PatternBytes(size_t{clusters} * 512, 9);
        // The size goes into header bytes 2–4 low byte first, with the fourth byte left 0. For
        // example, 16 clusters give 8192 = 0x2000, written as 0x00 0x20 0x00.
        const uint32_t size = clusters * 512;
        // "BM", the file's size, and where its pixels start (54).
        const uint8_t header[] = {'B',
                                  'M',
                                  static_cast<uint8_t>(size),
                                  static_cast<uint8_t>(size >> 8),
                                  static_cast<uint8_t>(size >> 16),
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  54,
                                  0,
                                  0,
                                  0};
        for (size_t i = 0; i < sizeof header; ++i) {
            Bitmap[i] = static_cast<std::byte>(header[i]);
        }
        image.WriteBytes(image.ClusterOffset(FirstCluster), Bitmap);
        image.Chain({30});
        // Marked deleted by 0xE5 in its first byte, so it lists as _HOTO.BMP.
        auto deleted = TFatImageBuilder::ShortEntry("PHOTO   BMP", 0x20, FirstCluster, size);
        deleted[0] = std::byte{0xE5};
        image.WriteEntries(
            image.RootSlot(0),
            std::vector<TFatImageBuilder::TEntry>{
                TFatImageBuilder::ShortEntry("LIVE    DAT", 0x20, 30, 512), deleted});
        // The bitmap's byte offset in the image, used to count reads and to pick its sectors.
        Start = image.ClusterOffset(FirstCluster);
        Volume = std::make_unique<test::TBuiltVolume>(image.Take());
        ASSERT_TRUE(Volume->Opened);
        // The Deleted list must hold the bitmap alone; the live file is not in it.
        Volume->Deleted().FillList(List, true);
        ASSERT_EQ(List.Items.size(), 1u);
        List.Items[0].Selected = true;
    }
    [[nodiscard]] const fat::TFATFile& Photo() const {
        return static_cast<const fat::TFATFile&>(*List.Items[0].Data);
    }
    output::TSaveReport Save() {
        models::TStatusDialog dialog;
        output::TSaveRequest request =
            test::SaveRequestFor(Volume->Drive, output::SelectedSaveItems(List), true, "/out");
        // Both reports are asked for, so the hash and the grade are worked out as part of the
        // save.
        request.WriteReport = true;
        request.Target = &Target;
        return test::RunSave(Volume->Drive, request, dialog);
    }
    [[nodiscard]] std::string Text(const std::string& path) const {
        // at() throws, failing the test, when the path was not saved.
        const std::vector<std::byte>& bytes = Target.Files.at(path);
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    std::vector<std::byte> Bitmap;
    uint64_t Start = 0;
    std::unique_ptr<test::TBuiltVolume> Volume;
    devices::TListView List;
    test::TFakeTargetFolder Target{"/out"};
};

TEST_F(DeletedBitmap, WithAReportItIsReadOnceForItsBytesItsHashAndItsGrade) {
    Make(16);
    // Forgets earlier reads, so only the save's reads are counted.
    Volume->Source->ClearTransfers();
    const output::TSaveReport report = Save();
    ASSERT_EQ(report.Files.size(), 1u);
    EXPECT_EQ(report.Files[0].Grade, "verified");
    uint64_t read = 0;
    for (const auto& transfer : Volume->Source->Transfers()) {
        // Counts the bytes of each read that fall inside the bitmap's 8192 bytes at Start. Copy,
        // hash and grade together may read at most 8192 plus one sector.
        const uint64_t from = std::max(transfer.Offset, Start);
        const uint64_t to = std::min(transfer.Offset + transfer.Bytes, Start + Bitmap.size());
        read += to > from ? to - from : 0;
    }
    EXPECT_LE(read, Bitmap.size() + 512) << "the grade checks the bytes that were saved";
}

TEST_F(DeletedBitmap, WithAnIgnoredSectorItIsPartialAndItsReportNamesTheZeros) {
    // Its third sector cannot be read: the read error is ignored, so the file is saved whole,
    // with zeros there. Its header still checks out over those bytes.
    Make(4);
    // The file's sector 2, its bytes 1024 to 1535 of 2048, fails every read.
    Volume->Source->FailSector(Start / 512 + 2);
    // paIgnore answers the read error, so the save goes on with zeros in that place.
    test::TScriptedPrompter prompter(Volume->Scope.Session.Prompter, TPromptAnswer::paIgnore);
    EXPECT_EQ(Volume->Drive.GradeOf(Photo(), 0), fat::TGrade::Partial)
        << "zeros for an unreadable sector are no evidence of the file's bytes";

    const output::TSaveReport report = Save();
    std::vector<std::byte> expected = Bitmap;
    // The expected file is the bitmap with its third sector zeroed.
    std::fill_n(expected.begin() + 1024, 512, std::byte{0});
    EXPECT_EQ(Target.Files.at("/out/_HOTO.BMP"), expected);
    EXPECT_EQ(report.FilesSaved, 1u);
    EXPECT_EQ(report.FilesWithUnreadable, 1u);
    ASSERT_EQ(report.Files.size(), 1u);
    EXPECT_EQ(report.Files[0].Grade, "partial");
    // Filled gives the zeroed run as offset 1024 and length 512; the CSV writes it with an
    // inclusive end, 1024-1535.
    EXPECT_EQ(report.Files[0].Filled, (std::vector<fat::TFileRange>{{1024, 512}}));
    EXPECT_NE(Text("/out/report.csv").find(",1024-1535\n"), std::string::npos)
        << Text("/out/report.csv");
    const std::string xml = Text("/out/report.xml");
    // The XML splits the file into runs: bytes 0–1023 read at Start, 512 bytes of fill, and
    // 1536–2047 read at Start + 1536.
    for (const std::string& run :
         {"<byte_run offset='0' img_offset='" + std::to_string(Start) + "' len='1024'/>",
          std::string("<byte_run offset='1024' fill='0' len='512'/>"),
          "<byte_run offset='1536' img_offset='" + std::to_string(Start + 1536) +
              "' len='512'/>"}) {
        EXPECT_NE(xml.find(run), std::string::npos) << run << "\n" << xml;
    }
}

TEST(SavingTimes, SavedFilesAndFoldersKeepTheTimesOfTheirEntries) {
    // The tools and the save read FAT times in one zone: the host's times come back.
    const TTimeZone zone("UTC");
    test::TTempDir dir;
    const std::string image = dir.File("vol.img");
    const std::string docs = test::Quote(dir.File("docs"));
    const std::string old = test::Quote(dir.File("docs/OLD.TXT"));
    const std::string dated = test::Quote(dir.File("dated.txt"));
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 16 " + test::Quote(image) + " 20480 >/dev/null"));
    fs::create_directory(dir.File("docs"));
    std::ofstream(dir.File("docs/OLD.TXT")) << Text(10, 5);
    std::ofstream(dir.File("dated.txt")) << Text(10, 6);
    // Every second given is even, so the two-second FAT time keeps each host time exactly.
    ASSERT_TRUE(test::Run("touch -d '2001-02-03 04:05:06' " + old + " && touch -d " +
                          "'1999-12-31 23:59:58' " + docs + " && touch -d '2003-04-05 06:07:08' " +
                          dated));
    // -m keeps the host's modified times (and gives each entry that day as its access date).
    const std::string mcopy =
        "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 mcopy -m -i " + test::Quote(image) + " ";
    // -s copies the folder docs, with its contents, as DOCS.
    ASSERT_TRUE(test::Run(mcopy + "-s " + docs + " ::DOCS"));
    ASSERT_TRUE(test::Run(mcopy + dated + " ::DATED.TXT"));

    test::TSessionScope scope;
    scope.AttachFile(image);
    models::TStatusDialog detect;
    ASSERT_TRUE(scope.Session.DetectAll(detect));
    ASSERT_GE(scope.Session.DriveList.Count(), 1);
    auto& drive = static_cast<fat::TFATdrive&>(*scope.Session.DriveList.Items(0));
    bool deletedMode = false;
    const std::vector<devices::TCustomItem*> root = {
        fat::FindItemByPath(drive, "Root", deletedMode)};
    const std::string out = dir.File("out");
    fs::create_directory(out);
    models::TStatusDialog dialog;
    // Two files, DATED.TXT and DOCS/OLD.TXT; the folder is not counted.
    ASSERT_EQ(
        test::RunSave(drive, test::SaveRequestFor(drive, root, false, out), dialog).FilesSaved, 2u);

    struct TCase {
        std::string Saved;
        std::string Host;
        int64_t Accessed; // the access date at midnight
    };
    // The modified time must equal the host's, and the access time is midnight UTC of the access
    // date mcopy -m wrote.
    for (const TCase& c : {TCase{"Root/DATED.TXT", "dated.txt", 1049500800},
                           TCase{"Root/DOCS/OLD.TXT", "docs/OLD.TXT", 981158400},
                           TCase{"Root/DOCS", "docs", 946598400}}) {
        struct stat saved {};
        struct stat host {};
        ASSERT_EQ(::lstat((out + "/" + c.Saved).c_str(), &saved), 0) << c.Saved;
        ASSERT_EQ(::lstat(dir.File(c.Host).c_str(), &host), 0) << c.Host;
        EXPECT_EQ(saved.st_mtime, host.st_mtime) << c.Saved;
        EXPECT_EQ(saved.st_atime, c.Accessed) << c.Saved;
    }
}

TEST(SavingTimes, OnlyARealDateIsGivenAndAFolderGetsItsTimeAfterItsFiles) {
    const TTimeZone zone("UTC");
    using test::TFatImageBuilder;
    const uint16_t noon = DosTime(12, 0, 0);
    // Builds an entry with the modified time noon of date and size 0 for a folder or 10 for a
    // file, then writes accessDate, low byte first, into bytes 18–19, the access-date field.
    const auto entry = [&](std::string_view name11, uint8_t attributes, uint32_t cluster,
                           uint16_t date, uint16_t accessDate) {
        auto e = TFatImageBuilder::ShortEntry(name11, attributes, cluster,
                                              attributes == 0x10 ? 0 : 10, noon, date);
        e[18] = static_cast<std::byte>(accessDate & 0xFF);
        e[19] = static_cast<std::byte>(accessDate >> 8);
        return e;
    };
    TFatImageBuilder image{test::TFatLayout{}};
    image.WriteEntries(image.RootSlot(0),
                       std::vector<TFatImageBuilder::TEntry>{
                           entry("DATED   BIN", 0x20, 2, DosDate(2010, 6, 15), DosDate(2011, 1, 2)),
                           entry("NOACCESSBIN", 0x20, 3, DosDate(2010, 6, 16), 0),
                           // as a file the lost-data search finds without an entry
                           entry("NODATE  BIN", 0x20, 4, 0, 0),
                           entry("BADMONTHBIN", 0x20, 5, DosDate(2010, 13, 1), DosDate(2011, 1, 2)),
                           entry("FOLDER     ", 0x10, 6, DosDate(2009, 3, 4), 0)});
    image.WriteDotEntries(6, 0);
    image.WriteEntry(image.ClusterSlot(6, 2),
                     entry("INSIDE  BIN", 0x20, 7, DosDate(2012, 8, 9), DosDate(2012, 8, 10)));
    // Each entry's cluster gets a one-cluster chain, FOLDER's included.
    for (const uint32_t cluster : {2u, 3u, 4u, 5u, 6u, 7u}) {
        image.Chain({cluster});
    }
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    test::TFakeTargetFolder target("/out");
    // Five files: DATED, NOACCESS, NODATE, BADMONTH and INSIDE.
    EXPECT_EQ(SaveRootInto(volume.Drive, target).FilesSaved, 5u);
    // Dereferences the result, so only valid date words may be passed.
    const auto at = [](uint16_t time, uint16_t date) { return *fat::FatLocalTime(time, date); };
    using TTimes = test::TFakeTargetFolder::TTimes;
    // NOACCESS takes its modified time as its access time. NODATE (date 0) and BADMONTH (month 13)
    // get no times at all, and Root, the category, gets none. FOLDER's times are set after
    // INSIDE.BIN is written, so writing its file does not change them.
    EXPECT_EQ(
        target.TimesSet,
        (std::vector<TTimes>{
            {"/out/Root/DATED.BIN", at(noon, DosDate(2010, 6, 15)), at(0, DosDate(2011, 1, 2))},
            {"/out/Root/NOACCESS.BIN", at(noon, DosDate(2010, 6, 16)),
             at(noon, DosDate(2010, 6, 16))},
            {"/out/Root/FOLDER/INSIDE.BIN", at(noon, DosDate(2012, 8, 9)),
             at(0, DosDate(2012, 8, 10))},
            {"/out/Root/FOLDER", at(noon, DosDate(2009, 3, 4)), at(noon, DosDate(2009, 3, 4))}}))
        << "no time for the entries without a real date, nor for the category";
}

TEST(SavingOverAFile, TheOldFileStaysUntilTheNewOneIsWholeAndALinkToItKeepsItsBytes) {
    using test::TFatImageBuilder;
    TFatImageBuilder image{test::TFatLayout{}};
    // KEEP.TXT over two clusters, and a file whose long name takes all 255 bytes, with
    // two-byte characters where a temporary name beside it has to be cut.
    const std::u16string longName =
        std::u16string(201, u'n') + std::u16string(25, u'\u00E9') + u".TXT";
    // The same name in UTF-8: 201 bytes of n, then 25 two-byte é, then .TXT, which makes 201 + 50
    // + 4 = 255 bytes, the longest a component may be.
    std::string longSaved(201, 'n');
    for (int i = 0; i < 25; ++i) {
        longSaved += "\xC3\xA9";
    }
    longSaved += ".TXT";
    ASSERT_EQ(longSaved.size(), 255u);
    std::vector<TFatImageBuilder::TEntry> root{
        TFatImageBuilder::ShortEntry("KEEP    TXT", 0x20, 100, 1000)};
    // The short entry the long name belongs to; LongNameEntries puts the long-name parts before
    // it.
    const auto longEntry = TFatImageBuilder::ShortEntry("NNNNNN~1TXT", 0x20, 200, 10);
    const auto parts = TFatImageBuilder::LongNameEntries(longName, longEntry, false);
    root.insert(root.end(), parts.begin(), parts.end());
    root.push_back(longEntry);
    image.WriteEntries(image.RootSlot(0), root);
    image.Chain({100, 101});
    image.Chain({200});
    image.Fill(image.ClusterOffset(100), 1000, std::byte{'k'});
    image.Fill(image.ClusterOffset(200), 10, std::byte{'l'});
    // The sector where KEEP.TXT's second cluster starts, which is made to fail in the first case.
    const uint64_t keepSecondSector = image.ClusterOffset(101) / 512;
    // One image for all cases; each case builds its own volume from these bytes.
    const std::vector<std::byte> bytes = image.Take();

    struct TCase {
        const char* What;
        std::string Name;
        bool ReadFails;
        std::string Saved;
    };
    const std::string old = "the user's own file\n";
    // In the first case a read of KEEP.TXT fails and the old file must stay. The second replaces
    // it whole. The third replaces the 255-byte name, where any temporary name beside it has to be
    // shortened.
    for (const TCase& c :
         {TCase{"the source cannot be read", "KEEP.TXT", true, old},
          TCase{"saved whole", "KEEP.TXT", false, std::string(1000, 'k')},
          TCase{"a name of the full length", longSaved, false, std::string(10, 'l')}}) {
        SCOPED_TRACE(c.What);
        test::TBuiltVolume volume(bytes);
        ASSERT_TRUE(volume.Opened);
        if (c.ReadFails) {
            volume.Source->FailSector(keepSecondSector);
        }
        test::TTempDir dir;
        const std::string out = dir.File("out");
        const std::string path = out + "/" + c.Name;
        fs::create_directory(out);
        std::ofstream(dir.File("outside.txt")) << old;
        // The destination file is a hard link to outside.txt, so a save that wrote into it would
        // change outside.txt too.
        fs::create_hard_link(dir.File("outside.txt"), path);
        devices::TListView list;
        volume.Root().FillList(list, false);
        for (devices::TListItem& row : list.Items) {
            // Selects only the row whose displayed name is the case's name.
            row.Selected = devices::ReplaceDeletedChar(*row.Data) == c.Name;
        }
        // Yes to the replace question; the unreadable sector is then answered Abort.
        test::TScriptedPrompter prompter(volume.Scope.Session.Prompter);
        prompter.Script({TPromptAnswer::paYes});
        models::TStatusDialog dialog;
        const output::TSaveReport report = test::RunSave(
            volume.Drive,
            test::SaveRequestFor(volume.Drive, output::SelectedSaveItems(list), false, out),
            dialog);
        EXPECT_EQ(report.FilesSaved, c.ReadFails ? 0u : 1u);
        EXPECT_EQ(NamesIn(out), (std::set<std::string>{c.Name})) << "no temporary file is left";
        EXPECT_EQ(ReadText(path), c.Saved);
        // Two links mean the failed save left the same file in place. One link means the name now
        // points at a new file, and outside.txt kept the old one.
        EXPECT_EQ(fs::hard_link_count(path), c.ReadFails ? 2u : 1u)
            << "a failed save leaves the old file itself, not a copy";
        EXPECT_EQ(ReadText(dir.File("outside.txt")), old) << "never written through the link";
    }
}

TEST(SavingNames, AFileAndAFolderWhoseSavedNamesMatchAreBothSaved) {
    using test::TFatImageBuilder;
    TFatImageBuilder image{test::TFatLayout{}};
    std::vector<TFatImageBuilder::TEntry> root;
    // A file and a folder, both with the long name "..", which SafeComponent turns into "_.." for
    // each, so their saved names collide.
    for (const auto& entry : {TFatImageBuilder::ShortEntry("DOTFILE    ", 0x20, 2, 10),
                              TFatImageBuilder::ShortEntry("DOTDIR     ", 0x10, 3, 0)}) {
        const auto lfn = TFatImageBuilder::LongNameEntries(u"..", entry, false);
        root.insert(root.end(), lfn.begin(), lfn.end());
        root.push_back(entry);
    }
    image.WriteEntries(image.RootSlot(0), root);
    image.Chain({2});
    image.Chain({3});
    // Cluster 4 holds INSIDE.TXT, in the folder.
    image.Chain({4});
    image.WriteBytes(image.ClusterOffset(2), test::PatternBytes(10, 1));
    image.WriteDotEntries(3, 0);
    image.WriteEntry(image.ClusterSlot(3, 2),
                     TFatImageBuilder::ShortEntry("INSIDE  TXT", 0x20, 4, 5));
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);

    // Both orders, so the outcome cannot depend on which of the two is saved first.
    for (const bool folderFirst : {true, false}) {
        test::TTempDir out;
        devices::TListView list;
        volume.Root().FillList(list, false);
        ASSERT_EQ(list.Items.size(), 2u);
        // Swaps the rows so the folder comes first in one pass and the file in the other.
        if (list.Items[0].Data->IsDirectory() != folderFirst) {
            std::swap(list.Items[0], list.Items[1]);
        }
        const output::TSaveReport report = SaveEveryRow(volume, list, out.Path());
        EXPECT_EQ(report.FilesSaved, 2u) << "folder first: " << folderFirst;
        int files = 0;
        int folders = 0;
        // Counts entries instead of naming them, since which one gets a number depends on the
        // order.
        for (const auto& entry : fs::directory_iterator(out.Path())) {
            if (entry.is_directory()) {
                ++folders;
                EXPECT_TRUE(fs::is_regular_file(entry.path() / "INSIDE.TXT"));
            } else {
                ++files;
                EXPECT_EQ(fs::file_size(entry.path()), 10u);
            }
        }
        EXPECT_EQ(files, 1) << "folder first: " << folderFirst;
        EXPECT_EQ(folders, 1) << "folder first: " << folderFirst;
    }
}

TEST(SavingNames, FilesAndAFolderOfOneNameOfTheFullLengthAreAllSavedNumbered) {
    // Names of 255 bytes leave no room for " (2)": the base must give way to the number.
    using test::TFatImageBuilder;
    TFatImageBuilder image{test::TFatLayout{}};
    // 251 bytes of n plus .TXT make 255, the full length.
    const std::u16string longName = std::u16string(251, u'n') + u".TXT";
    std::vector<TFatImageBuilder::TEntry> root;
    const char* shortNames[] = {"NNNNNN~1TXT", "NNNNNN~2TXT", "NNNNNN~3TXT", "NNNNNN~4TXT"};
    for (int i = 0; i < 4; ++i) {
        // Entry 2 is a folder; the other three are 7-byte files. Each gets a one-cluster chain.
        const bool folder = i == 2;
        const auto entry = TFatImageBuilder::ShortEntry(
            shortNames[i], folder ? 0x10 : 0x20, static_cast<uint32_t>(2 + i), folder ? 0 : 7);
        const auto lfn = TFatImageBuilder::LongNameEntries(longName, entry, false);
        root.insert(root.end(), lfn.begin(), lfn.end());
        root.push_back(entry);
        image.Chain({static_cast<uint32_t>(2 + i)});
    }
    image.WriteEntries(image.RootSlot(0), root);
    // The folder's cluster 4 gets its dot entries and nothing else.
    image.WriteDotEntries(4, 0);
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);

    test::TTempDir out;
    devices::TListView list;
    volume.Root().FillList(list, false);
    ASSERT_EQ(list.Items.size(), 4u);
    // The files first, so that the folder is the one to take a number.
    std::stable_partition(list.Items.begin(), list.Items.end(),
                          [](const devices::TListItem& row) { return !row.Data->IsDirectory(); });
    // The files keep their relative order: the first saves under the plain name and the other two
    // as (2) and (3), which leaves (4) to the folder.
    const output::TSaveReport report = SaveEveryRow(volume, list, out.Path());
    // Three files; the folder is not counted.
    EXPECT_EQ(report.FilesSaved, 3u);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(out.Path())) {
        names.insert(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
    }
    const std::string base(251, 'n');
    // The base gives up 4 bytes for " (2)", so 247 + 4 + 4 = 255.
    EXPECT_EQ(names, (std::set<std::string>{base + ".TXT", base.substr(0, 247) + " (2).TXT",
                                            base.substr(0, 247) + " (3).TXT",
                                            base.substr(0, 247) + " (4).TXT/"}));

    // A 255-byte name with no dot becomes 250 bytes plus " (12)", 5 bytes, making 255.
    EXPECT_EQ(output::NumberedName(std::string(255, 'x'), 12), std::string(250, 'x') + " (12)");
    const std::string longExtension = "a." + std::string(200, 'e');
    // longExtension is 202 bytes, so substr(0, 251) is all of it. The expected name is the whole
    // of it with " (2)" after, not a number put before the long extension.
    EXPECT_EQ(output::NumberedName(longExtension, 2), longExtension.substr(0, 251) + " (2)")
        << "an extension too long to keep gives way like a base";
}

TEST(SafeComponent, MakesEveryNameOneHarmlessPathComponent) {
    struct TCase {
        std::string Name;
        std::string Safe;
    };
    // Slashes, backslashes, the characters Windows forbids, NUL and tab each become _. "." and
    // ".." get a leading _, and the empty name becomes _. Non-ASCII UTF-8 and a name that is
    // already safe pass unchanged. The NUL case passes length 5, without which the string would
    // stop at the NUL.
    const TCase cases[] = {
        {"README.TXT", "README.TXT"},
        {"", "_"},
        {".", "_."},
        {"..", "_.."},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {std::string("nul\0x", 5), "nul_x"},
        {"tab\there", "tab_here"},
        {"报告.txt", "报告.txt"},
        {"_EADME.TXT", "_EADME.TXT"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(output::SafeComponent(c.Name), c.Safe) << c.Name;
    }
    // 305 bytes cut to 255, with .jpeg kept at the end.
    const std::string longName = std::string(300, 'x') + ".jpeg";
    const std::string safe = output::SafeComponent(longName);
    EXPECT_EQ(safe.size(), 255u);
    EXPECT_EQ(safe.substr(safe.size() - 5), ".jpeg") << "the extension is kept";
    // 300 bytes of a, 18 bytes of three-byte characters and .doc; only the length bound is
    // checked.
    const std::string chinese =
        output::SafeComponent(std::string(100 * 3, 'a') + "报告报告报告.doc");
    EXPECT_LE(chinese.size(), 255u);
    // The number goes before the extension, or at the end when there is none.
    EXPECT_EQ(output::NumberedName("_EADME.TXT", 2), "_EADME (2).TXT");
    EXPECT_EQ(output::NumberedName("NOEXT", 3), "NOEXT (3)");
}

} // namespace
} // namespace tw
