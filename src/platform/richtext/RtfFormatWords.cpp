#include "platform/richtext/RtfFormatState.h"

#include <algorithm>
#include <cstdlib>

namespace richtext {

namespace {

constexpr int kMaxHalfPoints = 3276;  // 1638 points, the largest size Word takes
constexpr int kMaxLength = 31680;     // 22 inches, the widest page Word makes
constexpr std::size_t kMaxTabStops = 64; // as many as Word keeps in a paragraph

bool switchedOn(bool hasParameter, int parameter)
{
    return !hasParameter || parameter != 0;
}

int length(int parameter)
{
    return std::clamp(parameter, -kMaxLength, kMaxLength);
}

// \sl0 is single spacing; a positive \sl is the least height and a negative
// one the exact height of a line, unless \slmult1 makes it a multiple of a
// single line (in 240ths).
void updateLineSpacing(ParagraphState& state)
{
    LineSpacing& spacing = state.format.lineSpacing;
    if (state.lineAmount == 0) {
        spacing = LineSpacing();
    } else if (state.lineMultiple) {
        spacing = LineSpacing{LineRule::Multiple, std::abs(state.lineAmount)};
    } else if (state.lineAmount > 0) {
        spacing = LineSpacing{LineRule::AtLeast, state.lineAmount};
    } else {
        spacing = LineSpacing{LineRule::Exactly, -state.lineAmount};
    }
}

// A stop at a place where one already is replaces it.
void addTabStop(ParagraphState& state, int position)
{
    std::vector<TabStop>& tabs = state.format.tabs;
    const TabStop stop{std::clamp(position, 0, kMaxLength), state.nextTab};
    state.nextTab = TabKind::Left;
    const auto at = std::lower_bound(tabs.begin(), tabs.end(), stop,
                                     [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
    if (at != tabs.end() && at->position == stop.position) {
        *at = stop;
    } else if (tabs.size() < kMaxTabStops) {
        tabs.insert(at, stop);
    }
}

bool applyAlignment(ParagraphFormat& format, RtfWord word)
{
    switch (word) {
    case RtfWord::AlignLeft:
        format.alignment = Alignment::Left;
        return true;
    case RtfWord::AlignCenter:
        format.alignment = Alignment::Center;
        return true;
    case RtfWord::AlignRight:
        format.alignment = Alignment::Right;
        return true;
    case RtfWord::AlignJustify:
        format.alignment = Alignment::Justify;
        return true;
    default:
        return false;
    }
}

bool applyTabWord(ParagraphState& state, RtfWord word, int parameter)
{
    switch (word) {
    case RtfWord::TabRight:
        state.nextTab = TabKind::Right;
        return true;
    case RtfWord::TabCenter:
        state.nextTab = TabKind::Center;
        return true;
    case RtfWord::TabDecimal:
        state.nextTab = TabKind::Decimal;
        return true;
    case RtfWord::TabPosition:
        addTabStop(state, parameter);
        return true;
    case RtfWord::BarTab:
        // A bar tab draws a line, which a pane cannot; it stops nothing.
        state.nextTab = TabKind::Left;
        return true;
    default:
        return false;
    }
}

bool applySpacingWord(ParagraphState& state, RtfWord word, int parameter)
{
    switch (word) {
    case RtfWord::SpaceBefore:
        state.format.spaceBefore = std::clamp(parameter, 0, kMaxLength);
        return true;
    case RtfWord::SpaceAfter:
        state.format.spaceAfter = std::clamp(parameter, 0, kMaxLength);
        return true;
    case RtfWord::LineSpacing:
        state.lineAmount = length(parameter);
        updateLineSpacing(state);
        return true;
    case RtfWord::LineMultiple:
        state.lineMultiple = parameter != 0;
        updateLineSpacing(state);
        return true;
    default:
        return false;
    }
}

bool applyIndentWord(ParagraphState& state, RtfWord word, int parameter)
{
    switch (word) {
    case RtfWord::FirstLineIndent:
        state.format.firstLineIndent = length(parameter);
        state.firstLineIndentSet = true;
        return true;
    case RtfWord::LeftIndent:
        state.format.leftIndent = length(parameter);
        state.leftIndentSet = true;
        return true;
    case RtfWord::RightIndent:
        state.format.rightIndent = length(parameter);
        return true;
    default:
        return false;
    }
}

bool applyListWord(ParagraphState& state, RtfWord word, int parameter)
{
    switch (word) {
    case RtfWord::ListOverride:
        state.listOverride = std::max(parameter, 0);
        return true;
    case RtfWord::ListLevelNumber:
        state.listLevel = std::clamp(parameter, 0, kListLevels - 1);
        return true;
    default:
        return false;
    }
}

// The colour of a highlight or background: \highlight0 and \chcbpat0 are none.
int colourNumber(int parameter)
{
    return std::max(parameter, 0);
}

bool applyPosition(CharacterState& state, RtfWord word, bool hasParameter, int parameter)
{
    switch (word) {
    case RtfWord::Superscript:
        state.position = VerticalPosition::Superscript;
        return true;
    case RtfWord::Subscript:
        state.position = VerticalPosition::Subscript;
        return true;
    case RtfWord::NoSuperSub:
        state.position = VerticalPosition::Baseline;
        return true;
    // Text raised or lowered by some half points is shown as a superscript
    // or subscript: a pane moves text off its line in no other way.
    case RtfWord::Raise:
        state.position = switchedOn(hasParameter, parameter) ? VerticalPosition::Superscript : VerticalPosition::Baseline;
        return true;
    case RtfWord::Lower:
        state.position = switchedOn(hasParameter, parameter) ? VerticalPosition::Subscript : VerticalPosition::Baseline;
        return true;
    default:
        return false;
    }
}

} // namespace

bool ApplyCharacterWord(CharacterState& state, RtfWord word, bool hasParameter, int parameter)
{
    switch (word) {
    case RtfWord::Plain:
        state = CharacterState();
        return true;
    case RtfWord::Bold:
        state.bold = switchedOn(hasParameter, parameter);
        return true;
    case RtfWord::Italic:
        state.italic = switchedOn(hasParameter, parameter);
        return true;
    case RtfWord::Underline:
        state.underline = switchedOn(hasParameter, parameter);
        return true;
    case RtfWord::UnderlineNone:
        state.underline = false;
        return true;
    case RtfWord::Strike:
        state.strike = switchedOn(hasParameter, parameter);
        return true;
    case RtfWord::FontSize:
        // A size of nothing is no size: RTF's own applies.
        state.halfPoints = hasParameter && parameter > 0 ? std::min(parameter, kMaxHalfPoints) : kRtfDefaultHalfPoints;
        return true;
    case RtfWord::Colour:
        state.colour = std::max(parameter, 0);
        return true;
    case RtfWord::Highlight:
    case RtfWord::Background:
        state.highlight = colourNumber(parameter);
        return true;
    case RtfWord::Font:
        state.font = std::max(parameter, 0);
        return true;
    default:
        return applyPosition(state, word, hasParameter, parameter);
    }
}

bool ApplyParagraphWord(ParagraphState& state, RtfWord word, bool /*hasParameter*/, int parameter)
{
    if (word == RtfWord::ParagraphDefault) {
        state = ParagraphState();
        return true;
    }
    return applyAlignment(state.format, word) || applyTabWord(state, word, parameter) ||
           applySpacingWord(state, word, parameter) || applyIndentWord(state, word, parameter) ||
           applyListWord(state, word, parameter);
}

bool ApplyPageWord(PageSetup& page, RtfWord word, int parameter)
{
    const int value = std::clamp(parameter, 0, kMaxLength);
    switch (word) {
    case RtfWord::PaperWidth:
        page.width = value;
        return true;
    case RtfWord::PaperHeight:
        page.height = value;
        return true;
    case RtfWord::MarginLeft:
        page.marginLeft = value;
        return true;
    case RtfWord::MarginRight:
        page.marginRight = value;
        return true;
    case RtfWord::MarginTop:
        page.marginTop = value;
        return true;
    case RtfWord::MarginBottom:
        page.marginBottom = value;
        return true;
    default:
        return false;
    }
}

} // namespace richtext
