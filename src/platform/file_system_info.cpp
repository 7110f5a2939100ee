/*
 * Answers questions about where a path lives: free space and network type through statvfs and
 * statfs, the mount that holds it by matching its resolved form against /proc/self/mounts, and a
 * readable type comment for a file name from the shared-mime-info database. Type comments come
 * from two lazily filled caches: Globs parses globs2 once per process, and CommentsByExtension
 * keeps each looked-up extension's comment, misses included, until SetTypeCommentLanguage changes
 * the language and empties it. MountOf goes through ResolvePath, so a path that does not exist yet
 * still lands on the mount of its nearest existing ancestor.
 */
#include "platform/file_system_info.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fnmatch.h>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <vector>

namespace tw::platform {

// Counts only the blocks free to unprivileged processes (f_bavail), in fragment-size units
// (f_frsize); a failed statvfs gives 0, the same answer as a full disk.
uint64_t FreeBytesAt(const std::string& path) {
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) != 0) {
        return 0;
    }
    return static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
}

bool IsNetworkFileSystem(const std::string& path) {
    struct statfs st {};
    if (::statfs(path.c_str(), &st) != 0) {
        return false;
    }
    constexpr long NfsMagic = 0x6969;
    constexpr long SmbMagic = 0x517B;
    constexpr long CifsMagic = static_cast<long>(0xFF534D42);
    constexpr long Smb2Magic = static_cast<long>(0xFE534D42);
    constexpr long FuseMagic = 0x65735546;
    // False when statfs fails; otherwise f_type, taken as long like the constants, must equal one
    // of the five named values.
    const long type = static_cast<long>(st.f_type);
    return type == NfsMagic || type == SmbMagic || type == CifsMagic || type == Smb2Magic ||
           type == FuseMagic;
}

namespace {

// One globs2 line: the weight that orders matches, the MIME type whose XML file holds the comment,
// and the fnmatch pattern with any trailing flags field cut off.
struct TGlob {
    int Weight;
    std::string Type;
    std::string Pattern;
};

const std::vector<TGlob>& Globs() {
    // Built once on first use; a missing or unreadable globs2 leaves the list empty, so every
    // lookup then finds no comment.
    static const std::vector<TGlob> globs = [] {
        std::vector<TGlob> list;
        std::ifstream in("/usr/share/mime/globs2");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') {
                continue;
            }
            // A line reads weight:type:pattern, optionally followed by :flags. For
            // "50:text/plain:*.txt", a is 2 and b is 13, giving weight 50, type "text/plain" and
            // pattern "*.txt". Lines with fewer than two colons are skipped, and a weight that is
            // not a number becomes 0 through atoi.
            const size_t a = line.find(':');
            const size_t b = a == std::string::npos ? a : line.find(':', a + 1);
            if (b == std::string::npos) {
                continue;
            }
            std::string pattern = line.substr(b + 1);
            if (const size_t flags = pattern.find(':'); flags != std::string::npos) {
                pattern.resize(flags);
            }
            list.push_back(
                {std::atoi(line.substr(0, a).c_str()), line.substr(a + 1, b - a - 1), pattern});
        }
        // globs2 is sorted by weight already; keep the order stable for equal weights.
        std::stable_sort(list.begin(), list.end(),
                         [](const TGlob& x, const TGlob& y) { return x.Weight > y.Weight; });
        return list;
    }();
    return globs;
}

std::string& CommentLanguage() {
    static std::string language;
    return language;
}

/// Type comments by lower-case extension: item lists ask for tens of thousands of names.
std::map<std::string, std::string>& CommentsByExtension() {
    static std::map<std::string, std::string> comments;
    return comments;
}

/// The text of a <comment> element of the line whose start tag is tag, or nothing.
std::optional<std::string> CommentIn(const std::string& line, const std::string& tag) {
    // The tag may sit anywhere in the line, but the closing tag must be on the same line; a
    // comment spread over several lines yields nothing.
    const size_t open = line.find(tag);
    if (open == std::string::npos) {
        return std::nullopt;
    }
    const size_t start = open + tag.size();
    const size_t close = line.find("</comment>", start);
    if (close == std::string::npos) {
        return std::nullopt;
    }
    return line.substr(start, close - start);
}

