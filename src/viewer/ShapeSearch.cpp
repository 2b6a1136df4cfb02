#include "viewer/ShapeSearch.h"

#include <QString>

#include <vector>

#include "model/Utils.h"

namespace viewer {

namespace {

QString oneLine(const std::string& text)
{
    QString line = QString::fromStdString(text);
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QChar(0x2028), QLatin1Char(' '));
    return line;
}

bool contains(const std::string& where, const QString& wanted)
{
    return oneLine(where).contains(wanted, Qt::CaseInsensitive);
}

struct Candidate {
    ShapePlace place;
    bool matches = false;
};

// Every shape of `shapes` and of their groups, in search order.
void collect(const visio::Shapes& shapes, int page, const std::string& text, std::vector<Candidate>& all)
{
    for (int index = 1; index <= shapes.Count(); ++index) {
        const visio::Shape shape = shapes.Item(index);
        all.push_back({{page, shape.ID()}, ShapeMatches(shape, text)});
        collect(shape.GetShapes(), page, text, all);
    }
}

} // namespace

bool ShapeMatches(const visio::Shape& shape, const std::string& text)
{
    if (text.empty()) {
        return false;
    }
    if (std::to_string(shape.ID()) == text) {
        return true;
    }
    const QString wanted = oneLine(text);
    if (contains(shape.Name(), wanted) || contains(shape.ShownText(), wanted)) {
        return true;
    }
    return ElementKindOf(shape) != ElementKindOther && contains(ReadProperty(shape, 0), wanted);
}

std::optional<ShapePlace> FindNextShape(const visio::Document& drawing, const std::string& text,
                                        std::optional<ShapePlace> after)
{
    std::vector<Candidate> all;
    const visio::Pages pages = drawing.GetPages();
    for (int page = 1; page <= pages.Count(); ++page) {
        collect(pages.Item(page).GetShapes(), page, text, all);
    }
    std::size_t start = 0;
    if (after) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].place == *after) {
                start = i + 1;
                break;
            }
        }
    }
    for (std::size_t step = 0; step < all.size(); ++step) {
        const Candidate& candidate = all[(start + step) % all.size()];
        if (candidate.matches) {
            return candidate.place;
        }
    }
    return std::nullopt;
}

} // namespace viewer
