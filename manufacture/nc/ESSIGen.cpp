#include "manufacture/nc/ESSIGen.h"

#include <cmath>
#include <cstring>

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
    m_transform.SetStep(std::pow(10.0, -places) / scale);
    m_decimalMultiplier = std::pow(10.0, places);
}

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
    if (m_motionMode == 1 && std::fabs(i) < m_transform.Step() && std::fabs(j) < m_transform.Step())
        return;
    m_transform.ToMachine(x, y, &mx, &my);
    WriteX(mx);
    WriteY(my);
    WriteI(i);
    WriteJ(j);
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
