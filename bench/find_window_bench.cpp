// The name search in the window, offscreen, timed as `tarnwell-cli find` is: from attaching
// the image through opening its first drive to the hits shown in "Searched", best of three.
// Usage: tw_bench_find_window IMAGE PATTERN
// Prints the seconds and the number of hits on one line, for bench/find_bench.sh.
#include "app/browser.h"
#include "app/find_dialog.h"
#include "app/main_window.h"
#include "fat/session.h"
#include "platform/device_table.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace tw;

namespace {

/// One search from a fresh session; false when the image or its drive did not open.
bool Search(const char* image, const QString& pattern, size_t& hits) {
    fat::TRecoverySession session;
    std::string error;
    if (!session.DeviceTable.AttachPath(image, platform::TAttachAs::aaAuto, error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return false;
    }
    session.SectorAccess.Start();
    bool opened = false;
    {
        app::TMainForm window(session, QStringList{});
        window.WelcomeShown = true;
        window.DeviceScanPending = false;
        window.show();
        opened = window.DetectAll() && window.OpenDrive(0, -1, true);
        if (opened) {
            QTimer::singleShot(0, [&] {
                window.FindDialog->EditName->setText(pattern);
                window.FindDialog->ButtonStart->click();
            });
            window.Action(app::TMenuAction::Find)->trigger();
            QApplication::processEvents();
            hits = window.Browser->List.Items.size();
        }
    }
    session.SectorAccess.End();
    if (!opened) {
        std::fprintf(stderr, "bench: drive 0 of %s did not open\n", image);
    }
    return opened;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: tw_bench_find_window IMAGE PATTERN\n");
        return 2;
    }
    const QString pattern = QString::fromLocal8Bit(argv[2]);
    double best = 1e30;
    size_t hits = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (!Search(argv[1], pattern, hits)) {
            return 1;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    std::printf("%.3f %zu\n", best, hits);
    return 0;
}
