// Reading shape sheets as a drawing program does: cells by prepared keys along
// the inheritance chain and the styles, section rows, text runs, pictures,
// background pages and the document parts beside the pages.

#include <algorithm>

#include "EngineFixtures.h"
#include "platform/visio/ShapeSheet.h"
#include "platform/visio/package/Package.h"

using namespace enginetest;

namespace {

std::string renderSample(const std::string& name) { return std::string(KALEMAR_RENDER_SAMPLES_DIR) + "/" + name; }

const char* const kFeatures = "vsdxgo_comprehensive-features-visio-saved.vsdx";

// A copy of a sample whose part `partName` has `from` replaced by `to`.
std::string editedCopy(const std::string& source, const ScratchDir& dir, const std::string& partName,
                       const std::string& from, const std::string& to) {
    std::string target = dir.file("edited.vsdx");
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    auto package = visio::Package::open(target);
    std::string xml = package->read(partName);
    auto at = xml.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    xml.replace(at, from.size(), to);
    package->write(partName, xml);
    package->save(target);
    return target;
}

std::unique_ptr<visio::Application> openFile(const std::string& path) {
    visio::SessionOptions options;
    options.drawingPath = path;
    options.stencilFolders = stencilFolders();
    return std::make_unique<visio::Application>(options);
}

TEST(ShapeSheet, EachKindOfCellComesFromItsOwnStyle) {
    // The rectangle's text style becomes "Text Only", whose own cells hold
    // other line and text values than "No Style", its line and fill style.
    ScratchDir dir;
    auto app = openFile(editedCopy(renderSample(kFeatures), dir, "/visio/pages/page1.xml",
                                   "<Shape ID='1' Type='Shape' LineStyle='0' FillStyle='0' TextStyle='0'>",
                                   "<Shape ID='1' Type='Shape' LineStyle='0' FillStyle='0' TextStyle='1'>"));
    visio::ShapeSheet sheet(app->ActiveDocument().GetPages().Item(1).ShapeByID(1));
    EXPECT_EQ(sheet.Result(visio::CellKey("LinePattern")).number, 1) << "from the line style";
    EXPECT_EQ(sheet.Result(visio::CellKey("FillPattern")).number, 1) << "from the fill style";
    EXPECT_EQ(sheet.Result(visio::CellKey("VerticalAlign")).number, 0) << "from the text style";
    // "Text Only" takes its font from "Normal" and that from "Theme".
    EXPECT_EQ(sheet.Result(visio::CellKey("Character", "0", "Font")).text, "Themed") << "through the text style";
}

TEST(ShapeSheet, CellsReadAsTheEngineGivesThem) {
    ScratchDir dir;
    auto app = openCopy(renderSample(kFeatures), dir);
    visio::Shape ellipse = app->ActiveDocument().GetPages().Item(1).ShapeByID(3);
    visio::ShapeSheet sheet(ellipse);
    struct Case {
        visio::CellKey key;
        bool exists;
        bool isText;
        double number;
        std::string text;
    } cases[] = {
        {visio::CellKey("PinX"), true, false, 5.4, ""},
        {visio::CellKey("FillForegnd"), true, true, 0, "#cfe2ff"},
        {visio::CellKey("Geometry0", "1", "A"), true, false, 1.5, ""},
        {visio::CellKey("Character", "0", "Size"), true, false, 1.0 / 6, ""},
        {visio::CellKey("Geometry0", "7", "X"), false, false, 0, ""},
        {visio::CellKey("NoSuchCell"), false, false, 0, ""},
    };
    for (const Case& c : cases) {
        visio::CellResult r = sheet.Result(c.key);
        EXPECT_EQ(r.exists, c.exists);
        EXPECT_EQ(r.isText, c.isText);
        EXPECT_NEAR(r.number, c.number, 1e-12);
        EXPECT_EQ(r.text, c.text);
    }
    EXPECT_DOUBLE_EQ(sheet.Result(visio::CellKey("PinX")).number, ellipse.Cells("PinX").ResultIU());
    EXPECT_EQ(sheet.Result(visio::CellKey("Nothing")).numberOr(7), 7);
}

TEST(ShapeSheet, RowsAndGeometrySectionsFollowTheMaster) {
    ScratchDir dir;
    auto app = openCopy(renderSample(kFeatures), dir);
    visio::Page arrows = app->ActiveDocument().GetPages().Item(4);
    // A connector instance deletes the master's third geometry row.
    visio::ShapeSheet connector(arrows.ShapeByID(3));
    EXPECT_EQ(connector.GeometrySections(), std::vector<int>{0});
    std::vector<std::string> types;
    for (const visio::SheetRow& row : connector.Rows("Geometry0"))
        types.push_back(row.key + ":" + row.type);
    EXPECT_EQ(types, (std::vector<std::string>{"1:MoveTo", "2:LineTo"}));
    EXPECT_EQ(connector.Type(), "Shape");
    EXPECT_TRUE(connector.Rows("Property").empty());

    // Another instance turns the master's second LineTo into a NURBSTo.
    auto curved = openCopy(renderSample("vsdxgo_vsdx-test.vsdx"), dir);
    visio::ShapeSheet nurbs(curved->ActiveDocument().GetPages().Item(1).ShapeByID(9));
    types.clear();
    for (const visio::SheetRow& row : nurbs.Rows("Geometry0"))
        types.push_back(row.key + ":" + row.type);
    EXPECT_EQ(types, (std::vector<std::string>{"1:MoveTo", "2:NURBSTo"}));
}

TEST(ShapeSheet, TextRunsCarryTheirCharacterRowsAndLoseTheFinalLineFeed) {
    ScratchDir dir;
    auto app = openCopy(renderSample(kFeatures), dir);
    visio::ShapeSheet rich(app->ActiveDocument().GetPages().Item(5).ShapeByID(25));
    std::vector<visio::TextRun> runs = rich.TextRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "text-");
    EXPECT_EQ(runs[0].characterRow, 1);
    EXPECT_EQ(runs[1].text, "rich-mixed-formatting BOLD italic-red");
    EXPECT_EQ(runs[1].characterRow, 2);
    EXPECT_EQ(runs[1].field, -1);

