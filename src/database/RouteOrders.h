#pragma once

// The orders in which the connectors of one gap take its lanes, and those of
// one channel its bands, chosen so that the fewest lines cross there. Within
// one gap (or channel) whether two connectors cross depends only on which of
// the two comes first, so each order is the answer to a cost of pairs; the
// places of everything else stay as they are.

#include <cstddef>
#include <vector>

#include "database/RouteLayout.h"

namespace diagram {

// An order of `cost.size()` things in which the sum of cost[i][j] over every
// i placed before j is small: from `start`, each thing moves to the place
// that lowers the sum most, until none does.
std::vector<std::size_t> LeastCostOrder(const std::vector<std::vector<int>>& cost, std::vector<std::size_t> start);

// The lanes of gap `gap` in their best order; the other places as they are.
std::vector<Piece> BestLaneOrder(const Layout& layout, std::size_t gap);

// The bands of channel `channel` in their best order.
std::vector<std::size_t> BestBandOrder(const Layout& layout, std::size_t channel);

} // namespace diagram
