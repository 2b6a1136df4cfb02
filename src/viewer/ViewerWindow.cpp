#include "viewer/ViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <filesystem>

#include "platform/ui/FileDialogs.h"
#include "platform/ui/GuiApplication.h"
#include "platform/ui/MessageBox.h"
#include "viewer/CommandRun.h"
#include "viewer/DrawingTab.h"
#include "viewer/DrawingWatch.h"
#include "viewer/Guarded.h"
#include "viewer/ShapeDataPanel.h"
#include "viewer/ShapeSearch.h"
#include "viewer/ViewerCommands.h"
#include "viewer/ViewerSettings.h"

namespace viewer {

namespace {

const char* const DrawingFilter = "Чертежи Visio (*.vsdx)|*.vsdx|Все файлы (*.*)|*.*";
constexpr int StatusSeconds = 15;

QString qText(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string canonicalPath(const std::string& path)
{
    return std::filesystem::absolute(path).lexically_normal().string();
}

bool isDrawingFile(const QString& path)
{
    return path.endsWith(QLatin1String(".vsdx"), Qt::CaseInsensitive);
}

} // namespace

ViewerWindow::ViewerWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmVIEW"));
    setAcceptDrops(true);
    tabDRAWINGS = new QTabWidget(this);
    tabDRAWINGS->setObjectName(QStringLiteral("tabDRAWINGS"));
    tabDRAWINGS->setDocumentMode(true);
    tabDRAWINGS->setTabsClosable(true);
    tabDRAWINGS->setMovable(true);
    panel_ = new ShapeDataPanel(this);
    splMAIN = new QSplitter(Qt::Horizontal, this);
    splMAIN->setObjectName(QStringLiteral("splMAIN"));
    // With no drawing open, the room of the drawings says how to open one.
    lblEMPTY = new QLabel(QStringLiteral("Откройте чертёж: «Файл» → «Открыть…», Ctrl+O,\n"
                                         "или перетащите файл .vsdx в это окно."),
                          this);
    lblEMPTY->setObjectName(QStringLiteral("lblEMPTY"));
    lblEMPTY->setAlignment(Qt::AlignCenter);
    lblEMPTY->setEnabled(false);
    drawings_ = new QStackedWidget(this);
    drawings_->addWidget(lblEMPTY);
    drawings_->addWidget(tabDRAWINGS);
    splMAIN->addWidget(drawings_);
    splMAIN->addWidget(panel_);
    splMAIN->setStretchFactor(0, 1);
    splMAIN->setStretchFactor(1, 0);
    splMAIN->setCollapsible(0, false);
    setCentralWidget(splMAIN);
    createActions();
    createMenus();
    createToolBars();
    lblZOOM = new QLabel(this);
    lblPOINTER = new QLabel(this);
    lblPOINTER->setMinimumWidth(160);
    statusBar()->addPermanentWidget(lblPOINTER);
    statusBar()->addPermanentWidget(lblZOOM);

    const ViewerLayout layout = StoredViewerLayout();
    resize(layout.size.value_or(QSize(1200, 800)));
    splMAIN->setSizes(layout.splitterSizes.size() == 2 ? layout.splitterSizes : QList<int>{840, 360});
    connect(tabDRAWINGS, &QTabWidget::currentChanged, this, [this] { Guarded([this] { updateState(); }); });
    connect(tabDRAWINGS, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (!running_) {
            removeTab(static_cast<DrawingTab*>(tabDRAWINGS->widget(index)));
        }
    });
    watch_ = new DrawingWatch(this);
    // Asked once the event that told it is done, never inside a command.
    connect(watch_, &DrawingWatch::Changed, this,
            [this] { QTimer::singleShot(0, this, [this] { Guarded([this] { offerReloads(); }); }); });
    updateState();
}

ViewerWindow::~ViewerWindow() = default;

QAction* ViewerWindow::newAction(const char* name, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
    }
    return action;
}

