// The window driven as a person drives it, in the test's own process on the
// offscreen platform: a rectangle drawn on empty paper, Esc, the zoom that
// keeps the point under the pointer, a drawing changed on disk by another
// program, and a run without a screen that stores no settings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QMouseEvent>
#include <QSettings>
#include <QWheelEvent>

#include <filesystem>

#include "ExampleDrawing.h"
#include "model/ElementRows.h"
#include "model/Utils.h"
#include "support/TempDir.h"
#include "viewer/DrawingTab.h"
#include "viewer/ShapeDataPanel.h"
#include "viewer/ViewerWindow.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using viewertest::FindElement;

void send(QWidget& widget, QEvent::Type type, QPointF pixel, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, pixel, widget.mapToGlobal(pixel), button, buttons, modifiers);
    QApplication::sendEvent(&widget, &event);
}

// Processes events until `done` or five seconds have passed.
template <typename Done>
bool waitFor(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

class WindowOnExample : public testing::Test {
protected:
    void SetUp() override
    {
        window.resize(1200, 800);
        window.show();
        ASSERT_TRUE(window.OpenDrawingFile(drawing.string()));
        tab = window.CurrentTab();
        ASSERT_NE(tab, nullptr);
        tab->ShowPage(1);
        tab->Canvas().PaintNow();
    }

    QPointF pixelOf(const visio::Shape& shape)
    {
        return tab->Canvas().ToViewport(viewertest::PointToClick(shape) / 25.4);
    }

    testsupport::TempDir folder;
    fs::path drawing = folder.CopyIn(viewertest::ExamplePath, "order.vsdx");
    std::unique_ptr<visio::Application> session = viewertest::OpenSession(drawing.string());
    visio::Page first = session->ActiveDocument().GetPages().Item(1);
    ViewerWindow window;
    DrawingTab* tab = nullptr;
};

TEST_F(WindowOnExample, ARectangleOnEmptyPaperSelectsWhatLiesWhollyInsideAndEscNothing)
{
    // From empty paper at the page's top left corner to just past the order
    // object: the two objects of the left column's top, nothing else whole.
    const visio::Shape customer = FindElement(first, "Клиент");
    const visio::Shape order = FindElement(first, "Заказ");
    QWidget& paper = *tab->Canvas().viewport();
    const QPointF from = tab->Canvas().ToViewport(QPointF(0.05, first.PageSheet().Cells("PageHeight").ResultIU() - 0.05));
    const double orderBottom = order.Cells("PinY").ResultIU() - order.Cells("Height").ResultIU() / 2 - 0.1;
    const double orderRight = order.Cells("PinX").ResultIU() + order.Cells("Width").ResultIU() / 2 + 0.1;
    const QPointF to = tab->Canvas().ToViewport(QPointF(orderRight, orderBottom));
    send(paper, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(paper, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(paper, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(paper, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(tab->Drawing().Selection(), (std::vector<int>{customer.ID(), order.ID()}));
    EXPECT_EQ(tab->Canvas().Selection(), tab->Drawing().Selection()) << "the handles show what is selected";
    ASSERT_TRUE(window.DataPanel().Facts().has_value());
    EXPECT_EQ(window.DataPanel().Facts()->id, customer.ID()) << "the panel shows the first";

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&tab->Canvas(), &escape);
    EXPECT_TRUE(tab->Drawing().Selection().empty());
    EXPECT_FALSE(window.DataPanel().Facts().has_value());
}

TEST_F(WindowOnExample, TheWheelWithCtrlZoomsKeepingThePointUnderThePointer)
{
    // Large enough that the page overflows the view both ways: a page that
    // fits stands in the middle, wherever the pointer was.
    PageCanvas& canvas = tab->Canvas();
    canvas.SetZoomPercent(200);
    canvas.ShowShape(FindElement(first, "Проверить наличие").ID());
    const QPointF pointer = pixelOf(FindElement(first, "Проверить наличие"));
    const QPointF kept = canvas.ToPage(pointer);
    const double before = canvas.ZoomPercent();
    QWheelEvent wheel(pointer, canvas.viewport()->mapToGlobal(pointer), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas.viewport(), &wheel);
    EXPECT_NEAR(canvas.ZoomPercent(), before * 1.25 * 1.25, 0.01);
    EXPECT_EQ(canvas.Mode(), ZoomMode::Percent);
    const QPointF now = canvas.ToViewport(kept);
    EXPECT_NEAR(now.x(), pointer.x(), 1.0);
    EXPECT_NEAR(now.y(), pointer.y(), 1.0);

    canvas.SetZoomMode(ZoomMode::FitPage);
    const QPointF corner = canvas.ToViewport(QPointF(0, 0));
    EXPECT_GE(corner.y(), 0);
    EXPECT_LE(corner.y(), canvas.viewport()->height()) << "the whole page is in view";
}

TEST_F(WindowOnExample, ADrawingChangedByAnotherProgramIsOfferedAndReadAgain)
{
    // Another program writes the drawing: a new name for the customer.
    WriteProperty(FindElement(first, "Клиент"), ObjectRow::Name, "Покупатель");
    ASSERT_EQ(session->SaveChangedDocuments().size(), 1u);
    // Without a person the question is answered with its first button, Yes.
    ASSERT_TRUE(waitFor([&] { return window.FindNext("Покупатель"); }));
    EXPECT_FALSE(tab->Drawing().ChangedOnDisk());
}

TEST_F(WindowOnExample, ARunWithoutAScreenStoresNoSettings)
{
    window.close();
    QSettings settings(QSettings::UserScope, QStringLiteral("Zef"), QStringLiteral("Forms"));
    EXPECT_FALSE(settings.childGroups().contains(QStringLiteral("TfrmView"))) << "nothing of the window";
}

TEST(WindowWithoutDrawing, ADrawingDroppedOntoTheWindowOpensInATab)
{
    testsupport::TempDir folder;
    const fs::path drawing = folder.CopyIn(viewertest::ExamplePath, "order.vsdx");
    ViewerWindow window;
    window.show();
    EXPECT_EQ(window.CurrentTab(), nullptr);
    EXPECT_TRUE(window.CanRun(8)) << "commands that need no drawing run without one";
    EXPECT_FALSE(window.CanRun(7));

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(drawing.string())),
                   QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    ASSERT_NE(window.CurrentTab(), nullptr);
    EXPECT_EQ(window.CurrentTab()->Drawing().Path(), drawing.string());
    EXPECT_TRUE(window.CanRun(7));
}

} // namespace
} // namespace viewer
