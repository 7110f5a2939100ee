// A mounted drive's report: its categories saved into a destination that keeps nothing but
// the names it was given and the report itself.
#include "mount/mount_report.h"

#include "fat/fat_drive.h"
#include "fat/session.h"
#include "models/operation.h"
#include "models/status_dialog.h"
#include "output/recovery_report.h"
#include "output/saving.h"
#include "output/target_folder.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>

namespace tw::mount {

namespace {

/// A destination in memory that keeps which folders and files a save made, and the text of
/// one file (the report), but no file's bytes. Nothing of it touches a disk.
class TUnwrittenFolder final : public output::TTargetFolder {
public:
    // The root is held both with and without a trailing slash, so Kind answers pkDirectory for
    // either spelling; for root "/0", both "/0" and "/0/" are made.
    TUnwrittenFolder(const std::string& root, std::string kept) : m_Kept(std::move(kept)) {
        m_Folders.insert(root);
        m_Folders.insert(root + "/");
    }

    // Folders are checked first. A path is a file only after its TUnwrittenFile committed, and
    // anything else is pkNone.
    [[nodiscard]] platform::TPathKind Kind(const std::string& path) override {
        return m_Folders.count(path) != 0 ? platform::TPathKind::pkDirectory
               : m_Files.count(path) != 0 ? platform::TPathKind::pkFile
                                          : platform::TPathKind::pkNone;
    }
    // False only for a folder already made, which is why LastError has one fixed text.
    bool CreateFolder(const std::string& path) override { return m_Folders.insert(path).second; }
    [[nodiscard]] std::string LastError() const override { return "file exists"; }
    [[nodiscard]] std::string WriteProblem(const std::string&) override { return {}; }
    [[nodiscard]] std::unique_ptr<output::TTargetFile>
    CreateFile(const std::string& path) override {
        return std::make_unique<TUnwrittenFile>(*this, path);
    }
    bool SetTimes(const std::string&, int64_t, int64_t) override { return true; }
    /// Linux's PATH_MAX, as the machine's own file systems answer.
    [[nodiscard]] size_t MaxPathBytes() override { return 4096; }
    // UINT64_MAX, so any amount of space the save asks about is there.
    [[nodiscard]] uint64_t FreeBytes(const std::string&) override { return UINT64_MAX; }
    [[nodiscard]] bool IsNetwork(const std::string&) override { return false; }
    [[nodiscard]] std::string RootOf(const std::string& path) override { return path; }
    [[nodiscard]] std::string OnSource(const std::string&, const std::string&) override {
        return {};
    }

    /// The text written to the kept path.
    [[nodiscard]] const std::string& Text() const { return m_Text; }

private:
    // The save's handle on one file: its bytes are dropped unless it is the kept path, whose bytes
    // are appended to the folder's m_Text.
    class TUnwrittenFile final : public output::TTargetFile {
    public:
        TUnwrittenFile(TUnwrittenFolder& folder, std::string path)
            : m_Folder(folder), m_Path(std::move(path)) {}
        // Returns true whether or not the bytes were kept, so every write looks complete to the
        // save.
        bool Write(std::span<const std::byte> bytes) override {
            if (m_Path == m_Folder.m_Kept) {
                m_Folder.m_Text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            }
            return true;
        }
        // Only a committed file becomes visible to Kind. An abandoned one leaves no trace, though
        // any report bytes it wrote stay in m_Text.
        bool Commit() override {
            m_Folder.m_Files.insert(m_Path);
            return true;
        }
        void Abandon() override {}
        [[nodiscard]] std::string Error() const override { return {}; }

    private:
        TUnwrittenFolder& m_Folder;
        std::string m_Path;
    };

    // The single path (the report's) whose written bytes are kept.
    std::string m_Kept;
    std::string m_Text;
    std::set<std::string> m_Folders;
    // Files committed so far, the only paths Kind calls pkFile.
    std::set<std::string> m_Files;
};

} // namespace

// Saves each category in turn into one shared target and gathers every save's recorded files. It
// then writes the CSV of all of them into the target and returns the captured text.
std::string CsvReport(fat::TFATdrive& drive, const std::string& folder,
                      const std::vector<std::string>& categories) {
    const std::string reportPath = folder + "/report.csv";
    // One target for all categories, so folders and files made by one category's save are there
    // when the next one asks.
    TUnwrittenFolder target(folder, reportPath);
    std::vector<output::TSavedFile> files;
    for (const std::string& category : categories) {
        bool deletedMode = false;
        // FindItemByPath also sets deletedMode. A category the drive lacks is skipped and adds no
        // rows.
        devices::TCustomItem* item = fat::FindItemByPath(drive, category, deletedMode);
        if (item == nullptr) {
            continue;
        }
        output::TSaveRequest request;
        request.Items = {item};
        request.DeletedMode = deletedMode;
        // The FAT choice the save preselects for these items in this mode.
        request.FATChoice = output::SaveFATChoices(drive, request.Items, deletedMode).Preselected;
        request.Folder = folder;
        // Makes report.Files list what was saved, which becomes the CSV's rows.
        request.RecordFiles = true;
        request.Target = &target;
        models::TStatusDialog dialog;
        models::TOperation save(drive.Context(), dialog);
        output::TSaveReport report = output::SaveItems(drive, request, save);
        files.insert(files.end(), std::make_move_iterator(report.Files.begin()),
                     std::make_move_iterator(report.Files.end()));
    }
    std::string error;
    (void)output::WriteCsvReport(target, reportPath, files, error);
    return target.Text();
}

} // namespace tw::mount