    // Fields show their display text; the stored text's last line feed goes.
    auto example = openCopy(std::string(KALEMAR_SOURCE_DIR) + "/examples/order-process.vsdx", dir);
    visio::Shapes shapes = example->ActivePage().GetShapes();
    for (int i = 1; i <= shapes.Count(); ++i) {
        std::string joined;
        for (const visio::TextRun& run : visio::ShapeSheet(shapes.Item(i)).TextRuns())
            joined += run.text;
        EXPECT_EQ(joined, shapes.Item(i).ShownText()) << shapes.Item(i).Name();
    }
}

TEST(ShapeSheet, ForeignShapesGiveTheirPictureAndPagesTheirBackground) {
    ScratchDir dir;
    auto app = openCopy(samplePath("nbelyh_SplitMe.vsdx"), dir);
    visio::Pages pages = app->ActiveDocument().GetPages();
    visio::Page first = pages.ItemByName("Page-1");
    EXPECT_EQ(visio::BackPage(first).Name(), "Page-B");
    EXPECT_FALSE(visio::BackPage(pages.ItemByName("Page-B")));
    EXPECT_TRUE(visio::IsBackground(pages.ItemByName("Page-B")));
    EXPECT_FALSE(visio::IsBackground(first));

    visio::Page withPictures = pages.ItemByName("Page-3");
    int pictures = 0;
    visio::Shapes shapes = withPictures.GetShapes();
    for (int i = 1; i <= shapes.Count(); ++i) {
        visio::ShapeSheet sheet(shapes.Item(i));
        std::optional<visio::ForeignPicture> picture = sheet.Picture();
        if (sheet.Type() != "Foreign") {
            EXPECT_FALSE(picture);
            continue;
        }
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->compression, "PNG");
        EXPECT_EQ(picture->bytes.substr(1, 3), "PNG");
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
}

TEST(ShapeSheet, DocumentPartsBesideThePages) {
    ScratchDir dir;
    auto themed = openCopy(samplePath("libvisio_tdf154379-QuickStyleFillMatrix.vsdx"), dir);
    EXPECT_NE(visio::ThemeXml(themed->ActiveDocument()).find("<a:clrScheme"), std::string::npos);
    auto plain = openCopy(renderSample(kFeatures), dir);
    EXPECT_EQ(visio::ThemeXml(plain->ActiveDocument()), "");
    std::vector<std::pair<int, std::string>> colors = visio::ColorTable(plain->ActiveDocument());
    ASSERT_FALSE(colors.empty());
    EXPECT_EQ(colors.front(), std::make_pair(24, std::string("#7F7F7F")));
    EXPECT_EQ(visio::FaceName(plain->ActiveDocument(), 999), "");
}

} // namespace
