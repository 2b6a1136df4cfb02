// The drawing's file as its owner left it: kalemar run on copies of the
// example drawing that are read-only, in a read-only folder, reached through
// a symbolic link, or of a mode of their own. Each case checks the exit code,
// the message, and the file's bytes and mode afterwards. Permissions do not
// bind root, so the runs are those of an unprivileged user (nobody, when the
// tests run as root).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "support/Files.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunResult;

const std::string kExample = std::string(KALEMAR_SOURCE_DIR) + "/examples/order-process.vsdx";

constexpr fs::perms kFolderOthersMayEnter =
    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
    fs::perms::others_exec;

struct FileState {
    std::string bytes;
    unsigned mode = 0;
    unsigned owner = 0;
    unsigned group = 0;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const fs::path& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return {testsupport::FileBytes(path), static_cast<unsigned>(st.st_mode & 07777), st.st_uid, st.st_gid};
}

class DrawingFile : public testing::Test {
protected:
    testsupport::TempDir folder;
    fs::path drawing = folder.CopyIn(kExample, "order.vsdx");

    // The folder and the drawing belong to the user the runs run as; others
    // may look into the folder.
    void SetUp() override
    {
        fs::permissions(folder.Path(), kFolderOthersMayEnter);
        testsupport::GiveToUnprivilegedUser(folder.Path());
        testsupport::GiveToUnprivilegedUser(drawing);
    }

    void TearDown() override { fs::permissions(folder.Path(), fs::perms::owner_all, fs::perm_options::add); }

    RunResult kalemar(const fs::path& file, std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--drawing", file.string()});
        return testsupport::RunUnprivileged(testsupport::KalemarExecutable(), args,
                                            testsupport::HeadlessRunOptions(folder.Path().string()));
    }

    static std::string refusal(int command, const fs::path& file, const std::string& reason)
    {
        return "Command " + std::to_string(command) + " changes the drawing, but " + file.string() +
               " cannot be saved: " + reason + ". Nothing was changed.";
    }
};

const std::vector<std::string> kNumberObjects = {"--set", "tbCONST=О-", "--choose", "RzRadioGroup1=0",
                                                 "--press", "btnSAVE", "--press", "btnClose", "7"};

