// The core's captions in the window's language.
#include "ui/core_text.h"

#include <QCoreApplication>

#include <string>

namespace tw::ui {

namespace {

/// The core's fixed captions that reach the window, for lupdate; CoreText looks them up.
[[maybe_unused]] constexpr const char* CoreCaptions[] = {
    // The categories of a drive.
    QT_TRANSLATE_NOOP("tw::core", "Root"),
    QT_TRANSLATE_NOOP("tw::core", "Deleted"),
    QT_TRANSLATE_NOOP("tw::core", "Lost"),
    QT_TRANSLATE_NOOP("tw::core", "Searched"),
    // The list's columns, conditions and types.
    QT_TRANSLATE_NOOP("tw::core", "Name"),
    QT_TRANSLATE_NOOP("tw::core", "Size"),
    QT_TRANSLATE_NOOP("tw::core", "Date modified"),
    QT_TRANSLATE_NOOP("tw::core", "Cluster"),
    QT_TRANSLATE_NOOP("tw::core", "Condition"),
    QT_TRANSLATE_NOOP("tw::core", "Type"),
    QT_TRANSLATE_NOOP("tw::core", "good"),
    QT_TRANSLATE_NOOP("tw::core", "verified"),
    QT_TRANSLATE_NOOP("tw::core", "likely"),
    QT_TRANSLATE_NOOP("tw::core", "partial"),
    QT_TRANSLATE_NOOP("tw::core", "overwritten"),
    QT_TRANSLATE_NOOP("tw::core", "poor"),
    QT_TRANSLATE_NOOP("tw::core", "File Folder"),
    QT_TRANSLATE_NOOP("tw::core", "File"),
    QT_TRANSLATE_NOOP("tw::core", "%1 File"),
    QT_TRANSLATE_NOOP("tw::core", "NONAME"),
    // The drive dialog's caption of a disk whose partitions a GUID partition table names.
    QT_TRANSLATE_NOOP("tw::core", "  (GUID partition table)"),
    // The progress window's titles and lines.
    QT_TRANSLATE_NOOP("tw::core", "Scanning devices"),
    QT_TRANSLATE_NOOP("tw::core", "Scanning drives"),
    QT_TRANSLATE_NOOP("tw::core", "Please wait..."),
    QT_TRANSLATE_NOOP("tw::core", "Find lost data - Please wait..."),
    QT_TRANSLATE_NOOP("tw::core", "Checking deleted files"),
    QT_TRANSLATE_NOOP("tw::core", "Preparing for saving..."),
    QT_TRANSLATE_NOOP("tw::core", "Saving files..."),
    QT_TRANSLATE_NOOP("tw::core", "Scanning cluster %1"),
    QT_TRANSLATE_NOOP("tw::core", "Scanning sector %1"),
    QT_TRANSLATE_NOOP("tw::core", "Physical sector %1"),
    QT_TRANSLATE_NOOP("tw::core", "Lost directories found: %1"),
    QT_TRANSLATE_NOOP("tw::core", "Lost files found: %1"),
    QT_TRANSLATE_NOOP("tw::core", "Lost drives found: %1"),
    QT_TRANSLATE_NOOP("tw::core", "File: %1"),
    QT_TRANSLATE_NOOP("tw::core", "On device: %1"),
    QT_TRANSLATE_NOOP("tw::core", "Time left: %1"),
    QT_TRANSLATE_NOOP("tw::core", "Speed: %1"),
};

/// The core's captions that lead a value ("Scanning cluster 1234"): the caption is
/// translated, the value kept.
constexpr const char* LeadingCaptions[][2] = {
    {"Scanning cluster ", "Scanning cluster %1"},
    {"Scanning sector ", "Scanning sector %1"},
    {"Physical sector ", "Physical sector %1"},
    {"Lost directories found: ", "Lost directories found: %1"},
    {"Lost files found: ", "Lost files found: %1"},
    {"Lost drives found: ", "Lost drives found: %1"},
    {"File: ", "File: %1"},
    {"On device: ", "On device: %1"},
    {"Time left: ", "Time left: %1"},
    {"Speed: ", "Speed: %1"},
};

} // namespace

QString CoreText(const std::string& text) {
    const QString translated = QCoreApplication::translate("tw::core", text.c_str());
    if (translated != QString::fromStdString(text)) {
        return translated;
    }
    for (const auto& [lead, caption] : LeadingCaptions) {
        if (text.starts_with(lead)) {
            return QCoreApplication::translate("tw::core", caption)
                .arg(QString::fromStdString(text.substr(std::char_traits<char>::length(lead))));
        }
    }
    if (text.size() > 5 && text.ends_with(" File") && text.find(' ') == text.size() - 5) {
        return QCoreApplication::translate("tw::core", "%1 File")
            .arg(QString::fromStdString(text.substr(0, text.size() - 5)));
    }
    return translated;
}

QString CorePath(const std::string& path) {
    const size_t end = path.find('\\');
    const std::string first = path.substr(0, end);
    for (const char* category : {"Root", "Deleted", "Lost", "Searched"}) {
        if (first == category) {
            return CoreText(first) + (end == std::string::npos
                                          ? QString()
                                          : QString::fromStdString(path.substr(end)));
        }
    }
    return QString::fromStdString(path);
}

} // namespace tw::ui
