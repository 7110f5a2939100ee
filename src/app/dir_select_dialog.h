#pragma once

#include "output/saving.h"
#include "platform/prompter.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace tw::app {

/// The destination of a save: a folder of this machine picked in a folder tree (or typed
/// into the path box above it), and the FAT choice through which the files are read.
/// Created once; the folder picked stays picked for the next save.
class TDirSelectDialogWindow final : public QDialog {
    Q_OBJECT
public:
    explicit TDirSelectDialogWindow(QWidget* parent = nullptr);

    /// The path box: the chosen folder's path with the folders above it; editable.
    QComboBox* ShellComboBox1;
    QTreeView* ShellTreeView1;
    /// The chosen folder's path with "/" appended.
    QLabel* Label2;
    QComboBox* ComboBoxFAT;
    /// Write a report of the saved files (report.csv, report.xml) into the folder.
    QCheckBox* CheckBoxReport;
    QPushButton* Button1;
    QPushButton* Button2;

    /// The FAT choices to offer ("no FAT (consecutive)", then "FAT 1" … "FAT n").
    std::vector<std::string> FATChoices;
    /// In: the preselected entry. Out: the chosen entry (-1 keeps the drive's FATInUse).
    int SelectedFAT = 0;
    /// Out: the chosen folder.
    std::string Directory;
    /// Out: write report.csv and report.xml (DFXML) of the saved files into the folder.
    bool WriteReport = false;

    /// Fills ComboBoxFAT with FATChoices, SelectedFAT preselected, and shows the dialog
    /// modally. OK: SelectedFAT := the chosen entry (-1 only when FATChoices is empty),
    /// Directory := the chosen folder's path, WriteReport := the report box, true. Cancel, Escape,
    /// close box: false, the fields unchanged.
    bool Execute();
    /// Asks where request's items (and DeletedMode) go: offers the FAT choices of saving them
    /// with their preselection and runs Execute. OK fills the request's FAT choice, folder
    /// and report flag and answers true; a cancel leaves the request and answers false.
    bool AskDestination(const fat::TFATdrive& drive, output::TSaveRequest& request);
    /// Makes path (an existing folder) the chosen one; false when it is not a folder.
    bool SelectDirectory(const QString& path);
    /// The chosen folder's path (no "/" appended, except for the root "/").
    [[nodiscard]] QString ChosenPath() const { return m_Path; }

    /// Asks whether a typed folder that does not exist is to be made; null: nobody can
    /// answer, and it is not made.
    platform::TPrompter* Prompter = nullptr;
    /// The image file or block device being read: a folder is never made on it.
    std::string SourcePath;

    /// OK takes the typed path: a missing folder is made once the user agrees, and the
    /// dialog stays open when it is not.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPath(const QString& path);
    /// Moves to the typed folder; a missing one is made when ask and the user agree.
    /// False when the typed path cannot be the destination.
    bool PathTyped(bool ask);
    /// The typed path made absolute against the chosen folder.
    [[nodiscard]] QString TypedPath() const;
    void ShowTypedPath();
    bool MakeFolder(const QString& path);
    void Tell(const std::string& text);

    QFileSystemModel* m_Model;
    QString m_Path;
};

} // namespace tw::app
