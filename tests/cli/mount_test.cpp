// tarnwell-cli mount as a user runs it: a real FUSE mount in a child process, copied from with
// cp -a and compared with what save writes, read-only, and taken down however a test ends.
#include "run_cli.h"
#include "support/fat_image_builder.h"
#include "support/image_tools.h"
#include "support/shared_images.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace tw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Quote;
using test::RunCli;
using test::TResult;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The mount points of this process's view of the machine (the fifth field of mountinfo).
bool IsMountPoint(const std::string& folder) {
    std::ifstream in("/proc/self/mountinfo");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        if (point == folder) {
            return true;
        }
    }
    return false;
}

/// tarnwell-cli ARGS in a child process of its own, its output in files. Whatever a test
/// does, the mount and the child are gone when it goes: unmounted (lazily, should the
/// folder be busy), then ended.
class TMountProcess {
public:
    TMountProcess(const std::string& args, std::string folder, const test::TTempDir& dir)
        : m_Folder(std::move(folder)), m_Out(dir.File("mount.out")), m_Err(dir.File("mount.err")) {
        const std::string command = "exec " + Quote(TW_CLI_PATH) + " --no-system-devices " + args +
                                    " </dev/null >" + Quote(m_Out) + " 2>" + Quote(m_Err);
        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~TMountProcess() {
        if (IsMountPoint(m_Folder)) {
            (void)test::Run("fusermount3 -u -z " + Quote(m_Folder) + " 2>/dev/null");
        }
        if (m_Pid > 0 && Wait(5s) == NotEnded) {
            ::kill(m_Pid, SIGKILL);
            int status = 0;
            ::waitpid(m_Pid, &status, 0);
        }
    }
    TMountProcess(const TMountProcess&) = delete;
    TMountProcess& operator=(const TMountProcess&) = delete;

    /// Waits until the folder is a mount point; false when the child ended first or 30
    /// seconds passed.
    bool Mounted() {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end) {
            if (IsMountPoint(m_Folder)) {
                return true;
            }
            if (Wait(0s) != NotEnded) {
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    static constexpr int NotEnded = -1000;
    /// The child's exit status (128 + the signal that ended it), or NotEnded when it is
    /// still running after limit.
    int Wait(std::chrono::seconds limit = 20s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (m_Ended == NotEnded) {
            int status = 0;
            if (::waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
                m_Ended = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else if (std::chrono::steady_clock::now() >= end) {
                break;
            } else {
                std::this_thread::sleep_for(20ms);
            }
        }
        return m_Ended;
    }
    void Signal(int signal) const { ::kill(m_Pid, signal); }
    [[nodiscard]] std::string Out() const { return ReadText(m_Out); }
    [[nodiscard]] std::string Err() const { return ReadText(m_Err); }

private:
    std::string m_Folder;
    std::string m_Out;
    std::string m_Err;
    pid_t m_Pid = -1;
    int m_Ended = NotEnded;
};

/// A folder tree as cp -a and save leave it: each path below the folder with its kind, and
/// a file's bytes, and the modified time of both.
std::map<std::string, std::string> TreeOf(const std::string& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        std::string what = entry.is_directory() ? "folder" : "file of " + ReadText(entry.path());
        tree[fs::relative(entry.path(), folder).string()] =
            what + ", modified " + std::to_string(status.st_mtim.tv_sec);
    }
    return tree;
}

std::string Lines(int count, int seed) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "mounted " + std::to_string(seed) + " line " + std::to_string(i) + "\n";
    }
    return text;
}

/// One FAT16 volume of the real tools: live files, and deleted ones with a long name, two
/// that both show as "_EADME.TXT", one of 300 kB, one in a live folder and one in a deleted
/// folder.
class Mount : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Images = new test::TSharedImages("mount_volume", MakeVolume);
        s_Volume = s_Images->File("volume.img");
    }
    static void TearDownTestSuite() {
        delete s_Images;
        s_Images = nullptr;
    }
    static bool MakeVolume(const std::string& dir) {
        const std::string image = dir + "/volume.img";
        const std::string tool = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
        const std::string i = " -i " + Quote(image) + " ";
        auto source = [&](const std::string& name, const std::string& text) {
            std::ofstream(dir + "/" + name, std::ios::binary) << text;
            return Quote(dir + "/" + name);
        };
        return test::Run("mkfs.fat -C -F 16 -n MOUNTME " + Quote(image) + " 16384 >/dev/null") &&
               test::Run(tool + "mmd" + i + "::DOCS ::OLD") &&
               test::Run(tool + "mcopy" + i + source("a", Lines(400, 1)) +
                         " '::DOCS/Annual report.txt'") &&
               test::Run(tool + "mcopy" + i + source("k", Lines(20, 2)) + " ::KEEP.TXT") &&
               test::Run(tool + "mcopy" + i + source("l", Lines(90, 3)) +
                         " '::Long file name.txt'") &&
               test::Run(tool + "mcopy" + i + source("r", Lines(900, 4)) + " ::README.TXT") &&
               test::Run(tool + "mcopy" + i + source("z", Lines(30, 5)) + " ::ZEADME.TXT") &&
               test::Run(tool + "mcopy" + i + source("b", Lines(9000, 6)) + " ::BIG.BIN") &&
               test::Run(tool + "mcopy" + i + source("o", Lines(50, 7)) +
                         " '::OLD/inner file.txt'") &&
               // A live file in two runs: it fills the hole a deleted file left, then goes
               // on past the file written after that one.
               test::Run(tool + "mcopy" + i + source("g", Lines(100, 8)) + " ::GAP.TXT") &&
               test::Run(tool + "mcopy" + i + source("f", Lines(50, 9)) + " ::AFTER.TXT") &&
               test::Run(tool + "mdel" + i + "::GAP.TXT") &&
               test::Run(tool + "mcopy" + i + source("p", Lines(2000, 10)) + " ::FRAG.TXT") &&
               test::Run(tool + "mdel" + i +
                         "'::DOCS/Annual report.txt' '::Long file name.txt' ::README.TXT "
                         "::ZEADME.TXT ::BIG.BIN") &&
               test::Run(tool + "mdeltree" + i + "::OLD");
    }

    void SetUp() override {
        if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0 ||
            !test::Run("command -v fusermount3 >/dev/null 2>&1")) {
            GTEST_SKIP() << "a FUSE mount needs root, /dev/fuse and fusermount3";
        }
        ASSERT_TRUE(s_Images->Made());
        fs::create_directory(m_Work.File("mnt"));
        m_Mount = fs::canonical(m_Work.File("mnt")).string();
    }

    void TearDown() override {
        // Should a mount outlive the process that served it, it goes before its folder does.
        if (!m_Mount.empty() && IsMountPoint(m_Mount)) {
            (void)test::Run("fusermount3 -u -z " + Quote(m_Mount) + " 2>/dev/null");
        }
    }

    static std::string Volume() { return "--image " + Quote(s_Volume); }

    static test::TSharedImages* s_Images;
    static std::string s_Volume;
    test::TTempDir m_Work;
    /// An empty folder of m_Work to mount on, as mountinfo names it.
    std::string m_Mount;
};

