#pragma once

// One open drawing in the window: its page canvas and, below it, a tab for
// each page (background pages marked).

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "viewer/OpenDrawing.h"
#include "viewer/PageCanvas.h"

class QTabBar;

namespace viewer {

class DrawingTab : public QWidget {
    Q_OBJECT

public:
    // Shows `drawing` on the page its window shows.
    DrawingTab(std::unique_ptr<OpenDrawing> drawing, QWidget* parent = nullptr);
    ~DrawingTab() override;

    OpenDrawing& Drawing() { return *drawing_; }
    PageCanvas& Canvas() { return *canvas_; }

    // Shows page `index` (1-based); the selection is emptied.
    void ShowPage(int index);
    // The page `nameOrIndex` names: a page name, else a 1-based place; 0
    // when none.
    int PageIndexOf(const std::string& nameOrIndex) const;
    // Makes `ids` the selection, in the drawing's window and on the canvas.
    void Select(const std::vector<int>& ids);
    // Draws again what the drawing holds now (after a command or a reload):
    // the page tabs, the page the window shows, its selection; the view
    // stays where it was when the page is the same.
    void Refresh();

signals:
    // The selection or the page changed.
    void SelectionChanged();

private:
    void fillPageTabs();
    void drawShownPage(bool keepView);

    std::unique_ptr<OpenDrawing> drawing_;
    PageCanvas* canvas_;
    QTabBar* tabPAGES;
    int drawnPage_ = 0;
};

} // namespace viewer
