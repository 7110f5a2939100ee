#pragma once

#include "support/image_tools.h"

#include <functional>
#include <memory>
#include <string>

namespace tw::test {

/// Tool-made images that every test process of a suite reads, made once per test run: in a
/// folder of the run (TW_SHARED_IMAGES_DIR/name, which a CTest fixture clears before the
/// tests), by whichever process comes first while the others wait for it. A test binary run
/// outside CTest finds the images of the last run, or makes them in the same place.
class TSharedImages {
public:
    /// make fills the folder it is given and answers whether it could.
    TSharedImages(const std::string& name, const std::function<bool(const std::string&)>& make);

    [[nodiscard]] const std::string& Path() const { return m_Path; }
    [[nodiscard]] std::string File(const std::string& name) const { return m_Path + "/" + name; }
    /// The images are there: made by this process or by another one.
    [[nodiscard]] bool Made() const { return m_Made; }

private:
    std::unique_ptr<TTempDir> m_Own; ///< without a run folder: this process's own
    std::string m_Path;
    bool m_Made = false;
};

} // namespace tw::test
