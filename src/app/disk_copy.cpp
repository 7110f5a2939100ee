/*
 * Copies a device into an image file through a rescue job, shows the job's map filling in a
 * progress dialog, then attaches the image to the session as a new device. CopyToImage runs the
 * whole path while the window's busy flag is held. It asks for the path, prepares the job with a
 * map file beside the image, runs it inside an operation, reports the end in the status bar and
 * attaches the image with the areas that stayed unread. The end text is remembered with the image
 * path so EndOfCopy can repeat it for that image. A refused or failed copy leaves both cleared,
 * while a cancelled path dialog leaves them as they were.
 */
#include "app/disk_copy.h"

#include "app/drive_source.h"
#include "app/main_window.h"
#include "app/window_status.h"
#include "devices/device.h"
#include "fat/session.h"
#include "imaging/device_maps.h"
#include "imaging/rescue_job.h"
#include "models/operation.h"
#include "platform/prompter.h"
#include "ui/core_text.h"
#include "ui/rescue_map_bar.h"
#include "ui/status_dialog_window.h"

#include <QFileDialog>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace tw::app {

namespace {

/// The caption of the copy's dialogs and messages.
QString Caption() {
    return TMainForm::tr("Copy the disk to an image");
}

/// "Copy of card.img into copy.img finished: 1.4 MB of 1.4 MB rescued; bad areas: 2 (4 KB),
/// zeros in the image", and after a cancel that the same copy goes on.
QString EndText(imaging::TRescueEnd end, const QString& source, const QString& image,
                const imaging::TRescueMap& map) {
    // Rescued counts only finished blocks, while whole is the map's full size, so a stopped copy
    // shows a smaller first figure.
    const QString rescued = SizeText(map.BytesWith(imaging::TBlockStatus::bsFinished));
    const QString whole = SizeText(map.SizeBytes());
    const uint64_t areas = map.FailedAreas();
    const QString failed = SizeText(map.FailedBytes());
    // Every end other than reCompleted is worded as stopped and gets the resume hint; CopyToImage
    // never passes reFailed here.
    if (end == imaging::TRescueEnd::reCompleted) {
        QString text = TMainForm::tr("Copy of %1 into %2 finished: %3 of %4 rescued")
                           .arg(source, image, rescued, whole);
        if (areas > 0) {
            text +=
                TMainForm::tr("; bad areas: %1 (%2), zeros in the image").arg(areas).arg(failed);
        }
        return text;
    }
    QString text = TMainForm::tr("Copy of %1 into %2 stopped: %3 of %4 rescued")
                       .arg(source, image, rescued, whole);
    if (areas > 0) {
        text += TMainForm::tr("; bad areas so far: %1 (%2)").arg(areas).arg(failed);
    }
    return text + TMainForm::tr("; copy into the same image again to resume it");
}

} // namespace

QString AskImagePath(QWidget& over) {
    return QFileDialog::getSaveFileName(&over, Caption(), QString(),
                                        TMainForm::tr("Disk images (*.img);;All files (*)"),
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}

TDiskCopy::TDiskCopy(fat::TRecoverySession& session, TWindowStatus& status, bool& busy,
                     const TImagePathAsker& askPath)
    : m_Session(session), m_Status(status), m_Busy(busy), m_AskPath(askPath) {}

void TDiskCopy::Tell(const std::string& reason) const {
    m_Session.Prompter.Ask(platform::TPrompt{Caption().toStdString(), reason,
                                             platform::TPromptIcon::piError,
                                             platform::TPromptButtons::pbOK});
}

QString TDiskCopy::EndOfCopy(const std::string& imagePath) const {
    // An empty path never matches, so a cleared m_LastImage cannot be taken for a result of some
    // path.
    return !imagePath.empty() && imagePath == m_LastImage ? m_LastEnd : QString();
}

devices::TDevice* TDiskCopy::CopyToImage(devices::TDevice& device, QWidget& over,
                                         const std::function<void(bool)>& enableWindow) {
    // A copy asked for while the window is busy, including during another copy, is refused without
    // a message.
    if (m_Busy) {
        return nullptr;
    }
    // Without an asker the path is empty and the call returns null as if the user had cancelled.
    const QString chosen = m_AskPath ? m_AskPath(over) : QString();
    if (chosen.isEmpty()) {
        return nullptr;
    }
    // Cleared only once a path is chosen, so a refused or failed copy leaves EndOfCopy empty for
    // every path.
    m_LastImage.clear();
    m_LastEnd.clear();
    const std::string imagePath = chosen.toStdString();
    const QString sourceName = SourceName(device);
    const QString imageName = QFileInfo(chosen).fileName();
    std::string error;
    QString said;
    std::vector<platform::TByteRange> unread;
    {
        // The flag stays held until this block closes, which is before the image is attached as a
        // source.
        const TMainForm::TBusyGuard busy(m_Busy);
        // The device's source without the read-ahead cache: a copy reads every sector once.
        std::unique_ptr<imaging::TRescueJob> job = imaging::TRescueJob::Prepare(
            imaging::TCopySource{&device.Source(), device.Name, device.SourcePath(), nullptr},
            imagePath, imaging::DefaultMapPath(imagePath), error);
        // Prepare writes the reason into error, which becomes the message box text.
        if (!job) {
            Tell(error);
            return nullptr;
        }
        // The progress dialog is declared after the job, so it and its bar are destroyed before
        // the map the bar points to.
        ui::TStatusDialogWindow progress(&over);
        progress.setObjectName("CopyProgress");
        // The bar is parented to the progress dialog, which deletes it.
        auto* bar = new ui::TRescueMapBar(&progress);
        bar->SetMap(&job->Map());
        progress.AddView(bar);
        imaging::TRescueOutcome outcome;
        {
            // The operation exists only around Run, so whatever it holds ends before results are
            // reported.
            models::TOperation operation(m_Session.Context, progress.Model(), enableWindow);
            outcome = job->Run(imaging::TRescueOptions{}, operation);
        }
        // A failure goes to the status bar with the short file name and to a message box with the
        // full path; nothing is remembered or attached.
        if (outcome.End == imaging::TRescueEnd::reFailed) {
            const QString reason = ui::CoreText(outcome.Error);
            m_Status.Tell(
                TMainForm::tr("Copy of %1 into %2 failed: %3").arg(sourceName, imageName, reason));
            Tell(TMainForm::tr("The copy of %1 into %2 stopped: %3")
                     .arg(sourceName, chosen, reason)
                     .toStdString());
            return nullptr;
        }
        said = EndText(outcome.End, sourceName, imageName, job->Map());
        // The unread areas are taken while the job and its map still exist, because the job is
        // destroyed when this block closes.
        unread = imaging::UnreadAreas(job->Map());
        // The image is closed before it is read as a source.
    }
    m_LastImage = imagePath;
    m_LastEnd = said;
    m_Status.Tell(said);
    // The image's devices are added after the current ones, so the first new device sits at this
    // index.
    const int first = m_Session.DeviceList.Count();
    // What the copy could not read is the copy's unreadable sectors: a file over them is
    // saved as partial, as from the disk itself.
    if (!m_Session.AttachImage(imagePath, error, unread)) {
        Tell(error);
        return nullptr;
    }
    return m_Session.DeviceList.Items(first);
}

} // namespace tw::app
