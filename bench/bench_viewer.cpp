// Drawing window benchmark: repaints of the page canvas while it is panned.
//
//   bench_viewer pan FILE [PAGE] [ZOOM] [STEPS]
//
// Opens FILE, draws page PAGE (default 1) in a 1200 x 800 canvas at ZOOM
// percent (default 100), then pans it STEPS times (default 80) by 24 pixels
// right and 16 down, repainting after each step, twice: once with no pause
// between the steps (the tiles that come into view are painted in the
// repaint), once with the pause a person's drag leaves (the canvas paints
// the tiles around the view meanwhile). Prints the time to build the page,
// the first paint and, for each pan, the median, 95th percentile and worst
// repaint in milliseconds.

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "platform/ui/GuiApplication.h"
#include "viewer/OpenDrawing.h"
#include "viewer/PageArtwork.h"
#include "viewer/PageCanvas.h"

namespace {

double milliseconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void printFigures(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&](double share) { return times[std::min(times.size() - 1, static_cast<std::size_t>(share * static_cast<double>(times.size())))]; };
    std::printf("%-40s median %7.2f ms   p95 %7.2f ms   worst %7.2f ms\n", what, at(0.5), at(0.95), times.back());
}

std::vector<double> pan(viewer::PageCanvas& canvas, int steps, bool pause)
{
    std::vector<double> times;
    canvas.horizontalScrollBar()->setValue(0);
    canvas.verticalScrollBar()->setValue(0);
    canvas.viewport()->repaint();
    for (int step = 0; step < steps; ++step) {
        if (pause) {
            // What a person's drag leaves between two moves: the idle tiles.
            QElapsedTimer idle;
            idle.start();
            while (idle.elapsed() < 30) {
                QApplication::processEvents();
            }
        }
        QElapsedTimer timer;
        timer.start();
        canvas.horizontalScrollBar()->setValue(canvas.horizontalScrollBar()->value() + 24);
        canvas.verticalScrollBar()->setValue(canvas.verticalScrollBar()->value() + 16);
        canvas.viewport()->repaint();
        times.push_back(milliseconds(timer));
    }
    return times;
}

int runPan(const std::string& file, int page, double zoom, int steps)
{
    viewer::OpenDrawing drawing(file);
    drawing.ShowPage(page);
    QElapsedTimer build;
    build.start();
    std::shared_ptr<const viewer::PageArtwork> artwork = viewer::MakePageArtwork(drawing.ShownPage());
    const double buildTime = milliseconds(build);

    viewer::PageCanvas canvas;
    canvas.resize(1200, 800);
    canvas.show();
    canvas.SetZoomPercent(zoom);
    canvas.SetArtwork(artwork);
    canvas.PaintNow();
    canvas.DropTiles();
    QElapsedTimer first;
    first.start();
    canvas.viewport()->repaint();
    const double firstTime = milliseconds(first);

    std::printf("page %d of %s at %.0f %%: %d tiles in view\n", page, file.c_str(), zoom, canvas.TilesPainted());
    std::printf("%-40s %7.2f ms\n", "build the page's scene", buildTime);
    std::printf("%-40s %7.2f ms\n", "first paint", firstTime);
    canvas.DropTiles();
    printFigures("pan, no pause (tiles painted in repaint)", pan(canvas, steps, false));
    canvas.DropTiles();
    printFigures("pan, 30 ms between moves", pan(canvas, steps, true));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || std::string(argv[1]) != "pan") {
        std::cerr << "usage: bench_viewer pan FILE [PAGE] [ZOOM] [STEPS]\n";
        return 2;
    }
    const std::string file = argv[2];
    const int page = argc > 3 ? std::stoi(argv[3]) : 1;
    const double zoom = argc > 4 ? std::stod(argv[4]) : 100;
    const int steps = argc > 5 ? std::stoi(argv[5]) : 80;
    ui::GuiApplication application(argc, argv);
    try {
        return runPan(file, page, zoom, steps);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
