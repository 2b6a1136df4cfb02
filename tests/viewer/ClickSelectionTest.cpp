// What a click, a Shift-click and a rectangle make the selection: the
// top-level shape, a selected group's member, a member's sibling.

#include <gtest/gtest.h>

#include <map>

#include "viewer/ClickSelection.h"

namespace viewer {
namespace {

// Page: shape 1; group 10 with members 11 and 12; 12 is itself a group with
// member 13.
int parentOf(int id)
{
    static const std::map<int, int> parents{{11, 10}, {12, 10}, {13, 12}};
    auto it = parents.find(id);
    return it == parents.end() ? 0 : it->second;
}

TEST(ShapeToPick, ASelectedGroupHandsTheClickToItsMemberOneLevelAtATime)
{
    struct Case {
        const char* what;
        std::vector<int> chain;
        std::vector<int> selected;
        bool shift;
        int picked;
    };
    const Case cases[] = {
        {"empty paper", {}, {1}, false, 0},
        {"a plain shape", {1}, {}, false, 1},
        {"a group not selected", {10, 11}, {}, false, 10},
        {"a group selected: its member", {10, 11}, {10}, false, 11},
        {"a member selected: its sibling", {10, 11}, {12}, false, 11},
        {"a selected member stays picked", {10, 11}, {11}, false, 11},
        {"a member group selected: its member", {10, 12, 13}, {12}, false, 13},
        {"the outer group selected: one level down only", {10, 12, 13}, {10}, false, 12},
        {"another shape selected: the top-level shape", {10, 11}, {1}, false, 10},
        {"Shift on a selected group picks the group itself", {10, 11}, {10}, true, 10},
        {"Shift on a selected member picks the member", {10, 12, 13}, {1, 13}, true, 13},
        {"Shift on a shape not selected", {1}, {10}, true, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShapeToPick(c.chain, c.selected, parentOf, c.shift), c.picked) << c.what;
    }
}

TEST(SelectionAfterClick, ShiftAddsAtTheEndOrTakesOutAndAPlainClickReplaces)
{
    struct Case {
        const char* what;
        std::vector<int> selected;
        int picked;
        bool shift;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"a click replaces", {1, 2}, 3, false, {3}},
        {"a click on empty paper empties", {1, 2}, 0, false, {}},
        {"Shift adds at the end", {2}, 1, true, {2, 1}},
        {"Shift on a selected shape takes it out", {1, 2, 3}, 2, true, {1, 3}},
        {"Shift on empty paper keeps the selection", {1, 2}, 0, true, {1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectionAfterClick(c.selected, c.picked, c.shift), c.after) << c.what;
    }
}

TEST(SelectionAfterRectangle, SelectsTheEnclosedShapesAndShiftKeepsTheSelection)
{
    EXPECT_EQ(SelectionAfterRectangle({7}, {1, 2}, false), (std::vector<int>{1, 2}));
    EXPECT_EQ(SelectionAfterRectangle({2, 7}, {1, 2}, true), (std::vector<int>{2, 7, 1}));
    EXPECT_EQ(SelectionAfterRectangle({7}, {}, false), std::vector<int>{});
}

} // namespace
} // namespace viewer
