#pragma once

// A scripted run of the drawing window: its steps, one after another once
// the drawing is drawn, and how the run ends.

#include <QObject>

#include <deque>
#include <vector>

#include "viewer/ViewerCommandLine.h"

namespace viewer {

class ViewerWindow;

class StepRunner : public QObject {
    Q_OBJECT

public:
    StepRunner(ViewerWindow& window, std::vector<ViewerStep> steps);

    // Takes the steps in order, each once the one before is done. A command
    // that fails has shown the error report and the steps go on; a step that
    // cannot be carried out shows the error report and the steps left are
    // dropped. Without a screen the run ends when the steps are done.
    void Start();
    // Marks the run failed (a drawing that did not open).
    void Fail() { failed_ = true; }
    // 1 when a step or a command failed, else 0.
    int ExitCode() const { return failed_ ? 1 : 0; }

signals:
    // The run is over: --quit, or the last step in a run without a screen.
    void Finished(int exitCode);

private:
    void next();
    void perform(const ViewerStep& step);
    // The steps of the launcher's kind that follow, up to the next step of
    // the window's own, queued for what the step before them opens.
    void queueWindowSteps(const ViewerStep* first);
    void performOnWindow();
    void runCommand(const ViewerStep& step);
    void click(const ViewerStep& step);
    void find(const ViewerStep& step);
    void showPage(const ViewerStep& step);
    void printSelection() const;
    void printShapeData() const;
    void end();

    ViewerWindow& window_;
    std::deque<ViewerStep> steps_;
    bool failed_ = false;
    bool ended_ = false;
};

// "a\nb" written with the two characters \n for each line break, as a
// printed value shows it.
std::string PrintedValue(const std::string& text);

} // namespace viewer
