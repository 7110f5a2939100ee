#pragma once

#include <QString>

#include <string>

namespace tw::ui {

/// A text of the core in the window's language: a caption (a column, a category, a
/// condition, a type, a progress title) or a message it composes around values (a progress
/// line, a message box, a log line, why a file was not saved). The values keep their
/// place in the translation, which may move them; a value that is itself a core text (a
/// reason, a category, a drive's name) is translated in turn. Any other text (a name, a
/// count) comes back as it is.
[[nodiscard]] QString CoreText(const std::string& text);

/// A path of the core ("Deleted\DOCS") with its category in the window's language.
[[nodiscard]] QString CorePath(const std::string& path);

/// A drive's name as the core makes it up: the volume label, or "NONAME" for none, with
/// what the core adds to it (" (lost)", " (backup boot sector)", " (inside …)") in the
/// window's language; the label itself stays as it is, blanks run together.
[[nodiscard]] QString CoreDriveName(const std::string& name);

} // namespace tw::ui
