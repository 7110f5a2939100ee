#pragma once

#include <QString>

#include <string>

namespace tw::ui {

/// A caption of the core (a column, a category, a condition, a type, a progress line) in the
/// window's language; a text the core makes up as it goes (a name, a count) comes back as it
/// is.
[[nodiscard]] QString CoreText(const std::string& text);

/// A path of the core ("Deleted\DOCS") with its category in the window's language.
[[nodiscard]] QString CorePath(const std::string& path);

} // namespace tw::ui
