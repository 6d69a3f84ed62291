/*
 * Computes the palette's colours from their numbers and searches them for the one closest to a
 * given colour. Apart from the fixed colours at both ends, the numbers fall into groups of ten
 * that share a hue.
 */
#include "exchange/entity/EntityPalette.h"

void EntityPaletteColour(int index, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    static const uint8_t basic[10][3] = { { 0, 0, 0 },     { 255, 0, 0 },   { 255, 255, 0 },
                                          { 0, 255, 0 },   { 0, 255, 255 }, { 0, 0, 255 },
                                          { 255, 0, 255 }, { 255, 255, 255 },
                                          { 128, 128, 128 }, { 192, 192, 192 } };
    static const uint8_t greys[6] = { 51, 91, 132, 173, 214, 255 };
    if (index >= 0 && index < 10) {
        red = basic[index][0];
        green = basic[index][1];
        blue = basic[index][2];
        return;
    }
    if (index >= 250 && index <= 255) {
        red = green = blue = greys[index - 250];
        return;
    }
    if (index < 10 || index > 255) {
        red = green = blue = 255;
        return;
    }
    static const int values[5] = { 255, 165, 127, 76, 38 };
    // Number 30 has hue 30, variant 0 and brightness 255; half-way through sector 0 that gives
    // (255, 127, 0).
    int hue = (index - 10) / 10 * 15;
    int variant = (index - 10) % 10;
    int v = values[variant / 2];
    double f[3];
    double h = hue / 60.0;
    int sector = static_cast<int>(h);
    double frac = h - sector;
    switch (sector) {
    case 0: f[0] = 1, f[1] = frac, f[2] = 0; break;
    case 1: f[0] = 1 - frac, f[1] = 1, f[2] = 0; break;
    case 2: f[0] = 0, f[1] = 1, f[2] = frac; break;
    case 3: f[0] = 0, f[1] = 1 - frac, f[2] = 1; break;
    case 4: f[0] = frac, f[1] = 0, f[2] = 1; break;
    default: f[0] = 1, f[1] = 0, f[2] = 1 - frac; break;
    }
    int c[3];
    for (int i = 0; i < 3; ++i) {
        c[i] = static_cast<int>(v * f[i]);
        // Odd variants are paler: each part moves half-way up to the brightness. Number 31 becomes
        // (255, 191, 128).
        if (variant & 1)
            c[i] = v - (v - c[i]) / 2;
    }
    red = static_cast<uint8_t>(c[0]);
    green = static_cast<uint8_t>(c[1]);
    blue = static_cast<uint8_t>(c[2]);
}

int32_t EntityNearestPaletteIndex(uint8_t red, uint8_t green, uint8_t blue)
{
    int32_t best = 1;
    int64_t bestDistance = -1;
    for (int32_t i = 1; i < 256; ++i) {
        uint8_t r, g, b;
        EntityPaletteColour(i, r, g, b);
        int64_t dr = r - red, dg = g - green, db = b - blue;
        int64_t distance = dr * dr + dg * dg + db * db;
        // Squared distance is enough for comparing. The strict test keeps the lowest number among
        // equals, so white gives 7 and not 255.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
