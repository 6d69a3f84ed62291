/*
 * Turns motions and tool states into ESSI code lines and reads such lines back into records.
 * Output calls convert sheet points through m_transform, scale them in WriteNumber and then call
 * MoveTo, so the conversion has to come first. Parse divides by the same product of factors and
 * tells a line from an arc only by counting signs, which ties it to the signs that WriteNumber and
 * ArcOutput write. m_readerComment carries the comment-block state between Parse calls, so lines
 * must be fed in file order.
 */
#include "manufacture/nc/ESSIGen.h"

#include <cmath>
#include <cstring>

#include "manufacture/nc/NCArgList.h"

// Writes one sign per number, which Parse relies on. n is twice the scaled value cut towards zero,
// so it is 0 while v lies between -0.5 and 0.5, and a bare "+" then stands for zero. With a total
// factor of 10, 12.5 gives "+125", -0.03 gives "+" and -12.5 gives "-125", its minus coming from
// the format.
void ESSIGen::WriteNumber(const char* prefix, double value)
{
    Write("%s", prefix);
    double v = value * m_unitFactor * m_decimalMultiplier * m_outputScale;
    int64_t n = static_cast<int64_t>(2.0 * v);
    if (n >= 0)
        Write("+");
    if (n != 0)
        Write("%1.0f", v);
}

void ESSIGen::SetDecimalPlaces(int32_t places)
{
    if (places < 0)
        places = 0;
    int32_t most = MaxDecimalPlaces();
    if (places >= most)
        places = most;
    m_decimals = places;
    double scale = m_unitFactor * m_outputScale;
    if (scale <= 0.0)
        scale = 1.0;
    // The step is one unit of the last decimal in sheet measure: 1 place at scale 1 gives 0.1,
    // with a multiplier of 10.
    m_transform.SetStep(std::pow(10.0, -places) / scale);
    m_decimalMultiplier = std::pow(10.0, places);
}

// The feed takes the unit factor but no decimals: 3000 at factor 1 gives "39+3000".
void ESSIGen::SetFeed(double feed)
{
    if (FeedChanged(feed, 1))
        WriteLine("39+%1.0f", feed * m_unitFactor);
}

void ESSIGen::TraverseTo(double x, double y, const char*)
{
    ToolOff();
    double mx = 0.0, my = 0.0;
    m_transform.ToMachine(x, y, &mx, &my);
    double step = m_transform.Step();
    // The tool is already off when a short move is dropped. The limit is a whole step, against
    // half a step in LineOutput: at step 0.1, an x value of 0.07 is skipped here but cut as "+1".
    if (m_motionMode == 1 && std::fabs(mx) < step && std::fabs(my) < step)
        return;
    BeforeTraverse();
    WriteX(mx);
    WriteY(my);
    WriteLine("");
    AfterTraverse();
    MoveTo(x, y);
}

void ESSIGen::LineOutput(double x, double y, const char*)
{
    double mx = 0.0, my = 0.0;
    m_transform.ToMachine(x, y, &mx, &my);
    // From half a step on WriteNumber writes digits, so only a move that would come out as "++" is
    // dropped.
    double half = m_transform.Step() / 2.0;
    if (m_motionMode == 1 && std::fabs(mx) < half && std::fabs(my) < half)
        return;
    WriteX(mx);
    WriteY(my);
    WriteLine("");
    MoveTo(x, y);
}

void ESSIGen::ArcOutput(double x, double y, double cx, double cy, const char* direction)
{
    double i = 0.0, j = 0.0, mx = 0.0, my = 0.0;
    m_transform.ToMachine(cx, cy, &i, &j);
    // The centre is tested, not the end point, because a full circle ends where it starts and
    // would otherwise be lost.
    if (m_motionMode == 1 && std::fabs(i) < m_transform.Step() && std::fabs(j) < m_transform.Step())
        return;
    m_transform.ToMachine(x, y, &mx, &my);
    WriteX(mx);
    WriteY(my);
    WriteI(i);
    WriteJ(j);
    // The direction is the fifth sign after four numbers, as in "+100++50+-".
    WriteLine(direction);
    MoveTo(x, y);
}

void ESSIGen::ClockwiseArcOutput(double x, double y, double cx, double cy, const char*)
{
    ArcOutput(x, y, cx, cy, "-");
}

void ESSIGen::AnticlockwiseArcOutput(double x, double y, double cx, double cy, const char*)
{
    ArcOutput(x, y, cx, cy, "+");
}

void ESSIGen::Pause()
{
    Remark("PAUSE");
    WriteLine("0");
    m_paused = 1;
}

void ESSIGen::OptionalStop() { WriteLine("1"); }
void ESSIGen::ProgramEndCode() { WriteLine("63"); }

void ESSIGen::KerfLeft()
{
    // m_dialectKerf is 0 for off, 1 for left and 2 for right, so a code is written on a change
    // only; left to right goes from 29 to 30 without a 38.
    if (m_dialectKerf != 1) {
        WriteLine("29");
        m_dialectKerf = 1;
    }
}

void ESSIGen::KerfRight()
{
    if (m_dialectKerf != 2) {
        WriteLine("30");
        m_dialectKerf = 2;
    }
}

void ESSIGen::KerfOff()
{
    if (m_dialectKerf != 0) {
        WriteLine("38");
        m_dialectKerf = 0;
    }
}

const char* ESSIGen::RemarkOpen()
{
    Output("3", 0);
    Output("\n", 0);
    SetRemarkFlag(1);
    return "3";
}

const char* ESSIGen::RemarkClose()
{
    Output("4", 0);
    Output("\n", 0);
    SetRemarkFlag(0);
    return "4";
}

