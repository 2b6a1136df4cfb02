// The drawing window's command line: the drawing, its own steps and the
// launcher's, numbered in one order.

#include <gtest/gtest.h>

#include "viewer/ViewerCommandLine.h"

namespace viewer {
namespace {

ViewerCommandLine parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "/usr/bin/kalemar-view");
    return ParseViewerCommandLine(args);
}

std::string parseError(std::vector<std::string> args)
{
    try {
        parse(std::move(args));
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(ParseViewerCommandLine, ReadsTheDrawingAndEveryStepInOrder)
{
    const ViewerCommandLine line =
        parse({"--page", "Отгрузка", "order.vsdx", "--click", "35,250.5", "--shift-click", "-1.5,2", "--find", "О-2",
               "--run", "5", "--set", "edtNAIM=Клиент", "--press", "btnSAVE", "--print", "selection", "--print",
               "shapeData", "--print", "edtFIND", "--quit"});
    EXPECT_EQ(line.drawing, "order.vsdx");
    ASSERT_EQ(line.steps.size(), 11u);
    const ViewerStep::Kind kinds[] = {ViewerStep::Page,   ViewerStep::Click,          ViewerStep::ShiftClick,
                                      ViewerStep::Find,   ViewerStep::Run,            ViewerStep::Window,
                                      ViewerStep::Window, ViewerStep::PrintSelection, ViewerStep::PrintShapeData,
                                      ViewerStep::Window, ViewerStep::Quit};
    for (std::size_t i = 0; i < line.steps.size(); ++i) {
        EXPECT_EQ(line.steps[i].kind, kinds[i]) << i;
        EXPECT_EQ(line.steps[i].number, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(line.steps[0].value, "Отгрузка");
    EXPECT_DOUBLE_EQ(line.steps[1].x, 35);
    EXPECT_DOUBLE_EQ(line.steps[1].y, 250.5);
    EXPECT_DOUBLE_EQ(line.steps[2].x, -1.5);
    EXPECT_EQ(line.steps[3].value, "О-2");
    EXPECT_EQ(line.steps[4].command, 5);
    EXPECT_EQ(line.steps[5].window.kind, ui::ScriptStep::Set);
    EXPECT_EQ(line.steps[5].window.control, "edtNAIM");
    EXPECT_EQ(line.steps[5].window.number, 6) << "a launcher's step is numbered among all";
    EXPECT_EQ(line.steps[9].window.control, "edtFIND") << "another --print is the launcher's";
    EXPECT_EQ(DescribeViewerStep(line.steps[1]), "step 2 (--click 35,250.5)");
}

TEST(ParseViewerCommandLine, HelpAndVersionWinWhateverElseIsThere)
{
    EXPECT_TRUE(parse({"--bogus", "--help"}).help);
    EXPECT_TRUE(parse({"a.vsdx", "b.vsdx", "--version"}).version);
    EXPECT_TRUE(parse({}).steps.empty());
    EXPECT_EQ(parse({}).drawing, "");
}

TEST(ParseViewerCommandLine, RefusesWhatItCannotRead)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--zoom", "2"}, "unknown option --zoom"},
        {{"a.vsdx", "b.vsdx"}, "one drawing at a time"},
        {{"--click", "35"}, "--click takes X,Y in millimetres"},
        {{"--click", "a,b"}, "--click takes X,Y in millimetres"},
        {{"--click"}, "--click needs a value"},
        {{"--page", "--quit"}, "--page needs a value"},
        {{"--run", "five"}, "--run takes a command number, not 'five'"},
        {{"--press"}, "--press needs a value"},
    };
    for (const auto& [args, message] : cases) {
        EXPECT_NE(parseError(args).find(message), std::string::npos) << parseError(args);
    }
    EXPECT_EQ(parse({"--find", "--x"}).steps.at(0).value, "--x") << "a search text may look like an option";
}

} // namespace
} // namespace viewer
