#pragma once

// Keys of the cells of section rows, made once and kept: drawing a page reads
// the same rows (a geometry section's, a first Character row's) of thousands
// of shapes. Not for use from several threads at once.

#include <map>
#include <string>
#include <vector>

#include "platform/visio/ShapeSheet.h"

namespace render {

class RowCellKeys {
public:
    RowCellKeys(std::string section, std::vector<std::string> cells)
        : section_(std::move(section)), cells_(std::move(cells)) {}

    // The keys of row `row`'s cells, in the order the cells were given.
    const std::vector<visio::CellKey>& row(const std::string& row) {
        auto it = rows_.find(row);
        if (it == rows_.end()) {
            std::vector<visio::CellKey> keys;
            keys.reserve(cells_.size());
            for (const std::string& cell : cells_)
                keys.emplace_back(section_, row, cell);
            it = rows_.emplace(row, std::move(keys)).first;
        }
        return it->second;
    }

private:
    std::string section_;
    std::vector<std::string> cells_;
    std::map<std::string, std::vector<visio::CellKey>> rows_;
};

} // namespace render
