// Reading the pressure rules of "pressrules.cfg": blocks of keyword lines,
// each closed by "END", with the first line in error reported.
#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "design/PressureRules.h"
#include "persist/VokFile.h"

namespace {

enum RuleKeyword {
    KeyFromCid, KeyFlowType, KeyAngleType, KeyAngleValue, KeyTable, KeyHeaders, KeyRows,
    KeyColumns, KeyHeaderValues, KeyRowValues, KeyColumnValues, KeyEnd
};

// One keyword of the rules file. LoadFile switches on key, and errorText is the UiText number of
// the message used when the keyword has no value. END carries 0 because it is handled before a
// value is looked for.
struct KeywordEntry
{
    RuleKeyword key;
    const char16_t* word;
    int32_t errorText;
};

// Matching is by prefix and every entry is tried on a line, so no word here may be the beginning
// of another. ROWS and ROWVALUES, for example, part at their fourth letter.
const KeywordEntry kKeywords[] = {
    {KeyFromCid, u"FROMCID", 42},        {KeyFlowType, u"FLOWTYPE", 5585},
    {KeyAngleType, u"ANGLETYPE", 3},     {KeyAngleValue, u"ANGLEVALUE", 3},
    {KeyTable, u"TABLE", 2587},          {KeyHeaders, u"HEADERS", 4964},
    {KeyRows, u"ROWS", 2689},            {KeyColumns, u"COLUMNS", 2014},
    {KeyHeaderValues, u"HEADERVALUES", 4964}, {KeyRowValues, u"ROWVALUES", 2689},
    {KeyColumnValues, u"COLUMNVALUES", 2014}, {KeyEnd, u"END", 0},
};

// Only a to z in the text are folded to upper case, so word must be given in capitals. A text
// shorter than word fails at its terminating zero, before anything past it is read.
bool BeginsWithWord(const VokText& text, const char16_t* word)
{
    const char16_t* s = text.IsEmpty() ? u"" : text.CStr();
    for (int32_t i = 0; word[i]; ++i) {
        char16_t a = s[i];
        char16_t b = word[i];
        if (a >= u'a' && a <= u'z')
            a = char16_t(a - u'a' + u'A');
        if (a != b)
            return false;
    }
    return true;
}

// The next value up to a comma, trimmed; the comma is taken away too.
VokText TakeValue(VokText& rest)
{
    VokText value;
    rest.TakeUntil(value, u',', 0, true);
    return value;
}

} // namespace

// Replaces the rules held so far. A line in error stops the reading and gives 0, but the rules
// closed by END before it stay in the list. A file that cannot be opened also gives 0, with the
// load error left empty.
int32_t PressureRuleSet::LoadFile(const char16_t* path, Window* parent)
{
    rules.DeleteAll();
    loadErrorCaption.Clear();
    loadError.Clear();
    VokFile file(path);
    if (!file.Open(VokFile::ModeRead | VokFile::ModeText))
        return 0;
    // The rule being filled; it belongs to this function until END hands it to the list.
    PressureRule* open = new PressureRule();
    int32_t lineNumber = 0;
    bool failed = false;
    VokText errorText;
    VokText badLine;
    bool more = true;
    while (more && !failed) {
        VokText line;
        more = file.ReadLine(line, 32, 255);
        // When ReadLine returns false but left text in line, that text is still parsed and the
        // loop ends after it.
        if (!more && line.IsEmpty() && file.AtTextEnd())
            break;
        line.Trim(0, 0);
        ++lineNumber;
        badLine = line;
        VokText rest = line;
        for (const KeywordEntry& keyword : kKeywords) {
            VokText probe = rest;
            probe.Trim(-1, 0);
            if (!BeginsWithWord(probe, keyword.word))
                continue;
            if (keyword.key == KeyEnd) {
                if (open) {
                    // Finish sorts the pattern numbers, so it has to run before SetName builds the
                    // name from the code and those numbers.
                    open->Finish();
                    open->SetName(nullptr);
                    rules.InsertAt(open, -1);
                    // The list holds the rule now; without this the delete after the loop would
                    // destroy it under the list.
                    open = nullptr;
                }
                continue;
            }
            if (!open)
                open = new PressureRule();
            // "ROWS=A,B" leaves "A,B". A missing equals sign, or nothing behind it, empties rest,
            // which is the error case below.
            const int32_t equals = rest.FindChar(u'=');
            if (equals <= 0 || equals >= rest.Length())
                rest.Clear();
            else
                rest = rest.Mid(equals + 1, rest.Length());
            if (rest.IsEmpty()) {
                errorText = UiText(keyword.errorText);
                failed = true;
                if (keyword.key == KeyTable)
                    open->SetCode(u"");
                continue;
            }
            switch (keyword.key) {
            case KeyFromCid:
                while (!rest.IsEmpty()) {
                    VokText value = TakeValue(rest);
                    open->fromCid.InsertAt(int32_t(value.TakeInteger(false)), -1);
                }
                break;
            // Any other word leaves flowType as it was, which is FlowAny in a new rule.
            case KeyFlowType: {
                VokText value = TakeValue(rest);
                if (value.EqualsNoCase(u"SUPPLY"))
                    open->flowType = PressureRule::FlowSupply;
                else if (value.EqualsNoCase(u"EXTRACT"))
                    open->flowType = PressureRule::FlowExtract;
                break;
            }
            case KeyAngleType:
                rest.Trim(-1, 0);
                open->angleCheck = 1;
                open->angle = rest.TakeReal(true, true);
                break;
            case KeyTable:
                open->SetCode(rest.CStr());
                break;
            default: {
                while (!rest.IsEmpty()) {
                    VokText value = TakeValue(rest);
                    switch (keyword.key) {
                    case KeyAngleValue: open->AddAngleValue(value.CStr()); break;
                    case KeyHeaders: open->AddHeader(value.CStr()); break;
                    case KeyRows: open->AddRow(value.CStr()); break;
                    case KeyColumns: open->AddColumn(value.CStr()); break;
                    case KeyHeaderValues: open->AddHeaderValue(value.CStr()); break;
                    case KeyRowValues: open->AddRowValue(value.CStr()); break;
                    case KeyColumnValues: open->AddColumnValue(value.CStr()); break;
                    default: break;
                    }
                }
                break;
            }
            }
        }
    }
    // A rule still waiting for its END is dropped here, whether the file ended or a line failed.
    delete open;
    file.Close();
    if (!failed)
        return 1;
    loadErrorCaption.Format(u"Error Parsing \"%s\"", path);
    loadError.Format(u"%s (%i)\n\n\"%s\"", errorText.CStr(), lineNumber, badLine.CStr());
    UiMessageBox(loadError.CStr(), loadErrorCaption.CStr(), MB_ICONERROR | MB_OK);
    (void)parent;
    return 0;
}
