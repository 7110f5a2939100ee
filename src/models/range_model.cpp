/*
 * Holds the logic of the sector and cluster range dialogs. SliderValue turns slider positions into
 * edit texts. ParseSector or ParseCluster, both built on ParseWhole, read the texts back to
 * recompute the size line, and Accept stores only the edits that parse. Sector edits start from
 * the preset fields, cluster edits from the slider positions. ClampSectorRange and
 * ClampClusterRange bound a chosen range afterwards, since the model methods check no bounds.
 */
#include "models/range_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace tw::models {
namespace {

/// Round to the nearest whole number, ties to even.
double Nearest(double x) {
    return std::nearbyint(x);
}

/// Optional sign, then one or more decimal digits, nothing else; the value must lie in
/// [min, max].
std::optional<int64_t> ParseWhole(std::string_view text, int64_t min, int64_t max) {
    bool negative = false;
    // The sign is taken here because from_chars into an unsigned type accepts neither '+' nor '-'.
    // The digit test below then rejects a second sign or a leading blank.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Trailing characters, values beyond uint64_t and magnitudes over 2^63 − 1 all fail, so the
    // negation below cannot overflow.
    if (error != std::errc() || end != text.data() + text.size() ||
        magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return std::nullopt;
    }
    const int64_t value =
        negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// Sector numbers reach past 2^32 on disks over 2 TiB; a negative number is accepted as far
// as a signed 32-bit field would hold it, and wraps as it always did.
std::optional<uint64_t> ParseSector(const std::string& text) {
    const auto value =
        ParseWhole(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int64_t>::max());
    if (!value) {
        return std::nullopt;
    }
    // A negative number keeps its low 32 bits: "-1" gives 4294967295.
    return *value < 0 ? uint64_t{static_cast<uint32_t>(*value)} : static_cast<uint64_t>(*value);
}

std::optional<int32_t> ParseCluster(const std::string& text) {
    const auto value =
        ParseWhole(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (!value) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*value);
}

/// position / RangeSliderMax × span, rounded.
uint64_t SliderValue(int position, uint64_t span) {
    // Example: position 25 with span 999 gives 499.5, rounded to even, 500.
    return static_cast<uint64_t>(
        Nearest(static_cast<double>(position) / RangeSliderMax * static_cast<double>(span)));
}

/// The slider position that stands for value out of count, within the slider's range.
int SliderPosition(uint64_t value, uint64_t count) {
    // A count of 0 would divide by zero; a value past count is clamped to RangeSliderMax.
    if (count == 0) {
        return 0;
    }
    const double position =
        Nearest(static_cast<double>(value) / static_cast<double>(count) * RangeSliderMax);
    return static_cast<int>(std::clamp(position, 0.0, static_cast<double>(RangeSliderMax)));
}

int ClampPosition(int position) {
    return std::clamp(position, 0, RangeSliderMax);
}

std::string FixedTwoDecimals(double value, const std::string& separator) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (error != std::errc()) {
        return {};
    }
    std::string text(buffer, end);
    const size_t dot = text.find('.');
    if (dot != std::string::npos) {
        // Only the first '.' is replaced, so "1.50" with separator "," becomes "1,50".
        text.replace(dot, 1, separator);
    }
    return text;
}

} // namespace

void TSectorRangeModel::Activate() {
    // Guards SectorCount 0, where SectorCount − 1 would wrap to 2^64 − 1.
    const uint64_t lastSector = SectorCount == 0 ? 0 : SectorCount - 1;
    StartCaption = "Start sector (min. 0)";
    EndCaption = "End sector (max. " + std::to_string(lastSector) + ")";
    // Divided by SectorCount, not by the highest sector, as the sliders always were.
    StartSliderPosition = SliderPosition(StartSector, SectorCount);
    // Example: SectorCount 1000 and EndSector 999 put the end slider at nearest(49.95) = 50.
    EndSliderPosition = SliderPosition(EndSector, SectorCount);
    StartText = std::to_string(StartSector);
    EndText = std::to_string(EndSector);
    UpdateSize();
}

void TSectorRangeModel::StartSliderChanged(int position) {
    StartSliderPosition = ClampPosition(position);
    // A start slider past the end one keeps its new position, but the edit and size stay
    // unchanged.
    if (StartSliderPosition > EndSliderPosition) {
        return;
    }
    const uint64_t lastSector = SectorCount == 0 ? 0 : SectorCount - 1;
    // Scaled by the highest sector, so position RangeSliderMax gives exactly SectorCount − 1.
    StartText = std::to_string(SliderValue(StartSliderPosition, lastSector));
    UpdateSize();
}

void TSectorRangeModel::EndSliderChanged(int position) {
    EndSliderPosition = ClampPosition(position);
    if (EndSliderPosition < StartSliderPosition) {
        return;
    }
    const uint64_t lastSector = SectorCount == 0 ? 0 : SectorCount - 1;
    EndText = std::to_string(SliderValue(EndSliderPosition, lastSector));
    UpdateSize();
}