/// The type's comment in CommentLanguage. The untranslated one comes first in the file.
std::string ReadComment(const std::string& type) {
    const std::string& language = CommentLanguage();
    // For "zh_CN" the exact tag carries xml:lang="zh_CN" and the base tag xml:lang="zh"; with no
    // underscore both tags are the same, and the exact branch is tried first.
    const std::string country = "<comment xml:lang=\"" + language + "\">";
    const std::string base =
        "<comment xml:lang=\"" + language.substr(0, language.find('_')) + "\">";
    std::ifstream in("/usr/share/mime/" + type + ".xml");
    std::string untranslated;
    std::string withoutCountry;
    std::string line;
    while (std::getline(in, line)) {
        if (auto comment = CommentIn(line, "<comment>")) {
            untranslated = *comment;
            // With no language asked for, the untranslated comment is the answer, so reading stops
            // there.
            if (language.empty()) {
                break;
            }
        } else if (auto comment = CommentIn(line, country)) {
            // An exact match ends the search at once; a base-language match is only kept, since an
            // exact one may still follow.
            return *comment;
        } else if (auto comment = CommentIn(line, base)) {
            withoutCountry = *comment;
        }
    }
    // A missing XML file leaves both strings empty, so the result is empty and MimeTypeComment
    // reports false.
    return withoutCountry.empty() ? untranslated : withoutCountry;
}

} // namespace

void SetTypeCommentLanguage(const std::string& language) {
    // The cache is emptied only on a real change, since the comments it holds are in the previous
    // language.
    if (language != CommentLanguage()) {
        CommentLanguage() = language;
        CommentsByExtension().clear();
    }
}

bool MimeTypeComment(const std::string& fileName, std::string& comment) {
    std::map<std::string, std::string>& byExtension = CommentsByExtension();
    const size_t dot = fileName.rfind('.');
    // Only the last extension is matched, lower-cased and after a leading "a": "Notes.TXT" becomes
    // "a.txt", while "README", having no dot, becomes "areadme". That string is also the cache
    // key.
    std::string lower = "a";
    lower.append(dot == std::string::npos ? fileName : fileName.substr(dot));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto cached = byExtension.find(lower);
    if (cached == byExtension.end()) {
        std::string found;
        // Globs are in falling weight, so the first matching pattern is the heaviest one; its
        // type's XML is read just this once per key.
        for (const TGlob& glob : Globs()) {
            if (::fnmatch(glob.Pattern.c_str(), lower.c_str(), 0) == 0) {
                found = ReadComment(glob.Type);
                break;
            }
        }
        // A miss is stored as an empty comment, so later names with the same extension skip the
        // glob scan as well.
        cached = byExtension.emplace(lower, found).first;
    }
    comment = cached->second;
    return !comment.empty();
}

namespace {

// /proc/self/mounts writes blanks, tabs, newlines and backslashes in paths as \ooo.
std::string UnescapeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // A backslash followed by exactly three octal digits becomes the byte they give, so
        // "my\040disk" becomes "my disk"; any other backslash is kept as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.size() == 3 && std::all_of(digits.begin(), digits.end(),
                                                  [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

} // namespace

std::string ResolvePath(std::string path) {
    std::string tail;
    // Strips one trailing component per round until realpath succeeds, collecting the stripped
    // names in tail. For "/home/u/new/file.img" where only /home/u exists, tail grows to
    // "new/file.img" and the result is the real path of /home/u plus "/new/file.img".
    while (!path.empty()) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) {
            std::string result = resolved;
            if (!tail.empty()) {
                result += (result == "/" ? "" : "/") + tail;
            }
            return result;
        }
        // Stops once even the current directory or the root cannot be resolved; the empty result
        // tells callers nothing is known.
        if (path == "." || path == "/") {
            break;
        }
        const size_t slash = path.find_last_of('/');
        const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
        // An empty last component, from a trailing or doubled slash, adds nothing to tail.
        if (!last.empty()) {
            tail = tail.empty() ? last : last + "/" + tail;
        }
        // A relative name with no slash falls back to ".", so "foo" resolves to the current
        // directory plus "/foo".
        path = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    }
    return {};
}

namespace {

bool IsSameOrAncestor(const std::string& mountPoint, const std::string& path) {
    if (mountPoint == "/") {
        // The root holds every absolute path.
        return !path.empty() && path[0] == '/';
    }
    // The character after the prefix must be a slash or the end, so "/mnt/a" holds "/mnt/a/x" but
    // not "/mnt/ab".
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

} // namespace

TMount MountOf(const std::string& path) {
    const std::string resolved = ResolvePath(path);
    TMount best;
    // An unresolvable path returns a default TMount with every field empty, which MountPointOf
    // passes on as an empty string.
    if (resolved.empty()) {
        return best;
    }
    std::ifstream in("/proc/self/mounts");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string source, mountPoint, type;
        if (!(fields >> source >> mountPoint >> type)) {
            continue;
        }
        mountPoint = UnescapeMountField(mountPoint);
        // The last of equally long mount points is the one on top.
        if (mountPoint.size() >= best.MountPoint.size() && IsSameOrAncestor(mountPoint, resolved)) {
            // The source is unescaped too, so device or image paths with blanks come back as
            // written.
            best = TMount{UnescapeMountField(source), mountPoint, type};
        }
    }
    return best;
}

std::string MountPointOf(const std::string& path) {
    return MountOf(path).MountPoint;
}

} // namespace tw::platform
