// Long-name assembly. The input is the raw content of a folder, placed once in the fixed root
// directory and once in a folder whose chain runs over eight one-sector clusters, so that
// runs of long-name entries cross sector and cluster ends. Every entry is read with and
// without the deleted ones; each name must be valid UTF-8 and make one safe path component.

#include "fuzz/fuzz_support.h"
#include "output/safe_name.h"
#include "support/fat_image_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace {

using namespace tw;
using test::TFatImageBuilder;

// 64 entries of 32 bytes give a 2048-byte root, four 512-byte sectors.
constexpr uint32_t RootEntries = 64;
constexpr uint32_t FolderClusters = 8;
constexpr size_t RootBytes = RootEntries * 32;
// Eight 512-byte clusters, 4096 bytes. Larger inputs are skipped, so the folder always holds the
// whole input while the root holds at most its first 2048 bytes.
constexpr size_t FolderBytes = FolderClusters * 512;

// Prints the length with the name, because %s stops at an embedded NUL.
[[noreturn]] void Fail(const char* what, const std::string& name) {
    std::fprintf(stderr, "%s: \"%s\" (%zu bytes)\n", what, name.c_str(), name.size());
    std::abort();
}

// The lead byte sets the sequence length, the smallest code point allowed and the first bits. For
// E2 82 AC: 0x02, then 0x82, then 0x20AC, which is at least 0x800 and accepted.
bool IsValidUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        uint32_t min = 0;
        uint32_t code = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            min = 0x10000;
            code = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            min = 0x800;
            code = lead & 0x0F;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            min = 0x80;
            code = lead & 0x1F;
        } else if (lead >= 0x80) {
            return false;
        }
        // A sequence cut off by the end of the text is rejected.
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Rejects overlong forms (below the length's minimum), values past 0x10FFFF, and the
        // surrogate range.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The raw name must be UTF-8, and its SafeComponent form must be one non-empty component of at
// most 255 bytes, not "." or "..", with no "/" or NUL.
void CheckName(const std::string& name) {
    if (!IsValidUtf8(name)) {
        Fail("name is not UTF-8", name);
    }
    const std::string safe = output::SafeComponent(name);
    if (safe.empty() || safe.size() > 255 || safe == "." || safe == ".." ||
        safe.find('/') != std::string::npos || safe.find('\0') != std::string::npos ||
        !IsValidUtf8(safe)) {
        Fail("unsafe path component", safe);
    }
}

// Each folder is read twice, first hiding and then showing deleted entries. The position starts
// over for each pass.
void ReadAll(fat::TFATdrive& drive, uint32_t cluster, uint32_t sector) {
    for (const bool includeDeleted : {false, true}) {
        fat::TDirPosition position = fat::TDirPosition::Start(cluster, sector);
        fat::TEntryName name;
        fat::TEntryBytes entry{};
        while (drive.NextFatEntry(position, includeDeleted, name, entry)) {
            CheckName(name.Text);
        }
    }
}

// A FAT12 volume of 64 sectors. The input goes at the start of the root and at cluster 2, and the
// chain 2..9 makes those bytes a folder of eight clusters.
std::vector<std::byte> FolderImage(std::span<const std::byte> content) {
    test::TFatLayout layout;
    layout.FatBits = 12;
    layout.RootEntries = RootEntries;
    layout.TotalSectors = 64;
    layout.SectorsPerFat = 1;
    TFatImageBuilder image(layout);
    image.WriteBytes(image.RootSlot(0), content.first(std::min(content.size(), RootBytes)));
    image.Chain({2, 3, 4, 5, 6, 7, 8, 9});
    image.WriteBytes(image.ClusterOffset(2), content.first(std::min(content.size(), FolderBytes)));
    return image.Take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > FolderBytes) {
        return 0;
    }
    const std::vector<std::byte> image =
        FolderImage(std::span(reinterpret_cast<const std::byte*>(data), size));
    fuzz::TFuzzSession run(reinterpret_cast<const uint8_t*>(image.data()), image.size(),
                           platform::TAttachAs::aaVolume);
    // Cluster 0 with RootDirSector reads the fixed root; cluster 2 reads the chained folder from
    // its start.
    for (fat::TFATdrive* drive : run.OpenDrives()) {
        ReadAll(*drive, 0, drive->RootDirSector);
        ReadAll(*drive, 2, 0);
    }
    return 0;
}