void TSectorRangeModel::UpdateSize() {
    const auto start = ParseSector(StartText);
    const auto end = ParseSector(EndText);
    if (!start || !end) {
        return;
    }
    // Example: start 0 and end 2047 with 512-byte sectors give 2048 sectors, 1 MB, shown as "1.00
    // MB".
    const uint64_t sectors = *end >= *start ? *end - *start + 1 : 0;
    const double mb = static_cast<double>(sectors) / 1024 * BytesPerSector / 1024;
    // Example: 2048000 sectors of 512 bytes are 1000 MB, shown as 1000 / 1024 = "0.98 GB".
    SizeText = mb >= 1000 ? FixedTwoDecimals(mb / 1024, DecimalSeparator) + " GB"
                          : FixedTwoDecimals(mb, DecimalSeparator) + " MB";
}

void TSectorRangeModel::Accept() {
    // Each edit is stored only if it parses, so an unparsable start still lets a valid end
    // through.
    if (const auto start = ParseSector(StartText)) {
        StartSector = *start;
    }
    if (const auto end = ParseSector(EndText)) {
        EndSector = *end;
    }
}

namespace {

/// ClusterCount − 2 without wrapping below 2.
uint64_t ClusterSpan(uint32_t clusterCount) {
    // Example: ClusterCount 1 gives 0 rather than a wrapped huge span.
    return clusterCount < 2 ? 0 : clusterCount - 2;
}

} // namespace

void TClusterRangeModel::Activate() {
    StartCaption = "Start cluster (min. 2)";
    EndCaption = "End cluster (max. " + std::to_string(uint64_t{ClusterCount} + 1) + ")";
    // The start handler runs first, and either edit keeps its old text when the sliders are
    // crossed.
    StartSliderChanged(StartSliderPosition);
    EndSliderChanged(EndSliderPosition);
    UpdateSize();
}

void TClusterRangeModel::StartSliderChanged(int position) {
    StartSliderPosition = ClampPosition(position);
    if (StartSliderPosition > EndSliderPosition) {
        return;
    }
    // Example: ClusterCount 1002 spans 1000; position 0 gives 2, and position 50 gives 1002.
    StartText = std::to_string(SliderValue(StartSliderPosition, ClusterSpan(ClusterCount)) + 2);
    UpdateSize();
}

void TClusterRangeModel::EndSliderChanged(int position) {
    EndSliderPosition = ClampPosition(position);
    if (EndSliderPosition < StartSliderPosition) {
        return;
    }
    // With the same span, position 50 gives 1000 + 3 = 1003, which is ClusterCount + 1, and
    // position 0 gives 3.
    EndText = std::to_string(SliderValue(EndSliderPosition, ClusterSpan(ClusterCount)) + 3);
    UpdateSize();
}

void TClusterRangeModel::UpdateSize() {
    const auto start = ParseCluster(StartText);
    const auto end = ParseCluster(EndText);
    if (!start || !end) {
        return;
    }
    // The subtraction is done in 64 bits, so extreme 32-bit edits cannot overflow; an end before
    // the start gives a count of zero or below.
    const double clusters = static_cast<double>(int64_t{*end} - *start + 1);
    // Example: 1000 clusters of 4096 bytes are 3.90625 MB, shown as "4 MB".
    const double mb = Nearest(clusters / 1024 * BytesPerCluster / 1024);
    SizeText = std::to_string(static_cast<int64_t>(mb)) + " MB";
}

void TClusterRangeModel::Accept() {
    if (const auto start = ParseCluster(StartText)) {
        StartCluster = static_cast<uint32_t>(*start);
    }
    if (const auto end = ParseCluster(EndText)) {
        EndCluster = static_cast<uint32_t>(*end);
    }
}

bool ClampSectorRange(uint64_t& start, uint64_t& end, uint64_t sectorCount) {
    if (sectorCount == 0) {
        start = 0;
        end = 0;
        return false;
    }
    const uint64_t lastSector = sectorCount - 1;
    start = std::min(start, lastSector);
    end = std::min(end, lastSector);
    if (start > end) {
        // Example: start 5000, end 10 and sectorCount 1000 become 999 and 999.
        end = start;
    }
    return true;
}

bool ClampClusterRange(uint32_t& start, uint32_t& end, uint32_t clusterCount) {
    constexpr uint32_t FirstCluster = 2;
    if (clusterCount == 0) {
        start = FirstCluster;
        end = FirstCluster;
        return false;
    }
    // Capped so that the cast back to 32 bits cannot turn clusterCount 0xFFFFFFFF + 1 into 0.
    const auto lastCluster = static_cast<uint32_t>(
        std::min<uint64_t>(uint64_t{clusterCount} + 1, std::numeric_limits<uint32_t>::max()));
    // Example: with clusterCount 100, start 0 becomes 2 and end 500 becomes 101.
    start = std::clamp(start, FirstCluster, lastCluster);
    end = std::clamp(end, FirstCluster, lastCluster);
    if (start > end) {
        end = start;
    }
    return true;
}

} // namespace tw::models
