#pragma once

// Recalculation put off until somebody reads. A write records the shape and
// the cells written; the values that follow from them (in the shape, its
// sub-shapes and the connectors glued to them) and the field texts that show
// them are brought up to date when one of those shapes is read, and whatever
// is still pending when the document is saved. Pending writes are
// recalculated in the order they were made, as if each had been at once: a
// read recalculates the writes up to the last one that concerns the shape
// read. A command that writes many shapes and reads none of them back
// recalculates each shape once, at the save, instead of at every write.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/visio/detail/CellValues.h"

namespace visio::detail {

// The writes of a document whose consequences are not yet recalculated.
struct PendingRecalculations {
    struct Entry {
        SheetContainer* container = nullptr;
        pugi::xml_node_struct* shape = nullptr;   // null once recalculated
        std::vector<CellAddress> written;
    };
    std::vector<Entry> entries;                    // in the order of each shape's first write
    std::unordered_map<pugi::xml_node_struct*, std::size_t> byShape;
    std::size_t firstPending = 0;                  // entries before it are all recalculated
    // While a recalculation runs, reads see the values as they stand: the
    // writes before it are recalculated already, and those after it follow.
    bool recalculating = false;
};

// Records that the `written` cells of `shape` changed; nothing is recalculated yet.
void deferRecalculation(const ShapeRef& shape, const std::vector<CellAddress>& written);

// Recalculates every pending write of the document, in the order written.
void bringDocumentUpToDate(DocumentData& doc);

} // namespace visio::detail
