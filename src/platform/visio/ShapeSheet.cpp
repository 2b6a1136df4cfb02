// Reading shape sheets for drawing them: cells by prepared keys, section rows,
// text runs, pictures, and the document parts a drawing needs beside.

#include "platform/visio/ShapeSheet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/visio/detail/CellValues.h"
#include "platform/visio/detail/FieldText.h"

namespace visio {

using detail::ApplicationData;
using detail::CellAddress;
using detail::ShapeRef;

namespace {

constexpr const char* kRelTheme = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";

ShapeRef refOf(const Shape& shape) {
    if (!shape)
        throw VisioError("The shape reference holds no shape");
    return {ApplicationData::containerOf(shape), ApplicationData::nodeOf(shape)};
}

bool isIndex(const std::string& key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The Text element the shape shows: its own, else its master's.
pugi::xml_node shownTextElement(const ShapeRef& shape) {
    for (ShapeRef s = shape; s; s = detail::masterShapeOf(s))
        if (pugi::xml_node text = s.node.child("Text"))
            return text;
    return {};
}

std::string elementText(pugi::xml_node element) {
    std::string text;
    for (pugi::xml_node n : element.children())
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            text += n.value();
    return text;
}

// Stored line ends read as LF, as Shape::Text gives them (CR LF and a lone CR).
std::string normalizedLineEnds(const std::string& raw) {
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\r') {
            text += raw[i];
            continue;
        }
        text += '\n';
        if (i + 1 < raw.size() && raw[i + 1] == '\n')
            ++i;
    }
    return text;
}

void appendRun(std::vector<TextRun>& runs, std::string text, int cp, int pp, int field) {
    if (text.empty())
        return;
    if (!runs.empty() && runs.back().field < 0 && field < 0 && runs.back().characterRow == cp &&
        runs.back().paragraphRow == pp) {
        runs.back().text += text;
        return;
    }
    runs.push_back({std::move(text), cp, pp, field});
}

} // namespace

CellKey::CellKey(const std::string& cell) {
    auto a = std::make_shared<CellAddress>();
    a->name = cell;
    a->formulaName = cell;
    address_ = std::move(a);
}

CellKey::CellKey(const std::string& section, const std::string& row, const std::string& cell) {
    auto a = std::make_shared<CellAddress>();
    a->section = section;
    a->rowKey = row;
    a->rowByIndex = isIndex(row);
    a->name = cell;
    a->formulaName = section + "." + row + "." + cell;
    address_ = std::move(a);
}

ShapeSheet::ShapeSheet(const Shape& shape) : shape_(shape) { refOf(shape); }

CellResult ShapeSheet::Result(const CellKey& key) const {
    CellResult result;
    std::optional<formula::Value> v = detail::valueOf(refOf(shape_), *key.address_);
    if (!v)
        return result;
    result.exists = true;
    result.isText = v->type == formula::Value::Type::String;
    if (result.isText)
        result.text = std::move(v->text);
    else
        result.number = v->number;
    return result;
}

std::vector<SheetRow> ShapeSheet::Rows(const std::string& section) const {
    std::vector<SheetRow> rows;
    for (const detail::RowInfo& r : detail::rowsFor(refOf(shape_), section))
        rows.push_back({r.key, r.type});
    return rows;
}

std::vector<int> ShapeSheet::GeometrySections() const {
    ShapeRef shape = refOf(shape_);
    std::vector<ShapeRef> chain;
    for (ShapeRef s = shape; s; s = detail::masterShapeOf(s))
        chain.push_back(s);
    // The master's sections first; a sheet deletes or adds sections on top.
    std::vector<int> sections;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (pugi::xml_node sec = it->node.child("Section"); sec; sec = sec.next_sibling("Section")) {
            if (std::strcmp(sec.attribute("N").value(), "Geometry") != 0)
                continue;
            int index = sec.attribute("IX").as_int();
            auto found = std::find(sections.begin(), sections.end(), index);
            if (sec.attribute("Del").as_bool()) {
                if (found != sections.end())
                    sections.erase(found);
            } else if (found == sections.end()) {
                sections.push_back(index);
            }
        }
    }
    std::stable_sort(sections.begin(), sections.end());
    return sections;
}

