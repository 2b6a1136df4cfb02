// The IDs of new shapes: unsigned in the file, above every shape of the page,
// past the markers that Visio leaves for deleted sub-shapes of a master
// instance (Del='1'), which are no shapes; and a page with no ID left refuses
// the drop instead of wrapping round. Pages nested deeper than any drawing
// are refused when read, whatever their depth.

#include <pugixml.hpp>

#include <functional>
#include <set>
#include <sstream>

#include "EngineFixtures.h"
#include "platform/visio/package/Package.h"

using namespace enginetest;

namespace {

const char* const kPagePart = "/visio/pages/page1.xml";

// A drawing whose first page holds one group of the bundled stencil's kind,
// then made what `edit` makes of the page's XML.
std::string drawingWithPage(const ScratchDir& dir, const std::function<void(pugi::xml_node shapes)>& edit) {
    std::string path;
    {
        auto app = openBlank(dir);
        app->ActivePage().Drop(app->GetDocuments().OpenEx("entity_m.vss", 6).GetMasters().ItemU("Entity"), 2, 2);
        path = app->SaveChangedDocuments().front();
    }
    auto package = visio::Package::open(path);
    pugi::xml_document page;
    page.load_string(package->read(kPagePart).c_str());
    edit(page.child("PageContents").child("Shapes"));
    std::ostringstream text;
    page.save(text, "", pugi::format_raw);
    package->write(kPagePart, text.str());
    package->save(path);
    return path;
}

std::unique_ptr<visio::Application> openDrawing(const std::string& path) {
    visio::SessionOptions options;
    options.drawingPath = path;
    options.stencilFolders = stencilFolders();
    return std::make_unique<visio::Application>(options);
}

// Every ID of a shape at any depth, as the file holds it.
std::vector<std::string> idsInFile(const std::string& path) {
    auto package = visio::Package::open(path);
    pugi::xml_document page;
    page.load_string(package->read(kPagePart).c_str());
    std::vector<std::string> ids;
    for (pugi::xpath_node shape : page.select_nodes("//Shape"))
        ids.push_back(shape.node().attribute("ID").value());
    return ids;
}

visio::Master objectMaster(visio::Application& app) {
    return app.GetDocuments().Item("kalemar.vss").GetMasters().ItemU("Object");
}

TEST(ShapeIds, MarkersOfDeletedSubShapesAreNoShapesAndTheirIdsStayTaken) {
    ScratchDir dir;
    // The group's last sub-shape deleted in this instance, as Visio marks it,
    // and a second marker just above the highest ID.
    std::uint32_t highest = 0;
    const std::string path = drawingWithPage(dir, [&](pugi::xml_node shapes) {
        pugi::xml_node group = shapes.child("Shape");
        pugi::xml_node subs = group.child("Shapes");
        for (pugi::xml_node s : subs.children("Shape"))
            highest = std::max(highest, s.attribute("ID").as_uint());
        pugi::xml_node last = subs.last_child();
        std::string masterShape = last.attribute("MasterShape").value();
        subs.remove_child(last);
        for (const char* id : {"4294967295", ""}) {
            pugi::xml_node marker = subs.append_child("Shape");
            marker.append_attribute("Del") = "1";
            marker.append_attribute("MasterShape") = masterShape.c_str();
            marker.append_attribute("ID") = *id ? id : std::to_string(highest).c_str();
        }
        --highest;   // the highest real shape is now the one before the removed one
    });
    auto app = openDrawing(path);
    visio::Page page = app->ActivePage();
    visio::Shape group = page.GetShapes().Item(1);
    const int subShapesLeft = group.GetShapes().Count();
    for (int i = 1; i <= subShapesLeft; ++i)
        EXPECT_GT(group.GetShapes().Item(i).ID(), 0);
    EXPECT_FALSE(page.ShapeByID(static_cast<int>(highest) + 1)) << "a marker is no shape";

    visio::Shape dropped = page.Drop(objectMaster(*app), 5, 5);
    EXPECT_EQ(dropped.ID(), static_cast<int>(highest) + 2) << "the marker's ID stays taken";
    // A change that its sub-shapes follow leaves the markers as they are.
    group.Cells("Width").SetFormulaU("4 in");
    app->SaveChangedDocuments();
    {
        auto package = visio::Package::open(path);
        pugi::xml_document saved;
        saved.load_string(package->read(kPagePart).c_str());
        for (pugi::xpath_node marker : saved.select_nodes("//Shape[@Del='1']"))
            EXPECT_FALSE(marker.node().first_child()) << "a marker holds nothing";
    }

    std::vector<std::string> ids = idsInFile(path);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "IDs unique on the page";
    for (const std::string& id : ids)
        EXPECT_TRUE(!id.empty() && id.find('-') == std::string::npos) << id;
    EXPECT_NE(std::find(ids.begin(), ids.end(), "4294967295"), ids.end()) << "the marker is kept";
}

TEST(ShapeIds, APageWithNoIdLeftRefusesTheDropAndStaysAsItWas) {
    ScratchDir dir;
    const std::string path = drawingWithPage(dir, [](pugi::xml_node shapes) {
        shapes.child("Shape").attribute("ID") = "2147483646";
        shapes.child("Shape").remove_child("Shapes");
    });
    auto app = openDrawing(path);
    visio::Page page = app->ActivePage();
    EXPECT_EQ(page.Drop(objectMaster(*app), 5, 5).ID(), 2147483647);
    const int count = page.GetShapes().Count();
    try {
        page.Drop(objectMaster(*app), 6, 6);
        ADD_FAILURE() << "dropped with no ID left";
    } catch (const visio::VisioError& error) {
        EXPECT_NE(std::string(error.what()).find("page 'Page-1' has no shape ID left for a new shape"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(page.GetShapes().Count(), count);
}

TEST(ShapeIds, ADroppedGroupNumbersItsSubShapesInDocumentOrder) {
    ScratchDir dir;
    auto app = openBlank(dir);
    visio::Shape entity =
        app->ActivePage().Drop(app->GetDocuments().OpenEx("entity_m.vss", 6).GetMasters().ItemU("Entity"), 2, 2);
    std::vector<int> ids{entity.ID()};
    for (int i = 1; i <= entity.GetShapes().Count(); ++i)
        ids.push_back(entity.GetShapes().Item(i).ID());
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], static_cast<int>(i) + 1);
}

// Groups nested far deeper than any drawing: the page is refused with a clear
// error when read, never by exhausting the stack. Made here, not kept as a file.
TEST(ShapeIds, GroupsNestedPastTheLimitAreRefusedWhenThePageIsRead) {
    for (int depth : {1000, 200000}) {
        ScratchDir dir;
        const std::string path = drawingWithPage(dir, [depth](pugi::xml_node shapes) {
            shapes.remove_child(shapes.child("Shape"));
            pugi::xml_node parent = shapes;
            for (int level = 1; level <= depth; ++level) {
                pugi::xml_node group = parent.append_child("Shape");
                group.append_attribute("ID") = level;
                group.append_attribute("Type") = "Group";
                parent = group.append_child("Shapes");
            }
        });
        if (depth <= 1000) {
            EXPECT_EQ(openDrawing(path)->ActivePage().ShapeByID(depth).ID(), depth);
            continue;
        }
        try {
            openDrawing(path)->ActivePage().GetShapes().Count();
            ADD_FAILURE() << "a page nested " << depth << " deep was read";
        } catch (const visio::VisioError& error) {
            EXPECT_NE(std::string(error.what()).find("page 'Page-1' has groups nested more than 1000 deep; the "
                                                     "file is damaged"),
                      std::string::npos)
                << error.what();
        }
    }
}

} // namespace
