#include "viewer/ShapeSearch.h"

#include <QString>

#include <algorithm>
#include <iterator>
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

// How well a text names a shape: not at all, in part, or wholly (its ID, or
// the whole of its name, element number or shown text).
enum class Match { None, Partial, Whole };

Match matchOf(const std::string& where, const QString& wanted)
{
    const QString line = oneLine(where);
    if (line.compare(wanted, Qt::CaseInsensitive) == 0) {
        return Match::Whole;
    }
    return line.contains(wanted, Qt::CaseInsensitive) ? Match::Partial : Match::None;
}

Match howWellNamed(const visio::Shape& shape, const std::string& text)
{
    if (text.empty()) {
        return Match::None;
    }
    if (std::to_string(shape.ID()) == text) {
        return Match::Whole;
    }
    const QString wanted = oneLine(text);
    Match best = std::max(matchOf(shape.Name(), wanted), matchOf(shape.ShownText(), wanted));
    if (best != Match::Whole && ElementKindOf(shape) != ElementKindOther) {
        best = std::max(best, matchOf(ReadProperty(shape, 0), wanted));
    }
    return best;
}

struct Candidate {
    ShapePlace place;
    Match match = Match::None;
};

// Every shape of `shapes` and of their groups, in search order.
void collect(const visio::Shapes& shapes, int page, const std::string& text, std::vector<Candidate>& all)
{
    for (int index = 1; index <= shapes.Count(); ++index) {
        const visio::Shape shape = shapes.Item(index);
        all.push_back({{page, shape.ID()}, howWellNamed(shape, text)});
        collect(shape.GetShapes(), page, text, all);
    }
}

// The shapes a text names: those it names wholly first, then those it names
// in part, each in search order. "2" finds the shape of ID 2 before
// "Dynamic connector.12".
std::vector<ShapePlace> rankedMatches(const std::vector<Candidate>& all)
{
    std::vector<ShapePlace> ranked;
    for (Match wanted : {Match::Whole, Match::Partial}) {
        for (const Candidate& candidate : all) {
            if (candidate.match == wanted) {
                ranked.push_back(candidate.place);
            }
        }
    }
    return ranked;
}

} // namespace

bool ShapeMatches(const visio::Shape& shape, const std::string& text)
{
    return howWellNamed(shape, text) != Match::None;
}

std::optional<ShapePlace> FindNextShape(const visio::Document& drawing, const std::string& text,
                                        std::optional<ShapePlace> after)
{
    std::vector<Candidate> all;
    const visio::Pages pages = drawing.GetPages();
    for (int page = 1; page <= pages.Count(); ++page) {
        collect(pages.Item(page).GetShapes(), page, text, all);
    }
    const std::vector<ShapePlace> ranked = rankedMatches(all);
    if (ranked.empty()) {
        return std::nullopt;
    }
    if (after) {
        const auto found = std::find(ranked.begin(), ranked.end(), *after);
        if (found != ranked.end()) {
            return std::next(found) == ranked.end() ? ranked.front() : *std::next(found);
        }
    }
    return ranked.front();
}

} // namespace viewer
