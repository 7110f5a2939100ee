#pragma once

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace tw::devices {
class TDevice;
}

namespace tw::fat {
class TRecoverySession;
}

namespace tw::app {

class TWindowStatus;

/// Asks where the copy of a disk goes, in a dialog over a window; empty when the user
/// cancelled.
using TImagePathAsker = std::function<QString(QWidget& over)>;

/// The save-file dialog of a disk's copy. It asks nothing about a file already there: its
/// map tells whether the copy goes on in it, and the copy refuses it otherwise.
[[nodiscard]] QString AskImagePath(QWidget& over);

/// Copying a disk into an image file first, so that the searches and saves read the copy
/// rather than a disk that may not last: the image's path asked, its map beside it
/// (IMAGE.map), the rescue copy of the core under a progress dialog that shows the map as it
/// fills, and the image attached as a source afterwards.
class TDiskCopy {
public:
    /// busy is the window's: set while the copy runs, and no copy starts while it is.
    /// askPath lives as long as the controller.
    TDiskCopy(fat::TRecoverySession& session, TWindowStatus& status, bool& busy,
              const TImagePathAsker& askPath);
    TDiskCopy(const TDiskCopy&) = delete;
    TDiskCopy& operator=(const TDiskCopy&) = delete;

    /// Copies device into an image file the user names in a dialog over `over`, which holds
    /// the progress dialog too; enableWindow (may be empty) is called with false while the
    /// copy runs and with true afterwards. A path the core refuses (one on the device itself,
    /// a file no map accounts for) is refused in a message with the core's reason; an image
    /// with its map goes on where it stopped. When the copy completes or is cancelled, the
    /// status bar tells how it ended (what was rescued, the bad areas; after a cancel, that a
    /// copy into the same image goes on from there) and the image is attached. Returns the
    /// first device the image became; null when nothing was copied or attached.
    devices::TDevice* CopyToImage(devices::TDevice& device, QWidget& over,
                                  const std::function<void(bool)>& enableWindow = {});

    /// How the last copy into the image file at imagePath ended, as the status bar told it;
    /// empty when the last copy went elsewhere or failed. Opening a drive of the copy says it
    /// again.
    [[nodiscard]] QString EndOfCopy(const std::string& imagePath) const;

private:
    /// A message box with the reason the copy was refused or failed.
    void Tell(const std::string& reason) const;

    fat::TRecoverySession& m_Session;
    TWindowStatus& m_Status;
    bool& m_Busy;
    const TImagePathAsker& m_AskPath;
    /// The image of the last copy that ended, and how it ended.
    std::string m_LastImage;
    QString m_LastEnd;
};

} // namespace tw::app
