// The record of a recovery, for people (CSV) and for forensic tools (DFXML).
#include "output/recovery_report.h"

#include "devices/device.h"
#include "output/target_folder.h"

#include <cstdio>
#include <span>

namespace tw::output {

using fat::TClusterRun;
using fat::TFileRange;

namespace {

// Quotes a field only when it holds a comma, a double quote, CR or LF, doubling each quote inside:
// say "hi" becomes "say ""hi""", while plain text is returned unchanged.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string out = "\"";
    for (const char c : text) {
        out += c == '"' ? "\"\"" : std::string(1, c);
    }
    return out + "\"";
}

// Makes text fit for an element's content: & < > and the double quote become entities, and bytes
// from 0x80 up pass through unchanged, so UTF-8 names stay whole.
std::string XmlText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // XML 1.0 has no way to carry control characters other than tab and line ends.
            out += static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r' ? '?'
                                                                                               : c;
        }
    }
    return out;
}

// Each run is written as its first cluster, or as first-last with last = First + Count - 1 summed
// in 64 bits: {2, 8} gives "2-9", {14, 1} gives "14"; runs are separated by one space.
std::string RunsText(const std::vector<TClusterRun>& runs) {
    std::string text;
    for (const TClusterRun& run : runs) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(run.First);
        if (run.Count > 1) {
            text += "-" + std::to_string(uint64_t{run.First} + run.Count - 1);
        }
    }
    return text;
}

/// The byte ranges of a file that hold zeros for unreadable sectors, as "first-last" byte
/// offsets ("512-1023 8192-8703"); empty for none.
std::string FilledText(const std::vector<TFileRange>& ranges) {
    std::string text;
    for (const TFileRange& range : ranges) {
        if (!text.empty()) {
            text += ' ';
        }
        text +=
            std::to_string(range.Offset) + "-" + std::to_string(range.Offset + range.Length - 1);
    }
    return text;
}

/// The path inside the volume, with "/" between folders and without the category.
std::string VolumePath(const std::string& originalPath) {
    // Everything up to the first backslash is dropped and the remaining backslashes become
    // slashes, so "X\DOCS\A.TXT" gives "DOCS/A.TXT"; a path with no backslash is kept whole.
    const size_t slash = originalPath.find('\\');
    std::string path = slash == std::string::npos ? originalPath : originalPath.substr(slash + 1);
    for (char& c : path) {
        c = c == '\\' ? '/' : c;
    }
    return path;
}

// Writes the report in one piece through a target file that replaces what is at path only once
// Commit succeeds; on any failure error reads "path: reason".
bool WriteAll(TTargetFolder& target, const std::string& path, const std::string& text,
              std::string& error) {
    const std::unique_ptr<TTargetFile> file = target.CreateFile(path);
    if (!file) {
        error = path + ": " + target.LastError();
        return false;
    }
    const bool written = file->Write(std::as_bytes(std::span(text.data(), text.size())));
    if (!written || !file->Commit()) {
        error = path + ": " + file->Error();
        file->Abandon(); // a report of an earlier run there stays whole
        return false;
    }
    return true;
}

} // namespace

// Without a device the defaults stand: no name, 512-byte sectors and size 0. The sector count is
// widened to 64 bits before the multiply, so a large disk does not wrap.
TReportSource ReportSourceOf(const devices::TDevice* device) {
    TReportSource source;
    if (device) {
        source.ImageFilename = device->SourcePath().empty() ? device->Name : device->SourcePath();
        source.SectorSize = device->BytesPerSector;
        source.ImageSize = uint64_t{device->TotalSectors} * device->BytesPerSector;
    }
    return source;
}