// A read-only drawing: the commands that change the drawing are refused
// before any window shows (no steps are given, so a window that showed would
// end the run with its own error); the commands that only read it run.
TEST_F(DrawingFile, AReadOnlyDrawingIsRefusedByTheCommandsThatChangeIt)
{
    fs::permissions(drawing, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const FileState before = stateOf(drawing);
    struct Case {
        std::vector<std::string> steps; // the command number last
        bool refused;
    };
    const Case cases[] = {
        {{"5"}, true},
        {{"6"}, true},
        {{"7"}, true},
        {{"9"}, true},
        {{"11"}, true},
        {{"2"}, false},
        {{"--print", "reLEFT", "3"}, false},
        {{"--file", folder.File("orders.db").string(), "4"}, false},
        {{"--press", "RzButton1", "8"}, false},
        {{"--press", "btnClose", "10"}, false},
    };
    for (const Case& c : cases) {
        const int command = std::stoi(c.steps.back());
        const RunResult run = kalemar(drawing, c.steps);
        if (c.refused) {
            EXPECT_EQ(run.exitCode, 1) << command;
            EXPECT_NE(run.err.find(refusal(command, drawing, "the file is read-only")), std::string::npos)
                << command << ": " << run.err;
            EXPECT_EQ(run.out, "") << command;
        } else {
            EXPECT_EQ(run.exitCode, 0) << command << ": " << run.err;
        }
        EXPECT_EQ(stateOf(drawing), before) << command;
    }
    // Nobody has a write bit on it: its owner's word binds root too.
    const RunResult own = testsupport::RunProgram(testsupport::KalemarExecutable(),
                                                  {"--drawing", drawing.string(), "7"},
                                                  testsupport::HeadlessRunOptions(folder.Path().string()));
    EXPECT_EQ(own.exitCode, 1);
    EXPECT_NE(own.err.find(refusal(7, drawing, "the file is read-only")), std::string::npos) << own.err;
    EXPECT_EQ(stateOf(drawing), before);
    // Only the read-only commands wrote what they make: the new drawing of 2,
    // the database of 4.
    EXPECT_EQ(testsupport::FileNamesIn(folder.Path()),
              (std::vector<std::string>{"Drawing1.vsdx", "order.vsdx", "orders.db"}));
}

TEST_F(DrawingFile, ADrawingInAReadOnlyFolderIsRefused)
{
    // The drawing may be written, but its folder takes no new file, and a
    // save writes the new version beside the old one.
    testsupport::TempDir readOnly;
    const fs::path inside = readOnly.CopyIn(kExample, "order.vsdx");
    testsupport::GiveToUnprivilegedUser(inside);
    fs::permissions(readOnly.Path(), testsupport::RunningAsRoot() ? kFolderOthersMayEnter
                                                                  : fs::perms::owner_read | fs::perms::owner_exec);
    const FileState before = stateOf(inside);
    const RunResult run = kalemar(inside, kNumberObjects);
    fs::permissions(readOnly.Path(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(refusal(7, inside, "its folder " + readOnly.Path().string() +
                                              " does not let this user create files (Permission denied)")),
              std::string::npos)
        << run.err;
    EXPECT_EQ(stateOf(inside), before);
    EXPECT_EQ(testsupport::FileNamesIn(readOnly.Path()), std::vector<std::string>{"order.vsdx"});
}

// The new version goes where the link points, in that file's folder; the
// link stays a link.
TEST_F(DrawingFile, ADrawingThroughASymbolicLinkChangesTheFileItPointsTo)
{
    const fs::path links = folder.File("links");
    fs::create_directory(links);
    fs::permissions(links, kFolderOthersMayEnter);
    testsupport::GiveToUnprivilegedUser(links);
    const fs::path link = links / "current.vsdx";
    fs::create_symlink("../order.vsdx", link);
    const std::string before = testsupport::FileBytes(drawing);

    const RunResult run = kalemar(link, kNumberObjects);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, link.string() + "\n");
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "../order.vsdx");
    EXPECT_NE(testsupport::FileBytes(drawing), before);
    EXPECT_EQ(testsupport::FileNamesIn(links), std::vector<std::string>{"current.vsdx"});
    EXPECT_EQ(testsupport::FileNamesIn(folder.Path()), (std::vector<std::string>{"links", "order.vsdx"}));

    // A link to a read-only drawing is refused like the drawing itself.
    fs::permissions(drawing, fs::perms::owner_read);
    const FileState readOnly = stateOf(drawing);
    const RunResult refused = kalemar(link, kNumberObjects);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(refusal(7, link, "the file is read-only")), std::string::npos) << refused.err;
    EXPECT_EQ(stateOf(drawing), readOnly);
}

// A saved drawing keeps its mode; root, who may, also keeps its owner and
// group (here a drawing of nobody's that root changes).
TEST_F(DrawingFile, ASavedDrawingKeepsItsModeOwnerAndGroup)
{
    fs::permissions(drawing, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const FileState before = stateOf(drawing);
    const RunResult unprivileged = kalemar(drawing, kNumberObjects);
    ASSERT_EQ(unprivileged.exitCode, 0) << unprivileged.err;
    FileState after = stateOf(drawing);
    EXPECT_NE(after.bytes, before.bytes);
    EXPECT_EQ(after.mode, 0640u);
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);

    const RunResult own = testsupport::RunProgram(testsupport::KalemarExecutable(),
                                                  {"--drawing", drawing.string(), "--set", "tbCONST=П-", "--choose",
                                                   "RzRadioGroup1=1", "--press", "btnSAVE", "--press", "btnClose", "7"},
                                                  testsupport::HeadlessRunOptions(folder.Path().string()));
    ASSERT_EQ(own.exitCode, 0) << own.err;
    const FileState again = stateOf(drawing);
    EXPECT_NE(again.bytes, after.bytes);
    EXPECT_EQ(again.mode, 0640u);
    EXPECT_EQ(again.owner, before.owner);
    EXPECT_EQ(again.group, before.group);
}

// A forgotten command number is named as such, and nothing runs.
TEST_F(DrawingFile, AForgottenCommandNumberIsNamed)
{
    const FileState before = stateOf(drawing);
    for (const std::vector<std::string>& steps :
         {std::vector<std::string>{}, {"--select", "Frame"}, {"--press", "btnSAVE"}}) {
        const RunResult run = kalemar(drawing, steps);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("The command number is missing: give it as the last argument, after the options "
                               "(kalemar --help)."),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(stateOf(drawing), before);
}

} // namespace