test::TSharedImages* Mount::s_Images = nullptr;
std::string Mount::s_Volume;

/// The value of a field of the ls --json line of the item named name.
std::string JsonField(const std::string& listing, const std::string& name,
                      const std::string& field) {
    const size_t line = listing.find("\"name\":\"" + name + "\"");
    if (line == std::string::npos) {
        return {};
    }
    const size_t at = listing.find("\"" + field + "\":", line);
    const size_t from = at + field.size() + 3;
    const bool quoted = listing[from] == '"';
    const size_t end = listing.find_first_of(quoted ? "\"" : ",}", from + (quoted ? 1 : 0));
    return listing.substr(from + (quoted ? 1 : 0), end - from - (quoted ? 1 : 0));
}

TEST_F(Mount, ACopyOfDeletedIsWhatSaveWritesAndNothingCanBeWritten) {
    TMountProcess mount(Volume() + " mount 0 " + Quote(m_Mount), m_Mount, m_Work);
    ASSERT_TRUE(mount.Mounted()) << mount.Err();

    const std::string copied = m_Work.File("copied");
    const std::string saved = m_Work.File("saved");
    ASSERT_TRUE(test::Run("cp -a " + Quote(m_Mount + "/0/Deleted") + " " + Quote(copied)));
    const TResult save = RunCli(Volume() + " save 0 Deleted --to " + Quote(saved));
    ASSERT_EQ(save.Status, 0) << save.Err;
    const std::map<std::string, std::string> tree = TreeOf(copied);
    EXPECT_EQ(tree, TreeOf(saved + "/Deleted")) << "names, bytes and times";
    EXPECT_EQ(ReadText(copied + "/_EADME.TXT"), Lines(900, 4));
    EXPECT_EQ(ReadText(copied + "/_EADME (2).TXT"), Lines(30, 5));
    EXPECT_EQ(ReadText(copied + "/Long file name.txt"), Lines(90, 3));
    EXPECT_EQ(ReadText(copied + "/_LD/inner file.txt"), Lines(50, 7));
    EXPECT_EQ(ReadText(copied + "/_IG.BIN"), Lines(9000, 6));
    EXPECT_EQ(ReadText(copied + "/DOCS/Annual report.txt"), Lines(400, 1));
    EXPECT_TRUE(fs::is_regular_file(m_Mount + "/0/Root/KEEP.TXT"));
    EXPECT_EQ(ReadText(m_Mount + "/0/Root/FRAG.TXT"), Lines(2000, 10)) << "a file in two runs";
    EXPECT_TRUE(fs::is_directory(m_Mount + "/0/Lost"));
    EXPECT_NE(
        mount.Out().find("drive 0 mounted read-only at " + m_Mount + "; fusermount3 -u " + m_Mount),
        std::string::npos)
        << mount.Out();

    // The grade and the first cluster of a deleted file, as ls --json gives them.
    const TResult listing = RunCli(Volume() + " ls 0 Deleted --json");
    const std::string file = m_Mount + "/0/Deleted/Long file name.txt";
    char value[64] = {};
    const ssize_t grade = ::getxattr(file.c_str(), "user.tarnwell.grade", value, sizeof value);
    ASSERT_GT(grade, 0) << std::strerror(errno);
    EXPECT_EQ(std::string(value, static_cast<size_t>(grade)),
              JsonField(listing.Out, "Long file name.txt", "grade"));
    const ssize_t cluster =
        ::getxattr(file.c_str(), "user.tarnwell.first_cluster", value, sizeof value);
    ASSERT_GT(cluster, 0) << std::strerror(errno);
    EXPECT_EQ(std::string(value, static_cast<size_t>(cluster)),
              JsonField(listing.Out, "Long file name.txt", "cluster"));
    char names[256] = {};
    const ssize_t listed = ::listxattr(file.c_str(), names, sizeof names);
    EXPECT_EQ(std::string(names, static_cast<size_t>(std::max<ssize_t>(listed, 0))),
              std::string("user.tarnwell.first_cluster\0user.tarnwell.grade\0", 48));

    const std::string folder = m_Mount + "/0/Deleted";
    const struct {
        const char* What;
        std::function<int()> Call;
    } writes[] = {
        {"a new file",
         [&] { return ::open((folder + "/new.txt").c_str(), O_CREAT | O_WRONLY, 0644); }},
        {"a file opened for writing", [&] { return ::open(file.c_str(), O_WRONLY); }},
        {"a folder", [&] { return ::mkdir((folder + "/new").c_str(), 0755); }},
        {"a removal", [&] { return ::unlink(file.c_str()); }},
        {"a rename", [&] { return ::rename(file.c_str(), (folder + "/renamed.txt").c_str()); }},
        {"an extended attribute", [&] { return ::setxattr(file.c_str(), "user.note", "x", 1, 0); }},
    };
    for (const auto& write : writes) {
        errno = 0;
        EXPECT_EQ(write.Call(), -1) << write.What;
        EXPECT_EQ(errno, EROFS) << write.What;
    }

    ASSERT_TRUE(test::Run("fusermount3 -u " + Quote(m_Mount)));
    EXPECT_EQ(mount.Wait(), 0) << mount.Err();
    EXPECT_FALSE(IsMountPoint(m_Mount));
}

