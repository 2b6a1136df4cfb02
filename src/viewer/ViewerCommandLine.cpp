#include "viewer/ViewerCommandLine.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "model/Utils.h"

namespace viewer {

namespace {

struct OwnOption {
    std::string_view option;
    ViewerStep::Kind kind;
    bool takesValue;
};

constexpr std::array<OwnOption, 6> kOwnOptions{{
    {"--page", ViewerStep::Page, true},
    {"--click", ViewerStep::Click, true},
    {"--shift-click", ViewerStep::ShiftClick, true},
    {"--find", ViewerStep::Find, true},
    {"--run", ViewerStep::Run, true},
    {"--quit", ViewerStep::Quit, false},
}};

bool isOption(const std::string& argument)
{
    return argument.rfind("--", 0) == 0;
}

[[noreturn]] void refuse(const std::string& why)
{
    throw ViewerCommandLineError(why + " (kalemar-view --help)");
}

// "35,250" or "35.5,-2": two numbers in millimetres.
void readPoint(const std::string& option, const std::string& value, ViewerStep& step)
{
    const QStringList parts = QString::fromStdString(value).split(QLatin1Char(','));
    bool xRead = false;
    bool yRead = false;
    if (parts.size() == 2) {
        step.x = parts[0].trimmed().toDouble(&xRead);
        step.y = parts[1].trimmed().toDouble(&yRead);
    }
    if (!xRead || !yRead) {
        refuse(option + " takes X,Y in millimetres from the page's lower left corner, not '" + value + "'");
    }
}

void readCommandNumber(const std::string& value, ViewerStep& step)
{
    try {
        step.command = StrToInt(value);
    } catch (const EConvertError&) {
        refuse("--run takes a command number, not '" + value + "'");
    }
}

ViewerStep ownStep(const OwnOption& option, const std::vector<std::string>& arguments, std::size_t& i)
{
    ViewerStep step;
    step.kind = option.kind;
    step.text = arguments[i];
    if (option.takesValue) {
        // A search text may start with "--"; every other value may not.
        if (i + 1 >= arguments.size() || (option.kind != ViewerStep::Find && isOption(arguments[i + 1]))) {
            refuse(std::string(option.option) + " needs a value");
        }
        step.value = arguments[++i];
        step.text += " " + step.value;
    }
    ++i;
    if (step.kind == ViewerStep::Click || step.kind == ViewerStep::ShiftClick) {
        readPoint(std::string(option.option), step.value, step);
    } else if (step.kind == ViewerStep::Run) {
        readCommandNumber(step.value, step);
    }
    return step;
}

// The window's own --print steps; every other --print is the launcher's.
std::optional<ViewerStep> ownPrint(const ui::ScriptStep& step)
{
    if (step.kind != ui::ScriptStep::Print || (step.control != "selection" && step.control != "shapeData")) {
        return std::nullopt;
    }
    ViewerStep own;
    own.kind = step.control == "selection" ? ViewerStep::PrintSelection : ViewerStep::PrintShapeData;
    own.text = step.text;
    return own;
}

ViewerStep readStep(const std::vector<std::string>& arguments, std::size_t& i)
{
    auto own = std::find_if(kOwnOptions.begin(), kOwnOptions.end(),
                            [&](const OwnOption& o) { return o.option == arguments[i]; });
    if (own != kOwnOptions.end()) {
        return ownStep(*own, arguments, i);
    }
    const std::string option = arguments[i];
    std::optional<ui::ScriptStep> windowStep = ui::ParseScriptArgument(arguments, i);
    if (!windowStep) {
        refuse("unknown option " + option);
    }
    if (std::optional<ViewerStep> print = ownPrint(*windowStep)) {
        return *print;
    }
    ViewerStep step;
    step.kind = ViewerStep::Window;
    step.text = windowStep->text;
    step.window = *windowStep;
    return step;
}

} // namespace

std::string DescribeViewerStep(const ViewerStep& step)
{
    return "step " + std::to_string(step.number) + " (" + step.text + ")";
}

ViewerCommandLine ParseViewerCommandLine(const std::vector<std::string>& arguments)
{
    ViewerCommandLine line;
    auto anywhere = [&](const char* option) {
        return std::find(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(), option) != arguments.end();
    };
    line.help = anywhere("--help");
    line.version = anywhere("--version");
    if (line.help || line.version) {
        return line;
    }
    for (std::size_t i = 1; i < arguments.size();) {
        const std::string& argument = arguments[i];
        if (!isOption(argument)) {
            if (!line.drawing.empty()) {
                refuse("one drawing at a time: '" + line.drawing + "' and '" + argument + "' given");
            }
            line.drawing = argument;
            ++i;
        } else {
            ViewerStep step = readStep(arguments, i);
            step.number = static_cast<int>(line.steps.size()) + 1;
            step.window.number = step.number;
            line.steps.push_back(std::move(step));
        }
    }
    return line;
}

} // namespace viewer
