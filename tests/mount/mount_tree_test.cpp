// The mounted tree against a save of the same categories: names, folders, sizes, bytes and
// times agree path for path, on hostile volumes too, and what a save could not read fails
// with EIO alone.
#include "fat/volume_fixture.h"
#include "models/operation.h"
#include "models/status_dialog.h"
#include "mount/mount_tree.h"
#include "mount/mounted_files.h"
#include "support/core_requests.h"
#include "support/fake_target_folder.h"
#include "support/fat_image_builder.h"
#include "support/hex_image.h"
#include "support/image_tools.h"

#include <cerrno>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>

namespace tw {
namespace {

using test::TFatImageBuilder;

const char* const Categories[] = {"Deleted", "Lost", "Root"};
/// The time of what has no date of its own: no entry of the images has it.
constexpr int64_t MountTime = 1234567890;

constexpr uint16_t DosDate(unsigned year, unsigned month, unsigned day) {
    return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
constexpr uint16_t DosTime(unsigned hour, unsigned minute, unsigned second) {
    return static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}

TFatImageBuilder::TEntry Entry(std::string name11, uint8_t attributes, uint32_t cluster,
                               uint32_t size, bool deleted, uint16_t date) {
    if (deleted) {
        name11[0] = '\xE5';
    }
    return TFatImageBuilder::ShortEntry(name11, attributes, cluster, size, DosTime(10, 20, 30),
                                        date);
}

/// A floppy whose deleted files repeat names (two "_EADME.TXT", a folder and a file that
/// both show as "_OCS"), one of which starts outside the volume; a live file whose chain
/// ends before its size, one without a date, and one whose clusters lie past the end of the
/// image, which is cut short.
std::vector<std::byte> RepeatedNamesAndShortFiles() {
    TFatImageBuilder image{test::TFatLayout{}};
    image.WriteEntries(image.RootSlot(0),
                       std::vector<TFatImageBuilder::TEntry>{
                           Entry("XEADME  TXT", 0x20, 10, 700, true, DosDate(2001, 2, 3)),
                           Entry("XEADME  TXT", 0x20, 12, 10, true, DosDate(2002, 3, 4)),
                           Entry("XOCS       ", 0x10, 14, 0, true, DosDate(2003, 4, 5)),
                           Entry("XOCS       ", 0x20, 16, 30, true, DosDate(2004, 5, 6)),
                           Entry("XUTSIDE BIN", 0x20, 5000, 100, true, DosDate(2005, 6, 7)),
                           Entry("SHORT   BIN", 0x20, 20, 2000, false, DosDate(2006, 7, 8)),
                           Entry("NODATE  TXT", 0x20, 22, 5, false, 0),
                           Entry("FAR     BIN", 0x20, 2000, 600, false, DosDate(2007, 8, 9))});
    image.WriteDotEntries(14, 0);
    image.WriteEntry(image.ClusterSlot(14, 2),
                     Entry("XNSIDE  TXT", 0x20, 15, 20, true, DosDate(2008, 9, 10)));
    image.Chain({20, 21});
    image.Chain({22});
    image.Chain({2000, 2001});
    for (const uint32_t cluster : {10u, 11u, 12u, 15u, 16u, 20u, 21u, 22u}) {
        image.WriteBytes(image.ClusterOffset(cluster),
                         test::PatternBytes(512, static_cast<uint8_t>(cluster)));
    }
    std::vector<std::byte> bytes = image.Take();
    bytes.resize(1600 * 512); // cluster 2000 lies at sector 2031
    return bytes;
}

std::vector<std::byte> HostileCase(const std::string& name, platform::TAttachAs& as) {
    std::ifstream in(std::string(TW_HOSTILE_CASES) + "/" + name + ".hex");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    test::THexImage image;
    std::string error;
    EXPECT_TRUE(test::ParseHexImage(text, image, error)) << name << ": " << error;
    as = image.Attach == "disk" ? platform::TAttachAs::aaDisk : platform::TAttachAs::aaVolume;
    return image.Bytes;
}

struct TMountCase {
    std::string Name;
    /// The image, and how it is attached.
    std::function<std::vector<std::byte>(platform::TAttachAs&)> Make;
};

void PrintTo(const TMountCase& c, std::ostream* out) {
    *out << c.Name;
}

std::vector<TMountCase> Cases() {
    std::vector<TMountCase> cases = {{"RepeatedNamesAndShortFiles", [](platform::TAttachAs& as) {
                                          as = platform::TAttachAs::aaVolume;
                                          return RepeatedNamesAndShortFiles();
                                      }}};
    // Names that try to leave the folder, folders that name each other or one cluster many
    // times, cyclic chains, a FAT32 entry without its high word, a volume past its image.
    for (const char* name :
         {"hostile_names", "shared_folders", "folder_loops", "cyclic_file_chain",
          "cyclic_directory_chain", "fat32_deleted_high_word_lost", "total_sectors_past_end"}) {
        cases.push_back({name, [name](platform::TAttachAs& as) { return HostileCase(name, as); }});
    }
    return cases;
}

/// A whole file read through the mount as the kernel reads it, in pieces; the error of the
/// first read that fails (a negative errno), else 0.
int64_t ReadWhole(mount::TMountedFiles& files, const std::string& path,
                  std::vector<std::byte>& bytes) {
    uint64_t handle = 0;
    bool made = false;
    if (const int error = files.Open(path, handle, made); error != 0) {
        return -error;
    }
    std::vector<std::byte> piece(128 * 1024);
    int64_t result = 0;
    for (;;) {
        const int64_t got = files.Read(handle, bytes.size(), piece);
        if (got <= 0) {
            result = got;
            break;
        }
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + got);
    }
    files.Close(handle);
    return result;
}

class MountTree : public ::testing::TestWithParam<TMountCase> {};

INSTANTIATE_TEST_SUITE_P(Volumes, MountTree, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.Name; });

TEST_P(MountTree, ShowsEveryCategoryAsASaveOfItMakesIt) {
    test::TTempDir dir;
    const std::string image = dir.File("image.bin");
    platform::TAttachAs as = platform::TAttachAs::aaAuto;
    test::WriteWholeFile(image, GetParam().Make(as));
    // Apart, as the two commands run apart.
    test::TImageVolumes saving(image, as);
    test::TImageVolumes mounting(image, as);
    ASSERT_EQ(saving.Drives.Count(), mounting.Drives.Count());
    ASSERT_GT(saving.Drives.Count(), 0);
    mount::TMountTree tree(MountTime);
    mount::TMountedFiles files(tree, {});
    models::TStatusDialog dialog;

    for (int i = 0; i < saving.Drives.Count(); ++i) {
        fat::TFATdrive& saved = saving.Drive(i);
        fat::TFATdrive& shown = mounting.Drive(i);
        if (!saved.RootDir) {
            continue;
        }
        SCOPED_TRACE("drive " + std::to_string(i));
        const std::string index = "/" + std::to_string(i);
        test::TFakeTargetFolder target("/out" + index);
        std::set<std::string> unread;
        {
            models::TOperation operation(saved.Context(), dialog);
            (void)saved.PrepareDeletedFolders(operation);
        }
        for (const char* category : Categories) {
            bool deletedMode = false;
            devices::TCustomItem* item = fat::FindItemByPath(saved, category, deletedMode);
            ASSERT_NE(item, nullptr) << category;
            output::TSaveRequest request =
                test::SaveRequestFor(saved, {item}, deletedMode, "/out" + index);
            request.Target = &target;
            for (const output::TSaveFailure& failure :
                 test::RunSave(saved, request, dialog).Failures) {
                if (failure.Reason == "the source could not be read") {
                    unread.insert(failure.Path);
                }
            }
        }
        std::map<std::string, test::TFakeTargetFolder::TTimes> times;
        for (const auto& set : target.TimesSet) {
            times[set.Path] = set; // a folder's last times are the ones it keeps
        }

        {
            models::TOperation operation(shown.Context(), dialog);
            (void)shown.PrepareDeletedFolders(operation);
        }
        mount::TMountNode& folder = tree.AddDrive(i, shown, false);
        for (const char* category : Categories) {
            tree.AddCategory(folder, shown, category);
        }

        std::set<std::string> seenFolders = {"/out" + index};
        std::set<std::string> seenFiles;
        std::function<void(const mount::TMountNode&)> compare = [&](const mount::TMountNode& node) {
            for (const mount::TMountNode* child : node.Children) {
                const std::string path = "/out" + child->Path;
                mount::TMountedFiles::TAttributes attributes;
                ASSERT_EQ(files.Stat(child->Path, attributes), 0) << child->Path;
                std::vector<std::byte> bytes;
                const int64_t read = child->IsFolder() ? 0 : ReadWhole(files, child->Path, bytes);
                if (!child->IsFolder()) {
                    seenFiles.insert(path);
                }
                if (unread.count(path) != 0) {
                    EXPECT_EQ(read, -EIO) << path << ": the save could not read it";
                    continue;
                }
                // Saved items keep their entries' times; the rest the time they were made.
                const auto time = times.find(path);
                const int64_t modified = time != times.end() ? time->second.Modified : MountTime;
                const int64_t accessed = time != times.end() ? time->second.Accessed : MountTime;
                EXPECT_EQ(attributes.Modified, modified) << path;
                EXPECT_EQ(attributes.Accessed, accessed) << path;
                if (child->IsFolder()) {
                    EXPECT_EQ(target.Folders.count(path), 1u) << path;
                    seenFolders.insert(path);
                    compare(*child);
                    continue;
                }
                const auto savedFile = target.Files.find(path);
                ASSERT_NE(savedFile, target.Files.end()) << path << " is not saved";
                EXPECT_EQ(read, 0) << path;
                EXPECT_EQ(attributes.Size, savedFile->second.size()) << path;
                EXPECT_TRUE(bytes == savedFile->second) << path;
            }
        };
        compare(folder);
        EXPECT_EQ(seenFolders, target.Folders) << "every folder the save made";
        std::set<std::string> savedFiles;
        for (const auto& [path, bytes] : target.Files) {
            savedFiles.insert(path);
        }
        savedFiles.insert(unread.begin(), unread.end());
        EXPECT_EQ(seenFiles, savedFiles) << "every file the save made or could not read";
    }
}

TEST(MountTree, RepeatedNamesAreNumberedAndAFileOutsideTheVolumeIsLeftOut) {
    // What the comparison above stands on, said outright for one volume.
    test::TTempDir dir;
    const std::string image = dir.File("image.bin");
    test::WriteWholeFile(image, RepeatedNamesAndShortFiles());
    test::TImageVolumes volumes(image, platform::TAttachAs::aaVolume);
    ASSERT_EQ(volumes.Drives.Count(), 1);
    mount::TMountTree tree(MountTime);
    mount::TMountNode& folder = tree.AddDrive(0, volumes.Drive(0), true);
    for (const char* category : Categories) {
        tree.AddCategory(folder, volumes.Drive(0), category);
    }
    mount::TMountedFiles files(tree, [](const mount::TMountNode& report) {
        return "report of drive " + std::to_string(report.DriveIndex) + "\n";
    });

    std::vector<std::string> names;
    ASSERT_EQ(files.List("/0", names), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"report.csv", "Deleted", "Lost", "Root"}));
    ASSERT_EQ(files.List("/0/Deleted", names), 0);
    EXPECT_EQ(names,
              (std::vector<std::string>{"_EADME.TXT", "_EADME (2).TXT", "_OCS", "_OCS (2)"}));
    EXPECT_EQ(files.List("/0/Deleted/_EADME.TXT", names), ENOTDIR);
    EXPECT_EQ(files.List("/0/Nothing", names), ENOENT);

    mount::TMountedFiles::TAttributes attributes;
    ASSERT_EQ(files.Stat("/0/Root/SHORT.BIN", attributes), 0);
    EXPECT_EQ(attributes.Size, 1024u) << "as far as its chain goes";
    ASSERT_EQ(files.Stat("/0/Deleted/_OCS", attributes), 0);
    EXPECT_TRUE(attributes.Folder);

    // The report is made when it is opened, and read to its end whatever size was told.
    ASSERT_EQ(files.Stat("/0/report.csv", attributes), 0);
    EXPECT_EQ(attributes.Size, 0u);
    std::vector<std::byte> report;
    EXPECT_EQ(ReadWhole(files, "/0/report.csv", report), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(report.data()), report.size()),
              "report of drive 0\n");
    ASSERT_EQ(files.Stat("/0/report.csv", attributes), 0);
    EXPECT_EQ(attributes.Size, report.size());

    // The extended attributes: a grade for deleted files only.
    std::vector<std::string> attributeNames;
    ASSERT_EQ(files.AttributeNames("/0/Deleted/_EADME.TXT", attributeNames), 0);
    EXPECT_EQ(attributeNames,
              (std::vector<std::string>{mount::FirstClusterAttribute, mount::GradeAttribute}));
    std::string value;
    EXPECT_EQ(files.Attribute("/0/Deleted/_EADME (2).TXT", mount::FirstClusterAttribute, value), 0);
    EXPECT_EQ(value, "12");
    EXPECT_EQ(files.Attribute("/0/Deleted/_EADME.TXT", mount::GradeAttribute, value), 0);
    EXPECT_FALSE(value.empty());
    ASSERT_EQ(files.AttributeNames("/0/Root/SHORT.BIN", attributeNames), 0);
    EXPECT_EQ(attributeNames, (std::vector<std::string>{mount::FirstClusterAttribute}));
    EXPECT_EQ(files.Attribute("/0/Root/SHORT.BIN", mount::GradeAttribute, value), ENODATA);
    EXPECT_EQ(files.Attribute("/0/Root", mount::FirstClusterAttribute, value), ENODATA);
}

} // namespace
} // namespace tw
