// The window's language: which translation it loads, and the core's captions and drive names
// as the window shows them.
#include "app/language.h"

#include "devices/custom_drive.h"
#include "devices/device.h"
#include "fat/session.h"
#include "platform/file_system_info.h"
#include "ui/core_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#ifndef TW_TRANSLATIONS_DIR
#define TW_TRANSLATIONS_DIR ""
#endif

namespace tw::app {

namespace {

/// The translators installed, owned by the application (their parent): a pointer turns null
/// once the application has deleted them at its end.
std::vector<QPointer<QTranslator>>& Installed() {
    static std::vector<QPointer<QTranslator>> translators;
    return translators;
}

QString FirstSet(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        // LANGUAGE lists several, best first.
        return QString::fromLocal8Bit(value).section(':', 0, 0);
    }
    return {};
}

} // namespace

QString WindowLanguage() {
    const QString wanted = FirstSet({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"});
    return wanted.startsWith("zh") ? QString("zh_CN") : QString("en");
}

bool InstallTranslations(QCoreApplication& application, const QString& language) {
    for (const QPointer<QTranslator>& translator : Installed()) {
        if (translator) {
            QCoreApplication::removeTranslator(translator.data());
            delete translator.data();
        }
    }
    Installed().clear();
    const QString chosen = language.isEmpty() ? WindowLanguage() : language;
    // The list's type names come from the shared MIME database, in this language where it
    // has them.
    platform::SetTypeCommentLanguage(chosen == "en" ? std::string() : chosen.toStdString());
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool found = false;
    for (const QString& folder : {QString::fromUtf8(TW_TRANSLATIONS_DIR), qtFolder}) {
        auto translator = std::make_unique<QTranslator>(&application);
        if (!folder.isEmpty() && translator->load("tarnwell_" + chosen, folder)) {
            QCoreApplication::installTranslator(translator.get());
            Installed().push_back(translator.release());
            found = true;
            break;
        }
    }
    // Qt's own texts (the buttons of boxes and file dialogs); English needs none.
    auto qt = std::make_unique<QTranslator>(&application);
    if (chosen != "en" && qt->load("qtbase_" + chosen, qtFolder)) {
        QCoreApplication::installTranslator(qt.get());
        Installed().push_back(qt.release());
    }
    return found;
}

QString DeviceCaption(const devices::TDevice& device) {
    const QString path = QString::fromStdString(device.SourcePath());
    if (path.isEmpty()) {
        return QCoreApplication::translate("tw::app::Language", "memory");
    }
    return path.startsWith("/dev/") ? path : QFileInfo(path).fileName();
}

QString DrivePlace(const fat::TRecoverySession& session, int index) {
    if (index < 0 || index >= session.DriveList.Count()) {
        return {};
    }
    const devices::TCustomDrive& drive = *session.DriveList.Items(index);
    if (!drive.Device) {
        return {};
    }
    const QString disk = DeviceCaption(*drive.Device);
    if ((drive.Flags & 1) != 0) {
        return QCoreApplication::translate("tw::app::Language", "lost drive at sector %1 of %2")
            .arg(drive.VolumeStart)
            .arg(disk);
    }
    if (drive.Device->AccessKind == devices::TAccessKind::akWindowsDrive) {
        // The same image read as a volume rather than as a disk.
        return QCoreApplication::translate("tw::app::Language", "%1 as a volume").arg(disk);
    }
    if (drive.VolumeStart == 0) {
        return disk;
    }
    // Partitions are numbered as Linux numbers them: in the order of their starts on the disk.
    int number = 1;
    for (int i = 0; i < session.DriveList.Count(); ++i) {
        const devices::TCustomDrive& other = *session.DriveList.Items(i);
        if (other.Device == drive.Device && (other.Flags & 1) == 0 && other.VolumeStart != 0 &&
            other.VolumeStart < drive.VolumeStart) {
            ++number;
        }
    }
    if (disk.startsWith("/dev/")) {
        return disk + (disk.back().isDigit() ? "p" : "") + QString::number(number);
    }
    return QCoreApplication::translate("tw::app::Language", "partition %1 of %2")
        .arg(number)
        .arg(disk);
}

QString DriveCaption(const fat::TRecoverySession& session, int index) {
    if (index < 0 || index >= session.DriveList.Count()) {
        return {};
    }
    return QCoreApplication::translate("tw::app::Language", "%1 on %2")
        .arg(ui::CoreDriveName(session.DriveList.Items(index)->Name), DrivePlace(session, index));
}

} // namespace tw::app
