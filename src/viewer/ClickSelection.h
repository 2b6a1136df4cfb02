#pragma once

// What a click, a Shift-click or a drawn rectangle makes the selection, from
// the shapes under the pointer and what is selected already.

#include <functional>
#include <vector>

namespace viewer {

// The parent group of a shape by ID; 0 for a shape of the page itself.
using ParentOf = std::function<int(int id)>;

// The shape a click on `chain` picks. `chain` holds the shapes under the
// pointer from the top-level shape down to the deepest member (IDs); empty
// on empty paper, which picks nothing (0). A click inside a selected group
// picks its member under the pointer, and so does a click on a member of the
// group whose member is selected; otherwise the top-level shape is picked.
// With Shift, a selected shape under the pointer is picked itself, so that
// the click takes it out of the selection.
int ShapeToPick(const std::vector<int>& chain, const std::vector<int>& selected, const ParentOf& parentOf,
                bool shift = false);

// The selection after a click that picked `picked` (0: nothing): only that
// shape; with Shift, the selection with `picked` added at its end, or taken
// out when it was selected. A click on nothing without Shift empties it.
std::vector<int> SelectionAfterClick(const std::vector<int>& selected, int picked, bool shift);

// The selection after a rectangle drawn over `enclosed` (the top-level
// shapes wholly inside it, in page order): those; with Shift, the selection
// with those not yet in it added at its end.
std::vector<int> SelectionAfterRectangle(const std::vector<int>& selected, const std::vector<int>& enclosed,
                                         bool shift);

} // namespace viewer
