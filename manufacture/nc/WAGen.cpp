/*
 * Writes moves, feeds, stops and mode changes as word-address codes. A straight move is turned
 * into machine coordinates, dropped if it is shorter than one output step, written as one line of
 * words through WriteNumber, and then recorded with MoveTo. SetDecimalPlaces fixes both the
 * printed places and that step.
 */
#include "manufacture/nc/WAGen.h"

#include <cmath>

#include "manufacture/nc/NCAngle.h"

void WAGen::SetDecimalPlaces(int32_t places)
{
    int32_t most = MaxDecimalPlaces();
    if (places > most)
        places = most;
    if (places < 0)
        places = 0;
    m_decimals = places;
    double scale = m_unitFactor * m_outputScale;
    if (scale <= 0.0)
        scale = 1.0;
    // The step is one unit of the last printed place, taken back to unscaled units: 2 places and a
    // scale of 0.1 give 0.01 / 0.1 = 0.1.
    m_transform.SetStep(std::pow(10.0, -places) / scale);
    m_decimalMultiplier = 1.0;
}

void WAGen::WriteNumber(const char* letter, double value)
{
    double v = value * m_unitFactor * m_outputScale;
    // "-0.000" is no number a control expects.
    const int32_t places = m_decimals >= 1 && m_decimals <= 3 ? m_decimals : 0;
    // Values that would round to zero lose their sign here: with 3 places -0.0004 is under 0.0005
    // and prints as 0.000. A count outside 1 to 3 prints whole numbers, so the limit is then 0.5.
    if (std::fabs(v) < 0.5 * std::pow(10.0, -places))
        v = 0.0;
    switch (m_decimals) {
    case 1:
        Write("%s%1.1f", letter, v);
        break;
    case 2:
        Write("%s%1.2f", letter, v);
        break;
    case 3:
        Write("%s%1.3f", letter, v);
        break;
    default:
        Write("%s%1.0f", letter, v);
        break;
    }
}

void WAGen::SetFeed(double feed)
{
    if (FeedChanged(feed, 1))
        WriteLine("F%1.1f", feed * m_unitFactor);
}

bool WAGen::IsShortMove(double x, double y) const
{
    return Hypotenuse(x - m_transform.SheetX(), y - m_transform.SheetY()) < m_transform.Step();
}

void WAGen::TraverseTo(double x, double y, const char* code)
{
    ToolOff();
    double mx = 0.0, my = 0.0;
    m_transform.ToMachine(x, y, &mx, &my);
    // MoveTo is skipped along with the line, so the next move is still measured from the last
    // recorded position. ToolOff has been called by then in any case.
    if (IsShortMove(x, y))
        return;
    BeforeTraverse();
    Write(code ? code : "G00");
    WriteX(mx);
    WriteY(my);
    WriteLine("");
    AfterTraverse();
    MoveTo(x, y);
}

void WAGen::LineOutput(double x, double y, const char* code)
{
    double mx = 0.0, my = 0.0;
    m_transform.ToMachine(x, y, &mx, &my);
    if (IsShortMove(x, y))
        return;
    Write(code ? code : "G01");
    WriteX(mx);
    WriteY(my);
    WriteLine("");
    MoveTo(x, y);
}

void WAGen::ArcOutput(double x, double y, double cx, double cy, const char* code)
{
    double i = 0.0, j = 0.0, mx = 0.0, my = 0.0;
    m_transform.ToMachine(cx, cy, &i, &j);
    m_transform.ToMachine(x, y, &mx, &my);
    // The end point is not tested, since a full circle ends where it starts. In motion mode 1 a
    // centre under one step away on both axes drops the arc instead.
    if (m_motionMode == 1 && std::fabs(i) < m_transform.Step() && std::fabs(j) < m_transform.Step())
        return;
    Write(code);
    WriteX(mx);
    WriteY(my);
    WriteI(i);
    WriteJ(j);
    WriteLine("");
    MoveTo(x, y);
}

void WAGen::ClockwiseArcOutput(double x, double y, double cx, double cy, const char* code)
{
    ArcOutput(x, y, cx, cy, code ? code : "G02");
}

void WAGen::AnticlockwiseArcOutput(double x, double y, double cx, double cy, const char* code)
{
    ArcOutput(x, y, cx, cy, code ? code : "G03");
}

void WAGen::Pause()
{
    Remark("PAUSE");
    WriteLine("M00");
    m_paused = 1;
}

void WAGen::OptionalStop() { WriteLine("M01"); }
void WAGen::ProgramEndCode() { WriteLine("M02"); }

void WAGen::KerfLeft()
{
    // Write leaves the line open for the words that follow. m_dialectKerf is 0 for off, 1 for left
    // and 2 for right, and keeps a repeated call from writing the code again.
    if (m_dialectKerf != 1) {
        Write("G41");
        m_dialectKerf = 1;
    }
}

void WAGen::KerfRight()
{
    if (m_dialectKerf != 2) {
        Write("G42");
        m_dialectKerf = 2;
    }
}

void WAGen::KerfOff()
{
    if (m_dialectKerf != 0) {
        Write("G40");
        m_dialectKerf = 0;
    }
}

void WAGen::MetricUnits()
{
    NCGenerator::MetricUnits();
    WriteLine("G71");
}

void WAGen::InchUnits()
{
    NCGenerator::InchUnits();
    WriteLine("G70");
}

void WAGen::RelativeMotion()
{
    NCGenerator::RelativeMotion();
    WriteLine("G91");
}

void WAGen::AbsoluteMotion()
{
    NCGenerator::AbsoluteMotion();
    WriteLine("G90");
}
