#pragma once

// The places the connectors of the entity diagram take, and the geometry that
// follows from them. Every connector leaves its entity's point through a fan
// of short spokes shared with the other connectors of that point, runs
// vertically in a lane of the gap left of its entity's column, and, when it
// joins two columns, horizontally along a band of a channel between (or
// above, or below) the rows of entities. Which lane, which band and which
// channel each connector takes is the layout's state; the search in
// EntityRoutes.cpp changes it and the geometry is made anew from it.

#include <cstddef>
#include <vector>

#include "database/EntityRoutes.h"

namespace diagram {

enum class LinkKind { Across, SameColumn, Loop };

// A connector's vertical in a gap: the one of a connector along one column
// or of a loop, or one of the two of a connector across columns (`atEnd`
// tells which).
struct Piece {
    std::size_t link = 0;
    bool atEnd = false;
    bool operator==(const Piece&) const = default;
};

// The vertical strip left of a column; lanes[0] lies nearest the column.
struct Gap {
    double lo = 0;
    double hi = 0;
    std::vector<Piece> lanes;
};

// The horizontal strip above row k (open upwards for k = 0, downwards below
// the last row). Bands stack from the edge next to the row above, each
// holding one connector's line and label; feet stack from the edge next to
// the row below, each holding the label of a loop on an entity of that row.
struct Channel {
    double bottom = 0;
    double top = 0;
    std::vector<std::size_t> bands;
    std::vector<std::size_t> feet;

    bool OpenAbove() const;
    bool OpenBelow() const;
    // How many bands and feet fit; a very large number for an open channel.
    int Capacity() const;
    // The lower edge of band `index`, and of foot `index`.
    double BandBottom(std::size_t index) const;
    double FootBottom(std::size_t index) const;
};

struct Layout {
    std::vector<EntityBox> boxes;
    std::vector<Link> links;
    std::vector<LinkKind> kinds;
    std::vector<int> channelOf; // per link: the channel of its band or foot
    std::vector<Gap> gaps;
    std::vector<Channel> channels;
    std::vector<double> columnLeft;
    std::vector<double> columnRight;
    std::vector<double> rowTop;

    // The channels a link may take: for a link across columns any from above
    // its upper row to below its lower one; for a link along one column those
    // between its rows; for a loop the one above its row.
    std::vector<int> ChannelChoices(std::size_t link) const;
    // Moves a link's band to `channel`, at the front or the back of its bands.
    void MoveToChannel(std::size_t link, int channel, bool front);
};

// The grid of the boxes and every link in its first place: its lanes in the
// gaps of its columns, its band in the channel nearest its rows that has room.
Layout InitialLayout(const std::vector<EntityBox>& boxes, const std::vector<Link>& links);

struct LabelPlace {
    Rect box;
    LabelAlign align = LabelAlign::Centre;
};

// Where each link stands as the layout's orders place it.
struct Places {
    std::vector<double> beginX; // the lane of the begin piece (of the only piece when there is one)
    std::vector<double> endX;
    std::vector<std::size_t> beginLane;
    std::vector<std::size_t> endLane;
    std::vector<double> bandBottom; // of the band, or of the foot for a loop

    // The height of a link's line in its band.
    double LineY(std::size_t link) const;
};

Places PlacesOf(const Layout& layout);

// A route's label may stand in any of these places, the first that is free
// preferred.
struct Placed {
    Route route;
    std::vector<LabelPlace> labelChoices;
};

// The routes and label places of every link, in the links' order, as the
// layout now stands.
std::vector<Placed> BuildRoutes(const Layout& layout);

} // namespace diagram
