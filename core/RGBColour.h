// RGBColour: a colour as one 32-bit word in the Windows COLORREF layout (red
// in the lowest byte), with the shading used to derive tones from a base colour.
#ifndef VOK_CORE_RGBCOLOUR_H
#define VOK_CORE_RGBCOLOUR_H

#include <cstdint>

class VokText;

class RGBColour
{
public:
    RGBColour() : m_word(0) {}
    explicit RGBColour(uint32_t word) : m_word(word) {}
    // Each argument's low byte in its place; the highest byte is 0.
    RGBColour(int32_t red, int32_t green, int32_t blue)
        : m_word((uint32_t(red) & 0xFF) | ((uint32_t(green) & 0xFF) << 8)
                 | ((uint32_t(blue) & 0xFF) << 16))
    {
    }
    RGBColour(const RGBColour& other) = default;
    RGBColour& operator=(const RGBColour& other) = default;

    uint32_t Word() const { return m_word; }
    uint8_t Red() const { return uint8_t(m_word); }
    uint8_t Green() const { return uint8_t(m_word >> 8); }
    uint8_t Blue() const { return uint8_t(m_word >> 16); }
    void SetRed(int32_t value);
    void SetGreen(int32_t value);
    void SetBlue(int32_t value);

    bool operator==(const RGBColour& other) const { return m_word == other.m_word; }
    bool operator!=(const RGBColour& other) const { return m_word != other.m_word; }

    // The shading operations change this colour and return it; every result
    // has 0 in the highest byte. Percentages are real numbers.
    RGBColour& Invert();
    RGBColour& Blend(const RGBColour& other, double percent);
    RGBColour& Darken(double percent);
    RGBColour& Lighten(double percent);
    // Negative: darken by -percent; otherwise lighten.
    RGBColour& Shade(double percent);

    // Per channel a/3 + b/3 + c/3, truncated.
    static RGBColour Average(const RGBColour& a, const RGBColour& b, const RGBColour& c);

    // Mean of the channels, and the largest channel, as percentages of 255.
    double Brightness() const;
    double Value() const;

    // 0 for the same word; otherwise -1 or 1, darker first, then the smaller
    // largest channel, then red, green and blue.
    int32_t Compare(const RGBColour& other) const;

private:
    uint32_t m_word;
};

static_assert(sizeof(RGBColour) == 4, "RGBColour is one COLORREF");

// The value that means no colour was given.
inline const RGBColour NoColour(0xff000000u);

// The UI text naming one of the basic colours; empty for any other word.
VokText ColourName(uint32_t word);

#endif
