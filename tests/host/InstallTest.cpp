// The program as `cmake --install` installs it, moved away from where it was
// installed and from the build: it runs command 2, kalemar-dump,
// kalemar-render and the drawing window with the stencils it carries, and with
// none when those are gone; the window's desktop entry and icon are installed
// beside it.

#include <gtest/gtest.h>

#include <filesystem>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/Files.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunOptions;
using testsupport::RunProgram;
using testsupport::RunResult;

QJsonObject jsonOf(const RunResult& result)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
}

// The drawing window's desktop entry is valid by the desktop's own checker,
// opens .vsdx drawings with the installed program and names the installed icon.
void expectDesktopEntry(const fs::path& prefix)
{
    const fs::path entry = prefix / "share/applications/kalemar-view.desktop";
    const RunResult valid = RunProgram("/usr/bin/desktop-file-validate", {entry.string()});
    EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
    EXPECT_EQ(valid.out + valid.err, "");
    const std::string text = testsupport::FileBytes(entry);
    for (const char* line : {"Exec=kalemar-view %f\n", "Icon=kalemar-view\n",
                             "MimeType=application/vnd.ms-visio.drawing.main+xml;\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    const std::string icon = testsupport::FileBytes(prefix / "share/icons/hicolor/scalable/apps/kalemar-view.svg");
    EXPECT_NE(icon.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
}

TEST(Install, TheInstalledProgramRunsFromWhereverItIsMoved)
{
    testsupport::TempDir folder;
    const fs::path prefix = folder.File("prefix");
    const RunResult install = RunProgram(KALEMAR_CMAKE_COMMAND, {"--install", KALEMAR_BINARY_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    for (const char* file : {"bin/kalemar", "bin/kalemar-dump", "bin/kalemar-render", "bin/kalemar-view",
                             "share/kalemar/stencils/kalemar.vssx", "share/kalemar/stencils/entity_m.vssx",
                             "share/applications/kalemar-view.desktop",
                             "share/icons/hicolor/scalable/apps/kalemar-view.svg"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    expectDesktopEntry(prefix);

    // Moved elsewhere: nothing of the build or of the first prefix in sight.
    const fs::path moved = folder.File("elsewhere") / "opt";
    fs::create_directories(moved.parent_path());
    fs::rename(prefix, moved);
    const fs::path work = folder.File("work");
    fs::create_directories(work);
    const fs::path drawing = work / "order-process.vsdx";
    fs::copy_file(fs::path(KALEMAR_SOURCE_DIR) / "examples" / "order-process.vsdx", drawing);
    RunOptions options;
    options.environment["KALEMAR_STENCIL_PATH"] = std::nullopt;
    options.workingDirectory = work.string();

    const RunResult diagram = RunProgram((moved / "bin/kalemar").string(), {"--drawing", drawing.string(), "2"}, options);
    ASSERT_EQ(diagram.exitCode, 0) << diagram.err;
    EXPECT_EQ(diagram.out, (work / "Drawing1.vsdx").string() + "\n");

    const RunResult dump = RunProgram((moved / "bin/kalemar-dump").string(), {(work / "Drawing1.vsdx").string()}, options);
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const QJsonArray shapes = jsonOf(dump).value("pages").toArray().at(0).toObject().value("shapes").toArray();
    EXPECT_EQ(shapes.size(), 9) << "five entities and four connectors";

    const RunResult picture = RunProgram((moved / "bin/kalemar-render").string(),
                                         {(work / "Drawing1.vsdx").string(), "-o", (work / "diagram.png").string()}, options);
    ASSERT_EQ(picture.exitCode, 0) << picture.err;
    EXPECT_GT(fs::file_size(work / "diagram.png"), 1000u);

    // The drawing window shows the drawing and finds its shapes there too.
    RunOptions headless = testsupport::HeadlessRunOptions(work.string());
    headless.environment["KALEMAR_STENCIL_PATH"] = std::nullopt;
    const RunResult view = RunProgram((moved / "bin/kalemar-view").string(),
                                      {drawing.string(), "--find", "Клиент", "--print", "selection", "--quit"}, headless);
    ASSERT_EQ(view.exitCode, 0) << view.err;
    EXPECT_EQ(view.out.rfind("selection=", 0), 0u) << view.out;

    const RunResult stencil = RunProgram((moved / "bin/kalemar-dump").string(),
                                         {(moved / "share/kalemar/stencils/entity_m.vssx").string()}, options);
    ASSERT_EQ(stencil.exitCode, 0) << stencil.err;
    EXPECT_EQ(jsonOf(stencil).value("masters").toArray().at(0).toObject().value("nameU").toString(),
              QStringLiteral("Entity"));

    // Its own stencils are the ones it used: without them it finds none.
    fs::rename(moved / "share/kalemar/stencils", moved / "share/kalemar/elsewhere");
    const RunResult without = RunProgram((moved / "bin/kalemar").string(), {"--drawing", drawing.string(), "2"}, options);
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_NE(without.err.find("entity_m"), std::string::npos) << without.err;
}

} // namespace