// The date holds years since 1980 in bits 9-15, the month in 5-8 and the day in 0-4; the time
// holds hours in 11-15, minutes in 5-10 and seconds halved in 0-4, so a low field of 10 prints as
// 20 seconds. No zone is added.
std::string FatTimeIso(uint16_t time, uint16_t date) {
    if (date == 0) {
        return {};
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", 1980u + (date >> 9),
                  (date >> 5) & 0x0Fu, date & 0x1Fu, time >> 11, (time >> 5) & 0x3Fu,
                  (time & 0x1Fu) * 2);
    return text;
}

// The header's twelve columns follow the order each row is built in; only the two paths pass
// through CsvField, and a file without a digest gets an empty sha256 field.
bool WriteCsvReport(TTargetFolder& target, const std::string& path,
                    const std::vector<TSavedFile>& files, std::string& error) {
    std::string text = "path,original_path,size,claimed_size,status,condition,grade,"
                       "first_cluster,runs,sha256,modified,filled\n";
    for (const TSavedFile& file : files) {
        text += CsvField(file.SavedPath) + "," + CsvField(file.OriginalPath) + "," +
                std::to_string(file.BytesSaved) + "," + std::to_string(file.ClaimedSize) + "," +
                file.Status + "," + file.Condition + "," + file.Grade + "," +
                std::to_string(file.FirstCluster) + "," + RunsText(file.Runs) + "," + file.Sha256 +
                "," + FatTimeIso(file.Time, file.Date) + "," + FilledText(file.Filled) + "\n";
    }
    return WriteAll(target, path, text, error);
}

bool WriteDfxmlReport(TTargetFolder& target, const std::string& path,
                      const std::vector<TSavedFile>& files, const TReportSource& source,
                      std::string& error) {
    std::string text =
        "<?xml version='1.0' encoding='UTF-8'?>\n"
        "<dfxml xmloutputversion='1.0'>\n"
        "  <metadata xmlns='http://www.forensicswiki.org/wiki/"
        "Category:Digital_Forensics_XML' xmlns:dc='http://purl.org/dc/elements/1.1/'>\n"
        "    <dc:type>Recovery Report</dc:type>\n"
        "  </metadata>\n"
        "  <creator>\n"
        "    <program>Tarnwell</program>\n"
        "  </creator>\n"
        "  <source>\n"
        "    <image_filename>" +
        XmlText(source.ImageFilename) + "</image_filename>\n" + "    <sectorsize>" +
        std::to_string(source.SectorSize) + "</sectorsize>\n" + "    <image_size>" +
        std::to_string(source.ImageSize) + "</image_size>\n" + "  </source>\n";
    // The filename is the path inside the volume, not where the file was saved, and filesize
    // counts the bytes saved, which can be fewer than the entry claims.
    for (const TSavedFile& file : files) {
        text += "  <fileobject>\n    <filename>" + XmlText(VolumePath(file.OriginalPath)) +
                "</filename>\n    <filesize>" + std::to_string(file.BytesSaved) + "</filesize>\n";
        // Only a file whose status is "live" is marked allocated; every other status is written as
        // unalloc.
        text += file.Status == "live" ? "    <alloc>1</alloc>\n" : "    <unalloc>1</unalloc>\n";
        // A date of 0 gives no text, so the mtime element is left out rather than written empty.
        if (const std::string mtime = FatTimeIso(file.Time, file.Date); !mtime.empty()) {
            text += "    <mtime>" + mtime + "</mtime>\n";
        }
        text += "    <byte_runs>\n";
        for (const TByteRun& run : file.ByteRuns) {
            // A stretch that could not be read is zeros in the file, not the image's bytes.
            text +=
                "      <byte_run offset='" + std::to_string(run.FileOffset) +
                (run.Filled ? "' fill='0" : "' img_offset='" + std::to_string(run.ImageOffset)) +
                "' len='" + std::to_string(run.Length) + "'/>\n";
        }
        text += "    </byte_runs>\n    <hashdigest type='sha256'>" + file.Sha256 +
                "</hashdigest>\n  </fileobject>\n";
    }
    text += "</dfxml>\n";
    return WriteAll(target, path, text, error);
}

} // namespace tw::output
