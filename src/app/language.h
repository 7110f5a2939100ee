#pragma once

#include <QString>

#include <string>

class QCoreApplication;

namespace tw::devices {
class TDevice;
} // namespace tw::devices

namespace tw::fat {
class TRecoverySession;
} // namespace tw::fat

namespace tw::app {

/// The window's language from the environment as gettext reads it (LANGUAGE, LC_ALL,
/// LC_MESSAGES, LANG; the first one set): "zh_CN" for any Chinese ("zh", "zh_TW.UTF-8"),
/// "en" for everything else.
[[nodiscard]] QString WindowLanguage();

/// Installs the window's translation into language (WindowLanguage() when empty) and Qt's own
/// for its standard buttons and boxes, in place of those installed before. The window's is
/// looked for beside the build (a program run where it was built) and then where Qt keeps
/// translations. False when the window's was not found: the texts stay as in the source.
bool InstallTranslations(QCoreApplication& application, const QString& language = {});

/// A disk in Linux words: the image file's name ("disk.img"), the block device ("/dev/sdb"),
/// or "memory".
[[nodiscard]] QString DeviceCaption(const devices::TDevice& device);

/// Where the drive at this index of the session's list lies, in Linux words: the image or
/// device it fills ("disk.img", "/dev/sdb"), its partition ("partition 2 of disk.img",
/// "/dev/sdb1"), or a lost drive's place ("lost drive at sector 2048 of disk.img").
[[nodiscard]] QString DrivePlace(const fat::TRecoverySession& session, int index);

/// The drive's row in the drive dialog: "LABEL on partition 2 of disk.img".
[[nodiscard]] QString DriveCaption(const fat::TRecoverySession& session, int index);

} // namespace tw::app
