#include "viewer/DrawingTab.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

#include "platform/visio/ShapeSheet.h"
#include "viewer/Guarded.h"


namespace viewer {

DrawingTab::DrawingTab(std::unique_ptr<OpenDrawing> drawing, QWidget* parent)
    : QWidget(parent), drawing_(std::move(drawing))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    canvas_ = new PageCanvas(this);
    layout->addWidget(canvas_, 1);
    tabPAGES = new QTabBar(this);
    tabPAGES->setObjectName(QStringLiteral("tabPAGES"));
    tabPAGES->setShape(QTabBar::RoundedSouth);
    tabPAGES->setExpanding(false);
    tabPAGES->setDrawBase(false);
    layout->addWidget(tabPAGES);
    connect(tabPAGES, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab >= 0 && tab + 1 != drawing_->ShownPageIndex()) {
            Guarded([this, tab] { ShowPage(tab + 1); });
        }
    });
    connect(canvas_, &PageCanvas::SelectionPicked, this,
            [this](const std::vector<int>& ids) { Guarded([this, &ids] { Select(ids); }); });
    fillPageTabs();
    drawShownPage(false);
}

DrawingTab::~DrawingTab() = default;

void DrawingTab::fillPageTabs()
{
    const QSignalBlocker blocker(tabPAGES);
    while (tabPAGES->count() > 0) {
        tabPAGES->removeTab(0);
    }
    const visio::Pages pages = drawing_->Drawing().GetPages();
    for (int index = 1; index <= pages.Count(); ++index) {
        const visio::Page page = pages.Item(index);
        const QString name = QString::fromStdString(page.Name());
        if (!visio::IsBackground(page)) {
            tabPAGES->addTab(name);
            continue;
        }
        // A background page is marked, as Visio marks it, and greyed.
        const int tab = tabPAGES->addTab(name + QStringLiteral(" (фон)"));
        tabPAGES->setTabTextColor(tab, palette().color(QPalette::Disabled, QPalette::WindowText));
        tabPAGES->setTabToolTip(tab, QStringLiteral("Фоновая страница: её фигуры видны под фигурами других страниц"));
    }
    tabPAGES->setCurrentIndex(drawing_->ShownPageIndex() - 1);
}

void DrawingTab::drawShownPage(bool keepView)
{
    drawnPage_ = drawing_->ShownPageIndex();
    std::shared_ptr<const PageArtwork> artwork;
    try {
        artwork = MakePageArtwork(drawing_->ShownPage());
    } catch (const std::exception&) {
        // A page that cannot be drawn shows as none; the reason is told once.
        canvas_->SetArtwork(nullptr);
        throw;
    }
    canvas_->SetArtwork(std::move(artwork), keepView);
    canvas_->SetSelection(drawing_->Selection());
}

void DrawingTab::ShowPage(int index)
{
    drawing_->ShowPage(index);
    {
        const QSignalBlocker blocker(tabPAGES);
        tabPAGES->setCurrentIndex(index - 1);
    }
    drawShownPage(false);
    emit SelectionChanged();
}

int DrawingTab::PageIndexOf(const std::string& nameOrIndex) const
{
    const visio::Pages pages = drawing_->Drawing().GetPages();
    for (int index = 1; index <= pages.Count(); ++index) {
        const visio::Page page = pages.Item(index);
        if (page.Name() == nameOrIndex || page.NameU() == nameOrIndex) {
            return index;
        }
    }
    const bool digits = !nameOrIndex.empty() && nameOrIndex.size() < 10
        && std::all_of(nameOrIndex.begin(), nameOrIndex.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    if (digits) {
        const int index = std::stoi(nameOrIndex);
        return index >= 1 && index <= pages.Count() ? index : 0;
    }
    return 0;
}

void DrawingTab::Select(const std::vector<int>& ids)
{
    drawing_->Select(ids);
    canvas_->SetSelection(drawing_->Selection());
    emit SelectionChanged();
}

void DrawingTab::Refresh()
{
    fillPageTabs();
    drawShownPage(drawing_->ShownPageIndex() == drawnPage_);
    emit SelectionChanged();
}

} // namespace viewer
