// RGBColour: channel arithmetic in real numbers, truncated to bytes.
#include "core/RGBColour.h"

#include "core/UiText.h"
#include "core/VokText.h"

namespace {

// Clamps a real channel value to 0..255 and truncates it.
uint32_t ColourChannel(double v)
{
    // Written as a negated test so that NaN also gives 0 instead of reaching the integer
    // conversion, which is undefined for it.
    if (!(v > 0))
        return 0;
    if (v >= 255)
        return 255;
    return uint32_t(v);
}

uint32_t ColourWord(uint32_t r, uint32_t g, uint32_t b)
{
    return r | (g << 8) | (b << 16);
}

} // namespace

void RGBColour::SetRed(int32_t value)
{
    // Only the low byte of the value counts: 256 stores 0 and -1 stores 255. The other three bytes
    // of the word stay.
    m_word = (m_word & ~0xFFu) | (uint32_t(value) & 0xFF);
}

void RGBColour::SetGreen(int32_t value)
{
    m_word = (m_word & ~0xFF00u) | ((uint32_t(value) & 0xFF) << 8);
}

void RGBColour::SetBlue(int32_t value)
{
    m_word = (m_word & ~0xFF0000u) | ((uint32_t(value) & 0xFF) << 16);
}

RGBColour& RGBColour::Invert()
{
    // Each channel c becomes 255 - c; the mask clears the highest byte, which the complement may
    // have set.
    m_word = ~m_word & 0xFFFFFF;
    return *this;
}

RGBColour& RGBColour::Blend(const RGBColour& other, double percent)
{
    if (percent <= 0)
        return *this;
    if (percent >= 100) {
        m_word = other.m_word & 0xFFFFFF;
        return *this;
    }
    const int a[3] = { Red(), Green(), Blue() };
    const int b[3] = { other.Red(), other.Green(), other.Blue() };
    uint32_t c[3];
    // The percentage is the share of the other colour: 100 blended with 200 at 25 percent gives
    // 100 + 100 x 25 / 100 = 125.
    for (int i = 0; i < 3; ++i)
        c[i] = ColourChannel(a[i] + (b[i] - a[i]) * percent / 100);
    m_word = ColourWord(c[0], c[1], c[2]);
    return *this;
}

RGBColour& RGBColour::Darken(double percent)
{
    if (percent <= 0)
        return *this;
    if (percent >= 100) {
        m_word = 0;
        return *this;
    }
    const int a[3] = { Red(), Green(), Blue() };
    uint32_t c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = ColourChannel(a[i] - double(uint32_t(a[i] * percent / 100)));
    m_word = ColourWord(c[0], c[1], c[2]);
    return *this;
}

RGBColour& RGBColour::Lighten(double percent)
{
    if (percent <= 0)
        return *this;
    if (percent >= 100) {
        m_word = 0xFFFFFF;
        return *this;
    }
    if (m_word == 0) {
        // Black has nothing to scale: it becomes a grey instead.
        m_word = 0xFFFFFF;
        // The percentage turns round because the start is now white: lightening black by 20
        // darkens white by 80, so each channel becomes 255 - 204 = 51.
        return Darken(100 - percent);
    }
    const int a[3] = { Red(), Green(), Blue() };
    uint32_t c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = ColourChannel(a[i] + double(uint32_t(a[i] * percent / 100)));
    m_word = ColourWord(c[0], c[1], c[2]);
    return *this;
}

RGBColour& RGBColour::Shade(double percent)
{
    return percent < 0 ? Darken(-percent) : Lighten(percent);
}

RGBColour RGBColour::Average(const RGBColour& a, const RGBColour& b, const RGBColour& c)
{
    return RGBColour(
        int32_t(ColourChannel(a.Red() / 3.0 + b.Red() / 3.0 + c.Red() / 3.0)),
        int32_t(ColourChannel(a.Green() / 3.0 + b.Green() / 3.0 + c.Green() / 3.0)),
        int32_t(ColourChannel(a.Blue() / 3.0 + b.Blue() / 3.0 + c.Blue() / 3.0)));
}

double RGBColour::Brightness() const
{
    return (Red() + Green() + Blue()) / 3.0 / 255.0 * 100.0;
}

double RGBColour::Value() const
{
    uint8_t m = Red();
    if (Green() > m)
        m = Green();
    if (Blue() > m)
        m = Blue();
    return m / 255.0 * 100.0;
}

// Each test runs only when the earlier ones tie, and 0 is returned for equal words alone, in
// agreement with operator==. Pure red and pure green tie on sum and largest channel; red then
// compares as 1 because its red channel is larger.
int32_t RGBColour::Compare(const RGBColour& other) const
{
    if (m_word == other.m_word)
        return 0;
    // Integer sums and maxima order exactly like the percentages.
    const int32_t sum = Red() + Green() + Blue();
    const int32_t otherSum = other.Red() + other.Green() + other.Blue();
    if (sum != otherSum)
        return sum < otherSum ? -1 : 1;
    const double value = Value(), otherValue = other.Value();
    if (value != otherValue)
        return value < otherValue ? -1 : 1;
    if (Red() != other.Red())
        return Red() < other.Red() ? -1 : 1;
    if (Green() != other.Green())
        return Green() < other.Green() ? -1 : 1;
    if (Blue() != other.Blue())
        return Blue() < other.Blue() ? -1 : 1;
    // Only the highest byte differs.
    return m_word < other.m_word ? -1 : 1;
}

VokText ColourName(uint32_t word)
{
    // The whole word must match, so 0xFFFFFFFF and white are separate entries, and NoColour is not
    // in the table and gets an empty text. Two neighbouring words share a text for each of the two
    // greys.
    static const struct { uint32_t word; int32_t textId; } names[] = {
        { 0xFFFFFFFF, 38 },
        { 0x000000, 3322 },
        { 0x0000FF, 3327 },
        { 0xFF0000, 3323 },
        { 0x00FF00, 3326 },
        { 0x00FFFF, 3324 },
        { 0xFF00FF, 3328 },
        { 0xFFFF00, 3325 },
        { 0xFFFFFF, 3329 },
        { 0xC0C0C0, 6503 },
        { 0xBFBFBF, 6503 },
        { 0x808080, 6502 },
        { 0x7F7F7F, 6502 },
    };
    for (const auto& n : names) {
        if (n.word == word)
            return VokText(UiText(n.textId));
    }
    return VokText();
}
