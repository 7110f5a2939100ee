#pragma once

// What the fuzz targets share: a recovery session of its own per input, with a silent
// prompter and the input bytes as its one in-memory device.

#include "fat/fat_drive.h"
#include "fat/session.h"
#include "models/status_dialog.h"
#include "platform/byte_source.h"
#include "platform/prompter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw::fuzz {

/// Inputs above this are ignored: they add run time, not coverage.
inline constexpr size_t MaxInputBytes = 4u << 20;

/// Answers every box as nobody at the screen would, without writing it anywhere.
class TSilentPrompter final : public platform::TPrompter {
public:
    platform::TPromptAnswer Ask(const platform::TPrompt& prompt) override {
        return platform::UnattendedAnswer(prompt.Buttons);
    }
};

/// A session of its own whose only device is the input bytes, its devices and drives
/// detected. The lists stay empty when the table refuses the bytes.
struct TFuzzSession {
    TSilentPrompter Prompter;
    fat::TRecoverySession Session;
    models::TStatusDialog Dialog;
    bool Attached = false;

    TFuzzSession(const uint8_t* data, size_t size, platform::TAttachAs as) {
        Session.Prompter.Install(&Prompter);
        std::string error;
        Attached = Session.DeviceTable.AttachMemory(
            std::make_shared<platform::TMemorySource>(
                std::vector<std::byte>(reinterpret_cast<const std::byte*>(data),
                                       reinterpret_cast<const std::byte*>(data) + size)),
            as, error);
        if (Attached) {
            (void)Session.DetectAll(Dialog);
        }
    }
    TFuzzSession(const TFuzzSession&) = delete;
    TFuzzSession& operator=(const TFuzzSession&) = delete;

    /// The drives whose boot sector gave a readable geometry.
    [[nodiscard]] std::vector<fat::TFATdrive*> OpenDrives() const {
        std::vector<fat::TFATdrive*> drives;
        for (int i = 0; i < Session.DriveList.Count(); ++i) {
            auto* drive = static_cast<fat::TFATdrive*>(Session.DriveList.Items(i));
            if (drive && drive->FATType != fat::FatTypeNone && drive->RootDir &&
                drive->DeletedDir) {
                drives.push_back(drive);
            }
        }
        return drives;
    }
};

} // namespace tw::fuzz
