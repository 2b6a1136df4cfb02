#pragma once

// Reading a shape's sheet as a program that draws it does: many cells of many
// shapes, each cell named once; the rows of a section with their types; the
// text with the runs its Character, Paragraph and field rows format; the
// picture of a foreign shape. Values come along the engine's one value path
// (the shape, its master, its styles), as Cell::ResultIU and ResultStr give
// them. Nothing here writes.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/visio/Visio.h"

namespace visio {

namespace detail {
struct CellAddress;
}

// A cell named once and read on many shapes: a singleton cell ("PinX"), or a
// cell of a row of a section by the row's key as the file keys it: its index
// for Character, Paragraph, Geometry, FillGradient, Layer... rows
// ("Character", "0", "Size"), its name for User and Property rows. A geometry
// section is named with its index in the file: "Geometry0" is the first.
class CellKey {
public:
    explicit CellKey(const std::string& cell);
    CellKey(const std::string& section, const std::string& row, const std::string& cell);

private:
    friend class ShapeSheet;
    std::shared_ptr<const detail::CellAddress> address_;
};

// A cell's value in internal units (inches, radians), or its text; `exists`
// is false when no sheet along the inheritance chain has the cell.
struct CellResult {
    bool exists = false;
    bool isText = false;
    double number = 0;
    std::string text;
    // The number, or `otherwise` for a text or a cell that is nowhere.
    double numberOr(double otherwise) const { return exists && !isText ? number : otherwise; }
};

// A row of a section as the shape sees it (its master's rows, less those it
// deletes, then its own): the key to read its cells by and the row's type
// ("MoveTo", "LineTo"... for geometry rows, empty elsewhere).
struct SheetRow {
    std::string key;
    std::string type;
};

// One run of a shape's text: characters that one Character row and one
// Paragraph row format. A field's run holds the text the field shows.
// Paragraphs end with a line feed; the line feed that ends the stored text is
// not part of any run.
struct TextRun {
    std::string text;
    int characterRow = 0;
    int paragraphRow = 0;
    int field = -1;          // the Field row of a field's run, else -1
};

// The picture of a foreign shape: its kind as the file names it ("Bitmap",
// "EnhMetaFile", "Object"...), the compression of a bitmap ("PNG", "JPEG",
// "BMP", "GIF", "TIFF"), and the bytes of the picture's part.
struct ForeignPicture {
    std::string foreignType;
    std::string compression;
    std::string partName;
    std::string bytes;
};

class ShapeSheet {
public:
    // A view on `shape`; VisioError for the empty reference.
    explicit ShapeSheet(const Shape& shape);

    CellResult Result(const CellKey& key) const;
    // The rows of a section ("Character", "Geometry0", "Layer"...).
    std::vector<SheetRow> Rows(const std::string& section) const;
    // The indices of the shape's geometry sections in order ("Geometry" IX),
    // its master's less those it deletes, then its own.
    std::vector<int> GeometrySections() const;
    // The shape's own text, else its master's, in runs; empty when it has none.
    std::vector<TextRun> TextRuns() const;
    // "Shape", "Group", "Foreign", "Guide"... as the shape or its master names it.
    std::string Type() const;
    // The picture of a foreign shape (its own, else its master's); nothing when
    // the shape has none or its part is missing.
    std::optional<ForeignPicture> Picture() const;

private:
    Shape shape_;
};

// The XML of the document's theme part, found by its relationship from the
// document part; empty when the drawing has no theme.
std::string ThemeXml(const Document& document);

// The document's colour table beyond the 24 standard colours: index and
// "#RRGGBB", in file order.
std::vector<std::pair<int, std::string>> ColorTable(const Document& document);

// The name of a font by the ID a Character row's Font cell holds in drawings
// that number their fonts; empty when the document has no such font.
std::string FaceName(const Document& document, int id);

// The background page that `page` shows beneath its own shapes; an empty Page
// when it has none.
Page BackPage(const Page& page);
// Whether `page` is a background page (one that other pages show beneath theirs).
bool IsBackground(const Page& page);

} // namespace visio
