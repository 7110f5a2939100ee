// Selecting a folder of 65,534 entries in the window: the time the list takes to fill and
// sort, offscreen. The volume is made in memory byte by byte.
#include "app/browser.h"
#include "app/main_window.h"
#include "fat/session.h"
#include "platform/device_table.h"
#include "support/fat_image_builder.h"
#include "ui/folder_tree_model.h"

#include <QApplication>
#include <QTreeView>

#include <chrono>
#include <cstdio>

using namespace tw;

// Builds a FAT32 volume in memory, with one folder BIG in the root. It opens the volume in the
// main window offscreen. Only the selection of BIG is timed, and the list count is printed.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    test::TFatLayout layout;
    layout.FatBits = 32;
    layout.SectorsPerCluster = 1;
    layout.ReservedSectors = 32;
    layout.RootEntries = 0;
    layout.SectorsPerFat = 560;
    layout.TotalSectors = 71000;
    layout.RootCluster = 2;
    test::TFatImageBuilder image(layout);
    constexpr uint32_t Entries = 65534;
    // The +2 holds the dot and dot-dot entries: (65,534 + 2) * 32 / 512 = 4,096 clusters of 16
    // entries each.
    constexpr uint32_t FolderClusters = (Entries + 2) * 32 / 512;
    // The root is the single cluster 2, ended at once, and its slot 0 names BIG starting at
    // cluster 3.
    image.SetFat(2, 0x0FFFFFFF);
    image.WriteEntry(image.ClusterSlot(2, 0),
                     test::TFatImageBuilder::ShortEntry("BIG        ", 0x10, 3, 0));
    // Chains clusters 3 to 4,098 in order, so the folder's slots lie back to back from cluster 3
    // and the last cluster carries the end marker.
    for (uint32_t c = 3; c < 3 + FolderClusters; ++c) {
        image.SetFat(c, c + 1 < 3 + FolderClusters ? c + 1 : 0x0FFFFFFF);
    }
    image.WriteDotEntries(3, 0);
    // Slots 0 and 1 of cluster 3 are the dot entries, so entry i goes to slot i + 2. Every third
    // name ends in TXT and the rest in BIN. Each entry has first cluster 0 and a size below
    // 100,000 derived from i.
    for (uint32_t i = 0; i < Entries; ++i) {
        char name[12];
        std::snprintf(name, sizeof name, "F%07u%s", (i * 7919u) % 10000000u,
                      i % 3 == 0 ? "TXT" : "BIN");
        image.WriteEntry(image.ClusterSlot(3, i + 2),
                         test::TFatImageBuilder::ShortEntry(
                             std::string_view(name, 11), 0x20, 0, (i * 2654435761u) % 100000u,
                             0x70E0, static_cast<uint16_t>(0x2A65 + i % 300)));
    }
    fat::TRecoverySession session;
    std::string error;
    // Attached as a volume rather than a disk, so drive 0 is this FAT32 volume itself.
    session.DeviceTable.AttachMemory(std::make_shared<platform::TMemorySource>(image.Take()),
                                     platform::TAttachAs::aaVolume, error);
    session.SectorAccess.Start();
    double seconds = 0;
    size_t rows = 0;
    {
        app::TMainForm window(session, QStringList{});
        window.WelcomeShown = true;
        window.show();
        window.DeviceScanPending = false;
        window.DetectAll();
        if (!window.OpenDrive(0, -1, true)) {
            std::fprintf(stderr, "bench: the volume did not open\n");
            return 1;
        }
        // Shows the root and expands its node so the tree fetches BIG as a child. Processing
        // events lets the view lay this out before the timed step.
        window.Browser->ApplyTreeChange(window.Browser->Tree.RootNode);
        window.Browser->TreeView->expand(
            window.Browser->TreeModel->IndexOf(window.Browser->Tree.RootNode));
        QApplication::processEvents();
        devices::TTreeNode* big = window.Browser->Tree.RootNode->Children.empty()
                                      ? nullptr
                                      : window.Browser->Tree.RootNode->Children.front().get();
        if (!big) {
            std::fprintf(stderr, "bench: no folder BIG\n");
            return 1;
        }
        // The timing covers the fill of BIG's list, its sort and the event pass that follows. The
        // window setup is not included.
        const auto start = std::chrono::steady_clock::now();
        window.Browser->ApplyTreeChange(big);
        QApplication::processEvents();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rows = window.Browser->List.Items.size();
    }
    // Runs after the window's scope has closed, so the window is gone before sector access ends.
    session.SectorAccess.End();
    std::printf(
        "selecting a folder of %zu entries fills and sorts the list in %.3f s (target < 1 s)\n",
        rows, seconds);
    return 0;
}
