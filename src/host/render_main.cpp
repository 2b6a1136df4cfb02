// kalemar-render: draws a page of a drawing as Visio draws it, into a PNG,
// SVG or PDF file.

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "platform/render/PageOutput.h"
#include "platform/render/PageScene.h"
#include "platform/visio/ShapeSheet.h"
#include "platform/visio/Visio.h"

namespace {

const char* const kHelp = R"(Usage: kalemar-render DRAWING.vsdx [--page NAME|INDEX] [--dpi N] -o OUT

Draws one page of the drawing as Visio draws it, from the values of its cells
as the drawing engine evaluates them, and writes it to OUT, whose extension
says what it becomes:
  OUT.png   an image of the page at its real size, N dots per inch (96 unless
            --dpi says), on a white sheet
  OUT.svg   the page at its size in its own units (mm, cm or in) with a
            viewBox in points; every shape drawn, sub-shapes too, is a group
            <g id="shapeN"> with N its ID (a background page's shapes
            "backpageP-shapeN"); text is SVG text, to search and select
  OUT.pdf   a vector PDF of the page's size, its text selectable
The page's background pages are drawn beneath it; shapes on hidden layers
are left out. The drawing is only read, never written. OUT is written whole
or not at all.

  --page NAME|INDEX   the page by name or 1-based index (default: the first
                      page that is not a background page)
  --dpi N             the resolution of a PNG, 1 to 2400 (default 96)
  -o OUT              the file to write
  --help              this text

Exit codes: 0 written (its path is printed); 1 nothing written: the drawing
could not be read, the page does not exist, the output type is unknown, the
output cannot be written (the reason goes to standard error).
)";

struct RenderRequest {
    bool help = false;
    std::string drawing;
    std::string page;
    std::string output;
    double dpi = 96;
};

std::string valueOf(const std::vector<std::string>& args, std::size_t& i, const char* what) {
    if (i + 1 >= args.size())
        throw std::runtime_error(args[i] + " needs " + what + " (kalemar-render --help)");
    return args[++i];
}

double dpiOf(const std::string& text) {
    std::size_t used = 0;
    int dpi = 0;
    try {
        dpi = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || dpi < 1 || dpi > 2400)
        throw std::runtime_error("--dpi takes a whole number from 1 to 2400, not '" + text + "'");
    return dpi;
}

RenderRequest parseArguments(const std::vector<std::string>& args) {
    RenderRequest request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            request.help = true;
        } else if (a == "--page") {
            request.page = valueOf(args, i, "a page name or number");
        } else if (a == "--dpi") {
            request.dpi = dpiOf(valueOf(args, i, "a resolution"));
        } else if (a == "-o" || a == "--output") {
            request.output = valueOf(args, i, "the file to write");
        } else if (a.size() > 1 && a[0] == '-') {
            throw std::runtime_error("unknown option " + a + " (kalemar-render --help)");
        } else if (!request.drawing.empty()) {
            throw std::runtime_error("one drawing at a time (kalemar-render --help)");
        } else {
            request.drawing = a;
        }
    }
    if (request.help)
        return request;
    if (request.drawing.empty())
        throw std::runtime_error("no drawing given (kalemar-render --help)");
    if (request.output.empty())
        throw std::runtime_error("no output given: -o OUT.png, OUT.svg or OUT.pdf (kalemar-render --help)");
    if (!render::outputKindOf(request.output))
        throw std::runtime_error("cannot write " + request.output + ": the output must be a .png, .svg or .pdf file");
    return request;
}

// A page by name or 1-based index; by default the first page that is not a
// background page (a drawing may keep its background pages first).
visio::Page pageOf(const visio::Document& document, const std::string& page) {
    visio::Pages pages = document.GetPages();
    if (page.empty()) {
        for (int i = 1; i <= pages.Count(); ++i)
            if (!visio::IsBackground(pages.Item(i)))
                return pages.Item(i);
        return pages.Item(1);
    }
    if (std::all_of(page.begin(), page.end(), [](unsigned char c) { return std::isdigit(c); }))
        return pages.Item(std::atoi(page.c_str()));
    return pages.ItemByName(page);
}

int renderPage(const RenderRequest& request) {
    visio::SessionOptions options;
    options.drawingPath = std::filesystem::absolute(request.drawing).string();
    options.stencilFolders = visio::Application::DefaultStencilFolders();
    const visio::Application application(options);
    const visio::Page page = pageOf(application.ActiveDocument(), request.page);
    const render::PageScene scene = render::PageScene::build(page);
    render::writePage(scene, request.output, request.dpi, page.Name());
    std::cout << request.output << '\n';
    return 0;
}

// Qt's note that a server session has no runtime folder is about the machine,
// not the run.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::cerr << "kalemar-render: " << message.toStdString() << '\n';
}

} // namespace

int main(int argc, char** argv) {
    try {
        const RenderRequest request = parseArguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
        if (request.help) {
            std::cout << kHelp;
            return 0;
        }
        // Nothing is shown: fonts and painting need no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietHandler);
        QGuiApplication application(argc, argv);
        return renderPage(request);
    } catch (const std::exception& error) {
        std::cerr << "kalemar-render: " << error.what() << '\n';
        return 1;
    }
}