std::vector<TextRun> ShapeSheet::TextRuns() const {
    std::vector<TextRun> runs;
    int cp = 0, pp = 0;
    for (pugi::xml_node n : shownTextElement(refOf(shape_)).children()) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            appendRun(runs, normalizedLineEnds(n.value()), cp, pp, -1);
        } else if (std::strcmp(n.name(), "cp") == 0) {
            cp = n.attribute("IX").as_int();
        } else if (std::strcmp(n.name(), "pp") == 0) {
            pp = n.attribute("IX").as_int();
        } else if (std::strcmp(n.name(), "fld") == 0) {
            appendRun(runs, normalizedLineEnds(elementText(n)), cp, pp, n.attribute("IX").as_int());
        }
    }
    // Visio ends the stored text with a line feed after the last paragraph.
    if (!runs.empty() && runs.back().field < 0 && !runs.back().text.empty() && runs.back().text.back() == '\n') {
        runs.back().text.pop_back();
        if (runs.back().text.empty())
            runs.pop_back();
    }
    return runs;
}

std::string ShapeSheet::Type() const {
    for (ShapeRef s = refOf(shape_); s; s = detail::masterShapeOf(s))
        if (pugi::xml_attribute type = s.node.attribute("Type"))
            return type.value();
    return "Shape";
}

std::optional<ForeignPicture> ShapeSheet::Picture() const {
    for (ShapeRef s = refOf(shape_); s; s = detail::masterShapeOf(s)) {
        pugi::xml_node data = s.node.child("ForeignData");
        if (!data)
            continue;
        ForeignPicture picture;
        picture.foreignType = data.attribute("ForeignType").value();
        picture.compression = data.attribute("CompressionType").value();
        const Package& package = *s.container->doc->package;
        const std::string rid = data.child("Rel").attribute("r:id").value();
        for (const Relationship& rel : readRelationships(package, s.container->partName)) {
            if (rel.id != rid || rel.external)
                continue;
            picture.partName = resolvePartName(s.container->partName, rel.target);
            if (!package.has(picture.partName))
                return std::nullopt;
            picture.bytes = package.read(picture.partName);
            return picture;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::string ThemeXml(const Document& document) {
    detail::DocumentData* doc = ApplicationData::dataOf(document);
    if (!doc)
        throw VisioError("The document reference holds no document");
    std::optional<std::string> part = findRelatedPart(*doc->package, doc->documentPart, kRelTheme);
    return part && doc->package->has(*part) ? doc->package->read(*part) : std::string();
}

std::vector<std::pair<int, std::string>> ColorTable(const Document& document) {
    detail::DocumentData* doc = ApplicationData::dataOf(document);
    if (!doc)
        throw VisioError("The document reference holds no document");
    std::vector<std::pair<int, std::string>> colors;
    for (pugi::xml_node entry : doc->document->root().child("Colors").children("ColorEntry"))
        colors.emplace_back(entry.attribute("IX").as_int(), entry.attribute("RGB").value());
    return colors;
}

std::string FaceName(const Document& document, int id) {
    detail::DocumentData* doc = ApplicationData::dataOf(document);
    if (!doc)
        throw VisioError("The document reference holds no document");
    for (pugi::xml_node face : doc->document->root().child("FaceNames").children("FaceName"))
        if (face.attribute("ID") && face.attribute("ID").as_int() == id)
            return *face.attribute("NameU").value() ? face.attribute("NameU").value() : face.attribute("Name").value();
    return {};
}

Page BackPage(const Page& page) {
    detail::SheetContainer* c = ApplicationData::containerOf(page);
    if (!c)
        throw VisioError("The page reference holds no page");
    pugi::xml_attribute back = c->entry.attribute("BackPage");
    if (!back)
        return Page();
    for (auto& p : c->doc->pages)
        if (p->id() == back.as_int() && p.get() != c)
            return ApplicationData::page(p.get());
    return Page();
}

bool IsBackground(const Page& page) {
    detail::SheetContainer* c = ApplicationData::containerOf(page);
    if (!c)
        throw VisioError("The page reference holds no page");
    return c->entry.attribute("Background").as_bool();
}

} // namespace visio
