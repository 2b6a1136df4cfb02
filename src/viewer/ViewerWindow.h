#pragma once

// The drawing window: open drawings as tabs, each drawn page by page, the
// data panel of the selected shape, the search box and the commands, which
// run on the window's page and selection as the launcher runs them.

#include <QMainWindow>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabWidget;

namespace viewer {

class DrawingTab;
class DrawingWatch;
class OpenDrawing;
struct ShapeFacts;
class ShapeDataPanel;

class ViewerWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ViewerWindow(QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // Opens the drawing at `path` in a tab of its own (or shows its tab when
    // it is open) and returns true; a drawing that cannot be opened is told
    // in a message box and false returned.
    bool OpenDrawingFile(const std::string& path);
    // The tab shown; null when no drawing is open.
    DrawingTab* CurrentTab() const;
    ShapeDataPanel& DataPanel() const { return *panel_; }

    // Whether command `number` can run on what the window shows now.
    bool CanRun(int number) const;
    // Runs command `number` as the launcher runs it, on the shown page and
    // selection: its windows show over this one; afterwards the page shows
    // what it changed and new files are announced (a new drawing opens in a
    // tab). A command that fails shows the error report and the drawing is
    // read again from its file. False when it failed or could not run.
    bool RunViewerCommand(int number);
    bool CommandRunning() const { return running_; }

    // The search box's Enter with `text` in it: selects the next shape that
    // the text names, on whichever page; false when none does.
    bool FindNext(const std::string& text);

    // Whether the window is closed for good.
    bool Closed() const { return closed_; }

signals:
    // The window was closed: the run ends.
    void WindowClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBars();
    QAction* newAction(const char* name, const QString& text, const QKeySequence& shortcut = {});
    void openByDialog();
    void closeCurrentDrawing();
    void reloadCurrentDrawing();
    void fillRecentMenu();
    void addTab(DrawingTab* tab);
    void removeTab(DrawingTab* tab);
    void updateState();
    std::optional<ShapeFacts> factsOfFirst(OpenDrawing& drawing);
    void updateTitle();
    void offerReloads();
    void afterCommand(DrawingTab* tab, const std::vector<std::string>& written,
                      const std::vector<std::string>& workbooks);
    void readAgainAfterFailure(DrawingTab* tab, int pageIndex, const std::vector<int>& selection);
    DrawingTab* tabOf(const std::string& path) const;

    QStackedWidget* drawings_;
    QLabel* lblEMPTY;
    QTabWidget* tabDRAWINGS;
    QSplitter* splMAIN;
    ShapeDataPanel* panel_;
    QLineEdit* edtFIND;
    QLabel* lblZOOM;
    QLabel* lblPOINTER;
    QAction* actOPEN;
    QAction* actRELOAD;
    QAction* actCLOSE;
    QAction* actQUIT;
    QAction* actZOOMIN;
    QAction* actZOOMOUT;
    QAction* actFITPAGE;
    QAction* actFITWIDTH;
    QAction* actZOOM100;
    QAction* actDESELECT;
    QAction* actFIND;
    QMenu* recentMenu_;
    std::map<int, QAction*> commandActions_;
    DrawingWatch* watch_;
    bool running_ = false;
    bool closed_ = false;
};

} // namespace viewer