void ESSIGen::CleanRemarkText(AnsiText* text)
{
    char* p = text->CStr();
    int32_t n = text->Length();
    for (int32_t i = 0; i < n; ++i)
        if (p[i] == '\n' || p[i] == '\r')
            p[i] = ' ';
    // Trailing blanks left by line ends go.
    while (n > 0 && p[n - 1] == ' ')
        --n;
    AnsiText trimmed;
    trimmed.AssignBytes(p, n);
    // Leading blanks are passed over for the comparison only and stay in the text: "  3" becomes
    // "#  3".
    int32_t start = 0;
    while (start < n && static_cast<unsigned char>(p[start]) <= 32)
        ++start;
    const char* rest = p + start;
    if (std::strcmp(rest, "3") == 0 || std::strcmp(rest, "4") == 0) {
        AnsiText marked("#");
        marked.Append(trimmed);
        trimmed = marked;
    }
    *text = trimmed;
}

void ESSIGen::MetricUnits()
{
    NCGenerator::MetricUnits();
    WriteLine("71");
}

void ESSIGen::InchUnits()
{
    NCGenerator::InchUnits();
    WriteLine("70");
}

void ESSIGen::RelativeMotion()
{
    NCGenerator::RelativeMotion();
    WriteLine("81");
}

void ESSIGen::AbsoluteMotion()
{
    NCGenerator::AbsoluteMotion();
    WriteLine("82");
}

// ---- reading ----------------------------------------------------------------

namespace {

// Only blanks may follow the word, so "3  " opens a comment block while the codes 30, 38 and 39 do
// not.
bool EgRestIs(const char* line, int32_t position, const char* word)
{
    const char* rest = line + position;
    const size_t n = std::strlen(word);
    if (std::strncmp(rest, word, n) != 0)
        return false;
    for (const char* p = rest + n; *p; ++p)
        if (!NCGenerator::IsBlank(*p))
            return false;
    return true;
}

} // namespace

NCArgList* ESSIGen::Parse(const char* line, int32_t* position)
{
    if (!line || !position)
        return nullptr;
    const int32_t length = static_cast<int32_t>(std::strlen(line));
    if (*position < 0 || *position >= length)
        return nullptr;
    SkipBlanks(line, position);
    if (*position >= length)
        return nullptr;
    const char* open = RemarkOpen();
    const char* close = RemarkClose();
    // Tested before the comment state, or ParseRemark would take the close code and the block
    // would never end.
    if (EgRestIs(line, *position, close)) {
        m_readerComment = 0;
        *position = length;
        return nullptr;
    }
    if (m_readerComment == 1)
        return ParseRemark(line, position);
    if (EgRestIs(line, *position, open)) {
        m_readerComment = 1;
        *position = length;
        return nullptr;
    }
    if (m_parseOther)
        return ParseOther(line, position);
    // Two signs mean x and y, five mean end point, centre and direction; "39+3000" has one and
    // goes to ParseOther.
    int32_t signs = 0;
    for (const char* p = line + *position; *p; ++p)
        if (*p == '+' || *p == '-')
            ++signs;
    NCArgList* record = signs == 2 ? ParseLine(line, position)
                                   : (signs == 5 ? ParseArc(line, position) : ParseOther(line, position));
    SkipBlanks(line, position);
    return record;
}

NCArgList* ESSIGen::ParseLine(const char* line, int32_t* position)
{
    SkipBlanks(line, position);
    const int32_t dollar = line[*position] == '$' ? 1 : 0;
    *position += dollar;
    NCArgList* record = NCArgList::Create(6, 5);
    if (!record)
        return nullptr;
    *record->Value(0) = Transform().SheetX();
    *record->Value(1) = Transform().SheetY();
    // Undoes the scaling of WriteNumber: at a product of 10, 125 reads back as 12.5. A zero
    // product leaves the target at 0, 0.
    const double d = OutputScale() * UnitFactor() * m_decimalMultiplier;
    const int32_t a = ReadInteger(line, position);
    const int32_t b = ReadInteger(line, position);
    double x = 0, y = 0;
    if (d != 0)
        Transform().ToSheet(a / d, b / d, &x, &y);
    MoveTo(x, y);
    *record->Value(2) = x;
    *record->Value(3) = y;
    *record->Value(4) = dollar;
    *position = static_cast<int32_t>(std::strlen(line));
    return record;
}

NCArgList* ESSIGen::ParseArc(const char* line, int32_t* position)
{
    SkipBlanks(line, position);
    const int32_t dollar = line[*position] == '$' ? 1 : 0;
    *position += dollar;
    NCArgList* record = NCArgList::Create(7, 8);
    if (!record)
        return nullptr;
    *record->Value(0) = Transform().SheetX();
    *record->Value(1) = Transform().SheetY();
    const double d = OutputScale() * UnitFactor() * m_decimalMultiplier;
    const int32_t a = ReadInteger(line, position);
    const int32_t b = ReadInteger(line, position);
    const int32_t c = ReadInteger(line, position);
    const int32_t e = ReadInteger(line, position);
    double x = 0, y = 0, cx = 0, cy = 0;
    if (d != 0) {
        Transform().ToSheet(a / d, b / d, &x, &y);
        Transform().ToSheet(c / d, e / d, &cx, &cy);
    }
    // End point and centre are both converted before the position moves, as in ArcOutput.
    MoveTo(x, y);
    *record->Value(2) = x;
    *record->Value(3) = y;
    *record->Value(4) = cx;
    *record->Value(5) = cy;
    // What follows the four numbers is the direction: "-" gives 1, matching ClockwiseArcOutput,
    // and anything else gives 0.
    SkipBlanks(line, position);
    *record->Value(6) = line[*position] == '-' ? 1 : 0;
    *record->Value(7) = dollar;
    *position = static_cast<int32_t>(std::strlen(line));
    return record;
}
