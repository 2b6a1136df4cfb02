#include "platform/richtext/RtfWords.h"

#include <string>
#include <unordered_map>

namespace richtext {

namespace {

using WordTable = std::unordered_map<std::string_view, KnownWord>;

void addAll(WordTable& table, std::initializer_list<std::string_view> names, RtfWord word)
{
    for (std::string_view name : names) {
        table.emplace(name, KnownWord{word});
    }
}

// Destinations whose text is no text of the document: tables and styles,
// document information, pictures and objects, headers, footers and notes,
// field instructions, index and bookmark marks.
void addSkippedDestinations(WordTable& table)
{
    addAll(table,
           {"stylesheet", "info", "pict", "object", "objdata", "header", "headerl", "headerr", "headerf",
            "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor", "atndate",
            "atnref", "fldinst", "xe", "tc", "txe", "rxe", "bkmkstart", "bkmkend", "template", "revtbl",
            "rsidtbl", "levelnumbers", "listname", "themedata", "colorschememapping", "datastore",
            "latentstyles", "nonshppict", "shpinst", "sp", "sn", "sv", "author", "operator", "title", "subject",
            "keywords", "comment", "doccomm", "company", "manager", "category", "generator", "userprops",
            "docvar", "filetbl", "mmathPr", "xmlnstbl", "pgdsctbl", "listpicture",
            "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "buptim", "creatim", "printim",
            "revtim"},
           RtfWord::SkippedDestination);
}

void addUnderlines(WordTable& table)
{
    addAll(table,
           {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
            "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"},
           RtfWord::Underline);
}

void addSpecialCharacters(WordTable& table)
{
    const std::pair<std::string_view, char16_t> specials[] = {
        {"emdash", u'\u2014'}, {"endash", u'\u2013'}, {"emspace", u'\u2003'}, {"enspace", u'\u2002'},
        {"qmspace", u'\u2005'}, {"bullet", u'\u2022'}, {"lquote", u'\u2018'}, {"rquote", u'\u2019'},
        {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'}, {"zwj", u'\u200D'}, {"zwnj", u'\u200C'},
        {"zwbo", u'\u200B'}, {"ltrmark", u'\u200E'}, {"rtlmark", u'\u200F'},
    };
    for (const auto& [name, character] : specials) {
        table.emplace(name, KnownWord{RtfWord::Special, character});
    }
}

WordTable buildTable()
{
    WordTable table;
    addSkippedDestinations(table);
    addUnderlines(table);
    addSpecialCharacters(table);
    const std::pair<std::string_view, RtfWord> words[] = {
        {"fonttbl", RtfWord::FontTable},           {"colortbl", RtfWord::ColourTable},
        {"upr", RtfWord::AlternativeText},         {"ud", RtfWord::UnicodeText},
        {"fldrslt", RtfWord::FieldResult},         {"listtable", RtfWord::ListTable},
        {"leveltext", RtfWord::LevelText},         {"listoverridetable", RtfWord::ListOverrideTable},
        {"listtext", RtfWord::ListText},           {"pntext", RtfWord::ListText},
        {"pn", RtfWord::Numbering},                {"pntxtb", RtfWord::NumberingBefore},
        {"pntxta", RtfWord::NumberingAfter},       {"ansi", RtfWord::Ansi},
        {"mac", RtfWord::Mac},                     {"pc", RtfWord::Pc},
        {"pca", RtfWord::Pca},                     {"ansicpg", RtfWord::AnsiCodePage},
        {"deff", RtfWord::DefaultFont},            {"paperw", RtfWord::PaperWidth},
        {"paperh", RtfWord::PaperHeight},          {"margl", RtfWord::MarginLeft},
        {"margr", RtfWord::MarginRight},           {"margt", RtfWord::MarginTop},
        {"margb", RtfWord::MarginBottom},          {"pgwsxn", RtfWord::PaperWidth},
        {"pghsxn", RtfWord::PaperHeight},          {"marglsxn", RtfWord::MarginLeft},
        {"margrsxn", RtfWord::MarginRight},        {"margtsxn", RtfWord::MarginTop},
        {"margbsxn", RtfWord::MarginBottom},       {"f", RtfWord::Font},
        {"fcharset", RtfWord::FontCharset},        {"cpg", RtfWord::FontCodePage},
        {"red", RtfWord::Red},                     {"green", RtfWord::Green},
        {"blue", RtfWord::Blue},                   {"list", RtfWord::List},
        {"listlevel", RtfWord::ListLevel},         {"listid", RtfWord::ListId},
        {"levelnfc", RtfWord::LevelNumbering},     {"levelnfcn", RtfWord::LevelNumbering},
        {"levelstartat", RtfWord::LevelStart},     {"ls", RtfWord::ListOverride},
        {"ilvl", RtfWord::ListLevelNumber},        {"pnlvlblt", RtfWord::NumberingBullet},
        {"pnlvlbody", RtfWord::NumberingBody},     {"pnlvlcont", RtfWord::NumberingContinue},
        {"pnlvl", RtfWord::NumberingLevel},        {"pndec", RtfWord::NumberingDecimal},
        {"pncard", RtfWord::NumberingDecimal},     {"pnord", RtfWord::NumberingDecimal},
        {"pnordt", RtfWord::NumberingDecimal},     {"pnucltr", RtfWord::NumberingUpperLetter},
        {"pnlcltr", RtfWord::NumberingLowerLetter}, {"pnucrm", RtfWord::NumberingUpperRoman},
        {"pnlcrm", RtfWord::NumberingLowerRoman},  {"pnstart", RtfWord::NumberingStart},
        {"pnf", RtfWord::NumberingFont},           {"plain", RtfWord::Plain},
        {"b", RtfWord::Bold},                      {"i", RtfWord::Italic},
        {"ulnone", RtfWord::UnderlineNone},        {"strike", RtfWord::Strike},
        {"striked", RtfWord::Strike},              {"super", RtfWord::Superscript},
        {"sub", RtfWord::Subscript},               {"nosupersub", RtfWord::NoSuperSub},
        {"up", RtfWord::Raise},                    {"dn", RtfWord::Lower},
        {"fs", RtfWord::FontSize},                 {"cf", RtfWord::Colour},
        {"highlight", RtfWord::Highlight},         {"chcbpat", RtfWord::Background},
        {"cb", RtfWord::Background},               {"uc", RtfWord::UnicodeSkip},
        {"u", RtfWord::Unicode},                   {"bin", RtfWord::Bin},
        {"pard", RtfWord::ParagraphDefault},       {"ql", RtfWord::AlignLeft},
        {"qc", RtfWord::AlignCenter},              {"qr", RtfWord::AlignRight},
        {"qj", RtfWord::AlignJustify},             {"qd", RtfWord::AlignJustify},
        {"fi", RtfWord::FirstLineIndent},          {"li", RtfWord::LeftIndent},
        {"lin", RtfWord::LeftIndent},              {"ri", RtfWord::RightIndent},
        {"rin", RtfWord::RightIndent},             {"sb", RtfWord::SpaceBefore},
        {"sa", RtfWord::SpaceAfter},               {"sl", RtfWord::LineSpacing},
        {"slmult", RtfWord::LineMultiple},         {"tx", RtfWord::TabPosition},
        {"tb", RtfWord::BarTab},                   {"tqr", RtfWord::TabRight},
        {"tqc", RtfWord::TabCenter},               {"tqdec", RtfWord::TabDecimal},
        {"par", RtfWord::Paragraph},               {"sect", RtfWord::Paragraph},
        {"page", RtfWord::Paragraph},              {"row", RtfWord::Paragraph},
        {"line", RtfWord::Line},                   {"tab", RtfWord::Tab},
        {"cell", RtfWord::Cell},                   {"nestcell", RtfWord::Cell},
    };
    for (const auto& [name, word] : words) {
        table.emplace(name, KnownWord{word});
    }
    return table;
}

} // namespace

KnownWord LookUpWord(std::string_view name)
{
    static const WordTable table = buildTable();
    const auto found = table.find(name);
    return found == table.end() ? KnownWord{} : found->second;
}

} // namespace richtext