TEST_F(Mount, AFileWhoseClustersLiePastTheEndOfACutImageFailsAloneWithEio) {
    const std::string image = m_Work.File("cut.img");
    const std::string tool = "MTOOLS_SKIP_CHECK=1 ";
    const std::string small = m_Work.File("small");
    const std::string big = m_Work.File("big");
    std::ofstream(small, std::ios::binary) << Lines(30, 8);
    test::WriteWholeFile(big, test::PatternBytes(6 << 20, 9));
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 16 -s 1 " + Quote(image) + " 8192 >/dev/null"));
    ASSERT_TRUE(test::Run(tool + "mcopy -i " + Quote(image) + " " + Quote(small) + " ::SMALL.TXT"));
    ASSERT_TRUE(test::Run(tool + "mcopy -i " + Quote(image) + " " + Quote(big) + " ::BIG.BIN"));
    // The image ends after 2 MiB, in the middle of BIG.BIN.
    fs::resize_file(image, 2 << 20);

    TMountProcess mount("--image " + Quote(image) + " mount 0 " + Quote(m_Mount), m_Mount, m_Work);
    ASSERT_TRUE(mount.Mounted()) << mount.Err();
    EXPECT_EQ(fs::file_size(m_Mount + "/0/Root/BIG.BIN"), 6u << 20) << "its chain is whole";
    const int bigFile = ::open((m_Mount + "/0/Root/BIG.BIN").c_str(), O_RDONLY);
    ASSERT_GE(bigFile, 0);
    std::vector<char> buffer(1 << 16);
    ssize_t got = 0;
    uint64_t total = 0;
    while ((got = ::read(bigFile, buffer.data(), buffer.size())) > 0) {
        total += static_cast<uint64_t>(got);
    }
    EXPECT_EQ(got, -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_LT(total, 2u << 20) << "what lies in the image reads";
    ::close(bigFile);
    EXPECT_EQ(ReadText(m_Mount + "/0/Root/SMALL.TXT"), Lines(30, 8)) << "the other file reads";

    // Ctrl+C ends the mount as fusermount3 -u does.
    mount.Signal(SIGINT);
    EXPECT_EQ(mount.Wait(), 0) << mount.Err();
    EXPECT_FALSE(IsMountPoint(m_Mount));
    EXPECT_EQ(mount.Err().find("[a]bort"), std::string::npos) << "nothing is asked";
}

TEST_F(Mount, OnlyAnEmptyFolderIsMountedOn) {
    const std::string file = m_Work.File("file");
    const std::string full = m_Work.File("full");
    std::ofstream(file) << "x";
    fs::create_directory(full);
    std::ofstream(full + "/mine.txt") << "mine";
    const struct {
        std::string Folder;
        const char* Why;
    } refused[] = {{m_Work.File("missing"), "there is no such folder"},
                   {file, "it is not a folder"},
                   {full, "the folder is not empty"}};
    for (const auto& c : refused) {
        // Should it mount all the same, the time limit's SIGTERM takes the mount down.
        const TResult r = RunCli(Volume() + " mount 0 " + Quote(c.Folder), "timeout 20");
        EXPECT_EQ(r.Status, 1) << c.Folder;
        EXPECT_NE(r.Err.find("cannot mount on " + c.Folder + ": " + c.Why), std::string::npos)
            << r.Err;
        EXPECT_FALSE(IsMountPoint(c.Folder));
    }
    EXPECT_EQ(ReadText(full + "/mine.txt"), "mine");
    EXPECT_EQ(RunCli(Volume() + " mount 0", "timeout 20").Status, 2);
    EXPECT_EQ(RunCli(Volume() + " mount zero " + Quote(m_Mount), "timeout 20").Status, 2);
    EXPECT_EQ(RunCli(Volume() + " mount 7 " + Quote(m_Mount), "timeout 20").Status, 1);
}

TEST_F(Mount, TheReportIsWhatRecoverWritesForTheMountedCategories) {
    TMountProcess mount(Volume() + " mount 0 " + Quote(m_Mount) + " --lost-data", m_Mount, m_Work);
    ASSERT_TRUE(mount.Mounted()) << mount.Err();
    const std::string report = ReadText(m_Mount + "/0/report.csv");

    const std::string recovered = m_Work.File("recovered");
    const TResult recover =
        RunCli(Volume() + " recover 0 --live --report csv --to " + Quote(recovered));
    ASSERT_EQ(recover.Status, 0) << recover.Err;
    std::string expected = ReadText(recovered + "/report.csv");
    // The same rows, naming the files where the mount shows them.
    const std::string from = recovered + "/0/";
    const std::string to = m_Mount + "/0/";
    for (size_t at = expected.find(from); at != std::string::npos;
         at = expected.find(from, at + to.size())) {
        expected.replace(at, from.size(), to);
    }
    EXPECT_EQ(report, expected);
    EXPECT_NE(report.find(to + "Deleted/_EADME.TXT,Deleted\\_EADME.TXT,"), std::string::npos)
        << report;
}

} // namespace
} // namespace tw
