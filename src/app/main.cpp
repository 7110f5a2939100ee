// The desktop window of Tarnwell: the device options first, then the window.
#include "app/main_window.h"
#include "diskio/logical_disk_io.h"
#include "platform/device_options.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The device options and image paths are the platform's; what remains is the program's.
    std::vector<std::string> args;
    for (const QString& arg : application.arguments().mid(1)) {
        args.push_back(arg.toStdString());
    }
    std::vector<std::string> rest =
        tw::platform::WindowDeviceArguments(args, [](const std::string& path) {
            return QFileInfo::exists(QString::fromStdString(path));
        });
    std::string error;
    if (!tw::platform::ConsumeDeviceOptions(rest, error)) {
        QMessageBox::critical(nullptr, "tarnwell", QString::fromStdString(error));
        return 2;
    }
    tw::diskio::StartSectorAccess();
    QStringList remaining;
    for (const std::string& arg : rest) {
        remaining << QString::fromStdString(arg);
    }
    int status = 0;
    {
        tw::app::TMainForm window(remaining);
        window.show();
        status = application.exec();
    }
    tw::diskio::EndSectorAccess();
    return status;
}
