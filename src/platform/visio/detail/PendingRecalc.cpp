#include "platform/visio/detail/PendingRecalc.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace visio::detail {

namespace {

PendingRecalculations& pendingOf(DocumentData& doc) {
    if (!doc.pendingRecalc)
        doc.pendingRecalc = std::make_shared<PendingRecalculations>();
    return *doc.pendingRecalc;
}

bool isShape(pugi::xml_node node) { return std::strcmp(node.name(), "Shape") == 0; }

// The group that `shape` is a sub-shape of; empty for a top-level shape.
pugi::xml_node groupOf(pugi::xml_node shape) {
    pugi::xml_node shapes = shape.parent();
    if (std::strcmp(shapes.name(), "Shapes") != 0 || !isShape(shapes.parent()))
        return {};
    return shapes.parent();
}

// The last pending entry of `shape` and of the groups it is in, when later
// than `last`.
void latestWithGroups(const PendingRecalculations& pending, pugi::xml_node shape, std::optional<std::size_t>& last) {
    for (pugi::xml_node n = shape; n; n = groupOf(n))
        if (auto it = pending.byShape.find(n.internal_object()); it != pending.byShape.end())
            if (!last || it->second > *last)
                last = it->second;
}

// The last of the writes that may change what `shape` reads as: its own, its
// groups', and for a connector those of the shapes (and their groups) it is
// glued to. Nothing when none is pending.
std::optional<std::size_t> lastEntryAffecting(SheetContainer* container, pugi::xml_node shape) {
    const PendingRecalculations& pending = *container->doc->pendingRecalc;
    std::optional<std::size_t> last;
    latestWithGroups(pending, shape, last);
    if (container->kind == SheetContainer::Kind::Page && isShape(shape) && container->contents)
        if (const std::vector<int>* targets = container->glueTargetsOf(shape.attribute("ID").as_int()))
            for (int id : *targets)
                if (auto it = container->byId.find(id); it != container->byId.end())
                    latestWithGroups(pending, pugi::xml_node(it->second), last);
    return last;
}

// Takes the entry out of the pending ones.
PendingRecalculations::Entry take(DocumentData& doc, std::size_t index) {
    PendingRecalculations& pending = *doc.pendingRecalc;
    PendingRecalculations::Entry entry = std::move(pending.entries[index]);
    pending.entries[index].shape = nullptr;
    pending.byShape.erase(entry.shape);
    --doc.pendingShapes;
    return entry;
}

// The writes to `group`'s sub-shapes, taken with the group's own: one pass
// over the group's scope (which holds theirs) recalculates them all.
void takeSubShapeWrites(DocumentData& doc, pugi::xml_node group, std::vector<WrittenCell>& written) {
    std::vector<pugi::xml_node> stack;
    for (pugi::xml_node sub : group.child("Shapes").children("Shape"))
        stack.push_back(sub);
    while (!stack.empty() && doc.pendingShapes != 0) {
        pugi::xml_node n = stack.back();
        stack.pop_back();
        if (auto it = doc.pendingRecalc->byShape.find(n.internal_object()); it != doc.pendingRecalc->byShape.end())
            for (CellAddress& address : take(doc, it->second).written)
                written.push_back({n.internal_object(), std::move(address)});
        for (pugi::xml_node sub : n.child("Shapes").children("Shape"))
            stack.push_back(sub);
    }
}

void recalculateEntry(DocumentData& doc, std::size_t index) {
    if (!doc.pendingRecalc->entries[index].shape)
        return; // recalculated already, with its group
    PendingRecalculations::Entry entry = take(doc, index);
    std::vector<WrittenCell> written;
    written.reserve(entry.written.size());
    for (CellAddress& address : entry.written)
        written.push_back({entry.shape, std::move(address)});
    pugi::xml_node shape(entry.shape);
    if (shape.child("Shapes"))
        takeSubShapeWrites(doc, shape, written);
    recalculateAfter({entry.container, shape}, written);
}

// Recalculates the pending entries up to `last`, in order.
void recalculateUpTo(DocumentData& doc, std::size_t last) {
    PendingRecalculations& pending = *doc.pendingRecalc;
    pending.recalculating = true;
    try {
        for (std::size_t index = pending.firstPending; doc.pendingShapes != 0 && index <= last; ++index) {
            recalculateEntry(doc, index);
            pending.firstPending = index + 1;
        }
    } catch (...) {
        pending.recalculating = false;
        throw;
    }
    pending.recalculating = false;
    if (doc.pendingShapes == 0) {
        pending.entries.clear();
        pending.byShape.clear();
        pending.firstPending = 0;
    }
}

} // namespace

void deferRecalculation(const ShapeRef& shape, const std::vector<CellAddress>& written) {
    DocumentData& doc = *shape.container->doc;
    PendingRecalculations& pending = pendingOf(doc);
    auto [it, fresh] = pending.byShape.try_emplace(shape.node.internal_object(), pending.entries.size());
    if (fresh) {
        pending.entries.push_back({shape.container, shape.node.internal_object(), {}});
        ++doc.pendingShapes;
    }
    std::vector<CellAddress>& cells = pending.entries[it->second].written;
    for (const CellAddress& address : written) {
        const bool known = std::any_of(cells.begin(), cells.end(), [&](const CellAddress& a) {
            return a.name == address.name && a.rowKey == address.rowKey && a.section == address.section;
        });
        if (!known)
            cells.push_back(address);
    }
}

void bringPendingUpToDate(SheetContainer* container, pugi::xml_node_struct* shape) {
    DocumentData& doc = *container->doc;
    if (!shape || doc.pendingRecalc->recalculating)
        return;
    if (std::optional<std::size_t> last = lastEntryAffecting(container, pugi::xml_node(shape)))
        recalculateUpTo(doc, *last);
}

void bringDocumentUpToDate(DocumentData& doc) {
    if (doc.pendingShapes != 0 && !doc.pendingRecalc->recalculating)
        recalculateUpTo(doc, doc.pendingRecalc->entries.size() - 1);
}

} // namespace visio::detail
