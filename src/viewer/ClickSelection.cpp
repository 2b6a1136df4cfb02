#include "viewer/ClickSelection.h"

#include <algorithm>

namespace viewer {

namespace {

bool holds(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool holdsChildOf(const std::vector<int>& selected, int group, const ParentOf& parentOf)
{
    return std::any_of(selected.begin(), selected.end(), [&](int id) { return parentOf(id) == group; });
}

} // namespace

int ShapeToPick(const std::vector<int>& chain, const std::vector<int>& selected, const ParentOf& parentOf,
                bool shift)
{
    if (chain.empty()) {
        return 0;
    }
    if (shift) {
        for (std::size_t level = chain.size(); level-- > 0;) {
            if (holds(selected, chain[level])) {
                return chain[level];
            }
        }
    }
    // The deepest level that the selection reaches decides: one level below
    // a selected group, or beside a selected member.
    for (std::size_t level = chain.size(); level-- > 0;) {
        const bool deeper = level + 1 < chain.size();
        if (holds(selected, chain[level])) {
            return deeper ? chain[level + 1] : chain[level];
        }
        if (deeper && holdsChildOf(selected, chain[level], parentOf)) {
            return chain[level + 1];
        }
    }
    return chain.front();
}

std::vector<int> SelectionAfterClick(const std::vector<int>& selected, int picked, bool shift)
{
    if (!shift) {
        return picked == 0 ? std::vector<int>{} : std::vector<int>{picked};
    }
    std::vector<int> after = selected;
    if (picked == 0) {
        return after;
    }
    auto it = std::find(after.begin(), after.end(), picked);
    if (it != after.end()) {
        after.erase(it);
    } else {
        after.push_back(picked);
    }
    return after;
}

std::vector<int> SelectionAfterRectangle(const std::vector<int>& selected, const std::vector<int>& enclosed,
                                         bool shift)
{
    std::vector<int> after = shift ? selected : std::vector<int>{};
    for (int id : enclosed) {
        if (!holds(after, id)) {
            after.push_back(id);
        }
    }
    return after;
}

} // namespace viewer
