// Takes pictures of the main window, the drive dialog and the progress dialog on an image,
// so that the captions can be checked by eye, in the language the environment chooses (as
// the window does). Usage: tw_ui_screenshots IMAGE OUTPUT_DIR
#include "app/about_dialog.h"
#include "app/browser.h"
#include "app/contact_form.h"
#include "app/dir_select_dialog.h"
#include "app/drive_dialog.h"
#include "app/drive_info_dialog.h"
#include "app/fat_select_dialog.h"
#include "app/find_dialog.h"
#include "app/item_properties_dialog.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/options_dialog.h"
#include "app/system_info_dialog.h"
#include "app/welcome_dialog.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/session.h"
#include "platform/clock.h"
#include "platform/device_table.h"
#include "ui/item_list_model.h"
#include "ui/range_dialogs.h"
#include "ui/skins.h"
#include "ui/status_dialog_window.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <cstdio>

using namespace tw;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    app::InstallTranslations(application);
    if (argc < 3) {
        std::fprintf(stderr, "usage: tw_ui_screenshots IMAGE OUTPUT_DIR\n");
        return 2;
    }
    fat::TRecoverySession session;
    std::string error;
    if (!session.DeviceTable.AttachPath(argv[1], platform::TAttachAs::aaAuto, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    session.SectorAccess.Start();
    int status = 0;
    {
        app::TMainForm window(session, QStringList{});
        window.WelcomeShown = true;
        window.show();
        window.DeviceScanPending = false;
        window.DetectAll();
        auto save = [&](QWidget& widget, const char* name) {
            QApplication::processEvents();
            if (!widget.grab().save(out.filePath(name))) {
                std::fprintf(stderr, "cannot write %s\n", name);
                status = 1;
            }
        };
        // The drive dialog, taken while it is shown modally.
        QTimer::singleShot(300, [&] {
            // The first drive chosen, so that the disk bar marks it.
            if (auto* drives = window.DriveDlg->findChild<QListWidget*>("ListView1")) {
                drives->setCurrentRow(0);
            }
            save(*window.DriveDlg, "drive-dialog.png");
            window.DriveDlg->reject();
        });
        window.DriveDlg->Execute();
        window.OpenDrive(0, -1, true);
        window.Browser->ApplyTreeChange(window.Browser->Tree.DeletedNode);
        window.resize(1144, 712);
        save(window, "main-window.png");
        models::TStatusDialog& progress = window.StatusDialog->Model();
        progress.Prepare("Find lost data - Please wait...", "Scanning cluster 1234", "",
                         "Lost files found: 5", "Lost directories found: 2", true, true);
        // Two steps six seconds apart on a held clock: the time left and the speed show.
        platform::TManualClock clock(1000);
        platform::SetClock(&clock);
        progress.Total = 100;
        progress.StepSize = 20;
        progress.UnitBytes = 4096 * 1024;
        progress.UpdateInterval = 0;
        progress.StepProgress();
        clock.Advance(6000);
        progress.StepProgress();
        platform::SetClock(nullptr);
        progress.Show();
        save(*window.StatusDialog, "progress-dialog.png");
        progress.Hide();
        // The message after a save: the first deleted file saved into a fresh folder.
        QTemporaryDir savedInto;
        fat::TFATFile* firstFile = nullptr;
        for (size_t row = 0; row < window.Browser->List.Items.size(); ++row) {
            devices::TCustomItem* item = window.Browser->List.Items[row].Data;
            if (item && !item->IsDirectory()) {
                firstFile = dynamic_cast<fat::TFATFile*>(item);
                window.Browser->ListView1->selectionModel()->select(
                    window.Browser->ListModel->index(static_cast<int>(row), 0),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                break;
            }
        }
        QTimer::singleShot(0, [&] {
            window.DirSelectDialog->SelectDirectory(savedInto.path());
            window.DirSelectDialog->accept();
        });
        window.SaveSelected();
        if (window.SaveMessage) {
            save(*window.SaveMessage, "save-message.png");
            window.SaveMessage->hide();
        }
        // The properties of that deleted file: its grade and the picture of its clusters.
        if (firstFile) {
            app::TItemPropertiesDialog properties(&window);
            fat::TFATdrive& drive = firstFile->FatDrive();
            properties.ItemName = devices::ReplaceDeletedChar(*firstFile);
            properties.ItemCluster = firstFile->FirstCluster;
            properties.ItemSize = firstFile->Size;
            properties.ItemGrade = fat::GradeText(drive.GradeOf(*firstFile, 0));
            properties.ItemMap = drive.ClusterMapOf(*firstFile, 0);
            QTimer::singleShot(0, [&] {
                save(properties, "item-properties.png");
                properties.reject();
            });
            properties.Execute();
        }
        app::TWelcomeDialog welcome(&window);
        app::TAboutDialog about(&window);
        app::TForm3 support(session.Prompter, &window);
        for (auto [dialog, name] :
             {std::pair<QDialog*, const char*>{&welcome, "welcome-dialog.png"},
              {&about, "about-dialog.png"},
              {&support, "support-form.png"}}) {
            dialog->show();
            save(*dialog, name);
            dialog->hide();
        }
        // A find with results: the dialog keeps its hits after the search, shown again here.
        QTimer::singleShot(0, [&] {
            window.FindDialog->EditName->setText("*.txt");
            window.FindDialog->ButtonStart->click();
        });
        window.MenuFindClick();
        window.FindDialog->show();
        save(*window.FindDialog, "find-results.png");
        window.FindDialog->hide();
        // The window's other dialogs, each shown without waiting for an answer.
        window.DriveInfoDialog->Fill(*window.CurrentDevice);
        window.SectorDialog->Preset(*window.CurrentDevice);
        const std::pair<QDialog*, const char*> others[] = {
            {window.DriveInfoDialog, "drive-info-dialog.png"},
            {window.OptionsDialog, "options-dialog.png"},
            {window.SystemInfoDialog, "system-info-dialog.png"},
            {window.FindDialog, "find-dialog.png"},
            {window.DirSelectDialog, "dir-select-dialog.png"},
            {window.FATSelectDialog, "fat-select-dialog.png"},
            {window.ClusterDialog, "cluster-dialog.png"},
            {window.SectorDialog, "sector-dialog.png"},
        };
        for (const auto& [dialog, name] : others) {
            dialog->show();
            save(*dialog, name);
            dialog->hide();
        }
        // Every skin: the main window with a selected row and a disabled button, and the
        // destination dialog with its red caption.
        const QStringList skins = ui::SkinNames();
        for (int i = 0; i < skins.size(); ++i) {
            ui::ApplySkin(application, skins[i]);
            window.Browser->ListView1->selectionModel()->select(
                window.Browser->ListModel->index(0, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            const QByteArray file = QString("skin-%1.png").arg(i).toLatin1();
            save(window, file.constData());
            app::TDirSelectDialogWindow destination(&window);
            destination.show();
            const QByteArray dialogFile = QString("skin-%1-destination.png").arg(i).toLatin1();
            save(destination, dialogFile.constData());
        }
    }
    session.SectorAccess.End();
    return status;
}
