// The desktop window of Tarnwell: one recovery session, its device options first, then the
// window over it.
#include "app/language.h"
#include "app/main_window.h"
#include "fat/session.h"
#include "imaging/device_maps.h"
#include "platform/device_options.h"
#include "ui/core_text.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The settings the window keeps (the skin chosen) go to ~/.config/tarnwell/.
    QCoreApplication::setOrganizationName("tarnwell");
    QCoreApplication::setApplicationName("tarnwell");
    // The user's language: Chinese for zh_*, English otherwise.
    tw::app::InstallTranslations(application);
    // The device options and image paths are the platform's; what remains is the program's.
    std::vector<std::string> args;
    for (const QString& arg : application.arguments().mid(1)) {
        args.push_back(arg.toStdString());
    }
    std::vector<std::string> rest =
        tw::platform::WindowDeviceArguments(args, [](const std::string& path) {
            return QFileInfo::exists(QString::fromStdString(path));
        });
    tw::fat::TRecoverySession session;
    std::string error;
    // An image that cannot be read is told about once the window shows, which opens without
    // it; only a malformed option ends the program.
    std::vector<std::string> unreadable;
    std::vector<std::string> mapNotes;
    if (!tw::platform::ConsumeDeviceOptions(session.DeviceTable, rest, error, &unreadable) ||
        !tw::imaging::ReadDeviceMaps(session.DeviceTable, error, mapNotes)) {
        QMessageBox::critical(nullptr, "tarnwell", tw::ui::CoreText(error));
        return 2;
    }
    session.SectorAccess.Start();
    QStringList remaining;
    for (const std::string& arg : rest) {
        remaining << QString::fromStdString(arg);
    }
    int status = 0;
    {
        tw::app::TMainForm window(session, remaining);
        window.show();
        window.TellUnreadableSources(unreadable);
        status = application.exec();
    }
    session.SectorAccess.End();
    return status;
}