void ViewerWindow::createActions()
{
    actOPEN = newAction("actOPEN", QStringLiteral("&Открыть…"), QKeySequence::Open);
    actOPEN->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    actRELOAD = newAction("actRELOAD", QStringLiteral("&Перечитать с диска"), QKeySequence(Qt::Key_F5));
    actCLOSE = newAction("actCLOSE", QStringLiteral("&Закрыть чертёж"), QKeySequence::Close);
    actQUIT = newAction("actQUIT", QStringLiteral("В&ыход"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    actZOOMIN = newAction("actZOOMIN", QStringLiteral("&Крупнее"), QKeySequence::ZoomIn);
    actZOOMOUT = newAction("actZOOMOUT", QStringLiteral("&Мельче"), QKeySequence::ZoomOut);
    actFITPAGE = newAction("actFITPAGE", QStringLiteral("&Страница целиком"), QKeySequence(Qt::CTRL | Qt::Key_0));
    actFITWIDTH = newAction("actFITWIDTH", QStringLiteral("По &ширине"), QKeySequence(Qt::CTRL | Qt::Key_2));
    actZOOM100 = newAction("actZOOM100", QStringLiteral("&100 %"), QKeySequence(Qt::CTRL | Qt::Key_1));
    actDESELECT = newAction("actDESELECT", QStringLiteral("&Снять выделение"));
    actFIND = newAction("actFIND", QStringLiteral("&Найти…"), QKeySequence::Find);
    connect(actOPEN, &QAction::triggered, this, [this] { Guarded([this] { openByDialog(); }); });
    connect(actRELOAD, &QAction::triggered, this, [this] { Guarded([this] { reloadCurrentDrawing(); }); });
    connect(actCLOSE, &QAction::triggered, this, [this] { Guarded([this] { closeCurrentDrawing(); }); });
    connect(actQUIT, &QAction::triggered, this, &QWidget::close);
    auto onCanvas = [this](auto change) {
        return [this, change] {
            if (DrawingTab* tab = CurrentTab()) {
                change(tab->Canvas());
            }
        };
    };
    connect(actZOOMIN, &QAction::triggered, this, onCanvas([](PageCanvas& c) { c.ZoomIn(); }));
    connect(actZOOMOUT, &QAction::triggered, this, onCanvas([](PageCanvas& c) { c.ZoomOut(); }));
    connect(actFITPAGE, &QAction::triggered, this, onCanvas([](PageCanvas& c) { c.SetZoomMode(ZoomMode::FitPage); }));
    connect(actFITWIDTH, &QAction::triggered, this, onCanvas([](PageCanvas& c) { c.SetZoomMode(ZoomMode::FitWidth); }));
    connect(actZOOM100, &QAction::triggered, this, onCanvas([](PageCanvas& c) { c.SetZoomPercent(100); }));
    connect(actDESELECT, &QAction::triggered, this, [this] {
        if (DrawingTab* tab = CurrentTab()) {
            Guarded([tab] { tab->Select({}); });
        }
    });
    connect(actFIND, &QAction::triggered, this, [this] {
        edtFIND->setFocus();
        edtFIND->selectAll();
    });
    for (const ViewerCommand& command : ViewerCommands()) {
        const std::string name = "actRUN" + std::to_string(command.number);
        QAction* action = newAction(name.c_str(), QString::fromUtf8(command.title));
        action->setIconText(QString::fromUtf8(command.label));
        action->setToolTip(QStringLiteral("%1 (команда %2)").arg(QString::fromUtf8(command.hint)).arg(command.number));
        action->setStatusTip(action->toolTip());
        const int number = command.number;
        connect(action, &QAction::triggered, this, [this, number] { Guarded([this, number] { RunViewerCommand(number); }); });
        commandActions_[number] = action;
    }
}

void ViewerWindow::createMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    file->addAction(actOPEN);
    recentMenu_ = file->addMenu(QStringLiteral("&Последние чертежи"));
    recentMenu_->setObjectName(QStringLiteral("mnuRECENT"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &ViewerWindow::fillRecentMenu);
    file->addAction(actRELOAD);
    file->addAction(actCLOSE);
    file->addSeparator();
    file->addAction(actQUIT);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
    edit->addAction(actFIND);
    edit->addAction(actDESELECT);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&Вид"));
    for (QAction* action : {actZOOMIN, actZOOMOUT, actFITPAGE, actFITWIDTH, actZOOM100}) {
        view->addAction(action);
    }
    QMenu* commands = menuBar()->addMenu(QStringLiteral("&Команды"));
    for (const auto& [number, action] : commandActions_) {
        commands->addAction(action);
    }
}

void ViewerWindow::createToolBars()
{
    QToolBar* main = addToolBar(QStringLiteral("Чертёж"));
    main->setObjectName(QStringLiteral("tbMAIN"));
    main->addAction(actOPEN);
    main->addSeparator();
    for (QAction* action : {actFITPAGE, actFITWIDTH, actZOOM100, actZOOMOUT, actZOOMIN}) {
        main->addAction(action);
    }
    main->addSeparator();
    edtFIND = new QLineEdit(main);
    edtFIND->setObjectName(QStringLiteral("edtFIND"));
    edtFIND->setPlaceholderText(QStringLiteral("Найти: ID, имя, номер или текст"));
    edtFIND->setClearButtonEnabled(true);
    edtFIND->setMaximumWidth(280);
    main->addWidget(edtFIND);
    connect(edtFIND, &QLineEdit::returnPressed, this, [this] {
        Guarded([this] {
            if (!FindNext(edtFIND->text().toStdString())) {
                statusBar()->showMessage(QStringLiteral("Не найдено: ") + edtFIND->text(), StatusSeconds * 1000);
            }
        });
    });
    addToolBarBreak();
    QToolBar* commands = addToolBar(QStringLiteral("Команды"));
    commands->setObjectName(QStringLiteral("tbCOMMANDS"));
    commands->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const auto& [number, action] : commandActions_) {
        commands->addAction(action);
    }
}

DrawingTab* ViewerWindow::CurrentTab() const
{
    return static_cast<DrawingTab*>(tabDRAWINGS->currentWidget());
}

DrawingTab* ViewerWindow::tabOf(const std::string& path) const
{
    const std::string wanted = canonicalPath(path);
    for (int index = 0; index < tabDRAWINGS->count(); ++index) {
        auto* tab = static_cast<DrawingTab*>(tabDRAWINGS->widget(index));
        if (tab->Drawing().Path() == wanted) {
            return tab;
        }
    }
    return nullptr;
}

bool ViewerWindow::OpenDrawingFile(const std::string& path)
{
    if (DrawingTab* open = tabOf(path)) {
        tabDRAWINGS->setCurrentWidget(open);
        return true;
    }
    DrawingTab* tab = nullptr;
    try {
        tab = new DrawingTab(std::make_unique<OpenDrawing>(path), tabDRAWINGS);
    } catch (const std::exception& error) {
        ui::MessageBox("Чертёж не открыт: " + path + "\n" + error.what(), ui::GuiApplication::Title(), ui::MB_OK,
                       ui::MB_ICONERROR);
        return false;
    }
    NoteRecentDrawing(qText(tab->Drawing().Path()));
    addTab(tab);
    return true;
}

void ViewerWindow::addTab(DrawingTab* tab)
{
    const ViewerLayout layout = StoredViewerLayout();
    if (layout.zoomMode == ZoomMode::Percent) {
        tab->Canvas().SetZoomPercent(layout.zoomPercent);
    } else {
        tab->Canvas().SetZoomMode(layout.zoomMode);
    }
    connect(tab, &DrawingTab::SelectionChanged, this, [this, tab] {
        if (tab == CurrentTab()) {
            Guarded([this] { updateState(); });
        }
    });
    connect(&tab->Canvas(), &PageCanvas::ZoomChanged, this, [this] { Guarded([this] { updateState(); }); });
    connect(&tab->Canvas(), &PageCanvas::PointerMoved, this, [this](std::optional<QPointF> point) {
        lblPOINTER->setText(point ? QStringLiteral("x %1 мм, y %2 мм").arg(point->x(), 0, 'f', 1).arg(point->y(), 0, 'f', 1)
                                  : QString());
    });
    const int index = tabDRAWINGS->addTab(tab, qText(tab->Drawing().FileName()));
    tabDRAWINGS->setTabToolTip(index, qText(tab->Drawing().Path()));
    tabDRAWINGS->setCurrentIndex(index);
    watch_->Watch(tab->Drawing().Path());
    updateState();
}

void ViewerWindow::removeTab(DrawingTab* tab)
{
    if (tab == nullptr) {
        return;
    }
    watch_->Forget(tab->Drawing().Path());
    tabDRAWINGS->removeTab(tabDRAWINGS->indexOf(tab));
    delete tab;
    updateState();
}

void ViewerWindow::openByDialog()
{
    DrawingTab* tab = CurrentTab();
    const std::string start = tab != nullptr ? std::filesystem::path(tab->Drawing().Path()).parent_path().string() : "";
    if (std::optional<std::string> path = ui::OpenFileDialog(DrawingFilter, start)) {
        OpenDrawingFile(*path);
    }
}

void ViewerWindow::fillRecentMenu()
{
    recentMenu_->clear();
    const QStringList recent = RecentDrawings();
    for (const QString& path : recent) {
        QAction* action = recentMenu_->addAction(QFileInfo(path).fileName());
        action->setToolTip(path);
        action->setStatusTip(path);
        connect(action, &QAction::triggered, this, [this, path] { Guarded([&] { OpenDrawingFile(path.toStdString()); }); });
    }
    if (recent.isEmpty()) {
        recentMenu_->addAction(QStringLiteral("(пусто)"))->setEnabled(false);
    }
}

void ViewerWindow::closeCurrentDrawing()
{
    if (!running_) {
        removeTab(CurrentTab());
    }
}

void ViewerWindow::reloadCurrentDrawing()
{
    DrawingTab* tab = CurrentTab();
    if (tab == nullptr || running_) {
        return;
    }
    try {
        tab->Drawing().Reload();
    } catch (const std::exception& error) {
        ui::MessageBox("Чертёж не перечитан: " + tab->Drawing().Path() + "\n" + error.what(),
                       ui::GuiApplication::Title(), ui::MB_OK, ui::MB_ICONERROR);
        return;
    }
    tab->Refresh();
    statusBar()->showMessage(QStringLiteral("Чертёж перечитан с диска"), StatusSeconds * 1000);
}

bool ViewerWindow::CanRun(int number) const
{
    DrawingTab* tab = CurrentTab();
    return !running_ && CommandCanRun(number, tab != nullptr, tab != nullptr ? tab->Drawing().FirstSelected()
                                                                             : visio::Shape());
}

bool ViewerWindow::RunViewerCommand(int number)
{
    if (!CanRun(number)) {
        return false;
    }
    DrawingTab* tab = CurrentTab();
    // What the window shows, to show again if the command fails.
    const int pageIndex = tab != nullptr ? tab->Drawing().ShownPageIndex() : 0;
    const std::vector<int> selection = tab != nullptr ? tab->Drawing().Selection() : std::vector<int>{};
    running_ = true;
    updateState();
    const CommandOutcome outcome = RunCommandFromWindow(tab != nullptr ? &tab->Drawing() : nullptr, number);
    running_ = false;
    if (outcome.done) {
        afterCommand(tab, outcome.saved, outcome.workbooks);
    } else if (tab != nullptr) {
        readAgainAfterFailure(tab, pageIndex, selection);
    }
    updateState();
    offerReloads();
    return outcome.done;
}

void ViewerWindow::afterCommand(DrawingTab* tab, const std::vector<std::string>& written,
                                const std::vector<std::string>& workbooks)
{
    if (tab != nullptr) {
        tab->Refresh();
    }
    QStringList told;
    for (const std::string& path : written) {
        if (tab != nullptr && path == tab->Drawing().Path()) {
            told << QStringLiteral("Чертёж сохранён");
            continue;
        }
        told << QStringLiteral("Новый чертёж: ") + qText(path);
        OpenDrawingFile(path);
    }
    for (const std::string& path : workbooks) {
        told << QStringLiteral("Новая книга: ") + qText(path);
    }
    if (!told.isEmpty()) {
        statusBar()->showMessage(told.join(QStringLiteral("; ")), StatusSeconds * 4 * 1000);
    }
}

// The window shows what the file holds after a failed command: what the
// command changed before its error was never saved.
void ViewerWindow::readAgainAfterFailure(DrawingTab* tab, int pageIndex, const std::vector<int>& selection)
{
    try {
        tab->Drawing().Reload(pageIndex, selection);
        tab->Refresh();
    } catch (const std::exception& error) {
        ui::MessageBox("Чертёж не перечитан: " + tab->Drawing().Path() + "\n" + error.what() +
                           "\nВкладка закрыта: она показывала бы то, чего нет в файле.",
                       ui::GuiApplication::Title(), ui::MB_OK, ui::MB_ICONERROR);
        removeTab(tab);
    }
}

bool ViewerWindow::FindNext(const std::string& text)
{
    edtFIND->setText(qText(text));
    DrawingTab* tab = CurrentTab();
    if (tab == nullptr || running_) {
        return false;
    }
    OpenDrawing& drawing = tab->Drawing();
    std::optional<ShapePlace> after;
    if (const visio::Shape first = drawing.FirstSelected()) {
        after = ShapePlace{drawing.ShownPageIndex(), first.ID()};
    }
    const std::optional<ShapePlace> found = FindNextShape(drawing.Drawing(), text, after);
    if (!found) {
        return false;
    }
    if (found->page != drawing.ShownPageIndex()) {
        tab->ShowPage(found->page);
    }
    tab->Select({found->id});
    tab->Canvas().ShowShape(found->id);
    return true;
}

// The data panel's facts of the first selected shape; nothing, and the
// reason in the status bar, when the drawing cannot give them.
std::optional<ShapeFacts> ViewerWindow::factsOfFirst(OpenDrawing& drawing)
{
    const visio::Shape first = drawing.FirstSelected();
    if (!first) {
        return std::nullopt;
    }
    try {
        return ReadShapeFacts(first);
    } catch (const std::exception& error) {
        statusBar()->showMessage(QStringLiteral("Данные фигуры не читаются: ") + qText(error.what()), StatusSeconds * 1000);
        return std::nullopt;
    }
}

void ViewerWindow::updateTitle()
{
    DrawingTab* tab = CurrentTab();
    const QString program = QStringLiteral("КАЛЕМАР: просмотр чертежа");
    setWindowTitle(tab == nullptr ? program : qText(tab->Drawing().FileName()) + QStringLiteral(" — ") + program);
}

void ViewerWindow::updateState()
{
    DrawingTab* tab = CurrentTab();
    const bool open = tab != nullptr;
    for (const auto& [number, action] : commandActions_) {
        action->setEnabled(CanRun(number));
    }
    for (QAction* action : {actRELOAD, actCLOSE}) {
        action->setEnabled(open && !running_);
    }
    actOPEN->setEnabled(!running_);
    for (QAction* action : {actZOOMIN, actZOOMOUT, actFITPAGE, actFITWIDTH, actZOOM100, actDESELECT, actFIND}) {
        action->setEnabled(open);
    }
    edtFIND->setEnabled(open && !running_);
    drawings_->setCurrentWidget(open ? static_cast<QWidget*>(tabDRAWINGS) : lblEMPTY);
    if (!open) {
        panel_->Show(std::nullopt, 0);
        lblZOOM->clear();
    } else {
        const std::vector<int> selection = tab->Drawing().Selection();
        panel_->Show(factsOfFirst(tab->Drawing()), static_cast<int>(selection.size()));
        lblZOOM->setText(QStringLiteral("%1 %").arg(tab->Canvas().ZoomPercent(), 0, 'f', 0));
    }
    updateTitle();
}

void ViewerWindow::offerReloads()
{
    if (running_) {
        return;
    }
    if (QApplication::activeModalWidget() != nullptr) {
        // A dialog of the person's own is open: asked once it is closed.
        QTimer::singleShot(1000, this, &ViewerWindow::offerReloads);
        return;
    }
    for (const std::string& path : watch_->TakeChanged()) {
        DrawingTab* tab = tabOf(path);
        if (tab == nullptr || !tab->Drawing().ChangedOnDisk()) {
            continue;
        }
        if (!QFileInfo::exists(qText(path))) {
            statusBar()->showMessage(QStringLiteral("Файл чертежа удалён: ") + qText(path), StatusSeconds * 1000);
            continue;
        }
        tabDRAWINGS->setCurrentWidget(tab);
        const int answer = ui::MessageBox("Чертёж " + path + " изменён на диске другой программой.\nПеречитать его?",
                                          ui::GuiApplication::Title(), ui::MB_YESNO, ui::MB_ICONQUESTION);
        if (answer == ui::IDYES) {
            reloadCurrentDrawing();
        }
    }
}

void ViewerWindow::closeEvent(QCloseEvent* event)
{
    if (running_) {
        statusBar()->showMessage(QStringLiteral("Команда ещё работает: закройте сначала её окно"), StatusSeconds * 1000);
        event->ignore();
        return;
    }
    ViewerLayout layout;
    layout.size = isMaximized() ? std::nullopt : std::optional<QSize>(size());
    layout.maximized = isMaximized();
    if (DrawingTab* tab = CurrentTab()) {
        layout.zoomMode = tab->Canvas().Mode();
        layout.zoomPercent = tab->Canvas().ZoomPercent();
    } else {
        layout = StoredViewerLayout();
        layout.size = isMaximized() ? std::nullopt : std::optional<QSize>(size());
    }
    layout.splitterSizes = splMAIN->sizes();
    StoreViewerLayout(*this, layout);
    event->accept();
    closed_ = true;
    emit WindowClosed();
}

void ViewerWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!running_ && std::any_of(urls.begin(), urls.end(), [](const QUrl& url) {
            return url.isLocalFile() && isDrawingFile(url.toLocalFile());
        })) {
        event->acceptProposedAction();
    }
}

void ViewerWindow::dropEvent(QDropEvent* event)
{
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile() && isDrawingFile(url.toLocalFile())) {
            OpenDrawingFile(url.toLocalFile().toStdString());
        }
    }
    event->acceptProposedAction();
}

} // namespace viewer
