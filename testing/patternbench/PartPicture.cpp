/*
 * Draws the outlines of developed parts into a pixel buffer in memory and saves it as a PNG.
 * WritePartsPicture first collects the strokes and the bounding box of each part, then picks the
 * grid and scale that show them largest, and last plots the strokes line by line through PlotLine.
 * One scale serves the whole picture, so the parts keep their relative sizes.
 */
#include "testing/patternbench/PartPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/ByteBuffer.h"
#include "core/DynArray.h"
#include "core/Point2D.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/PartOutlineStrokes.h"
#include "geometry/flat/Section.h"
#include "gui/draw/ImageCodecs.h"

namespace {

// The colour of an island's cut side: 0 black for outlines, 1 red for holes,
// 2 blue for the rest.
int32_t StrokeColour(int32_t cutSide)
{
    // The result indexes the colours table in WritePartsPicture, so a new value here needs a new
    // row there.
    return cutSide == Island::Outer ? 0 : cutSide == Island::Inner ? 1 : 2;
}

void PlotLine(std::vector<uint8_t>& pixels, int32_t w, int32_t h, double x0, double y0, double x1,
              double y1, const uint8_t rgb[3])
{
    // Stepping along the longer axis keeps neighbouring points at most one pixel apart, so the
    // line has no gaps: from (0,0) to (10,4) there are 11 points, with y growing by 0.4.
    const double steps = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
    // At least one step, because the loop divides by n; a line of no length plots its single point
    // twice.
    const int32_t n = std::max(1, static_cast<int32_t>(std::ceil(steps)));
    for (int32_t k = 0; k <= n; ++k) {
        const int32_t x = static_cast<int32_t>(std::lround(x0 + (x1 - x0) * k / n));
        const int32_t y = static_cast<int32_t>(std::lround(y0 + (y1 - y0) * k / n));
        if (x < 0 || y < 0 || x >= w || y >= h)
            continue;
        // Three bytes per pixel, rows from the top. The cast to size_t comes before the
        // multiplication, so a large picture does not overflow 32 bits.
        uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 3];
        p[0] = rgb[0];
        p[1] = rgb[1];
        p[2] = rgb[2];
    }
}

} // namespace

bool WritePartsPicture(DynPtrArray<Part>* parts, const char* fileName, int32_t width,
                       int32_t height)
{
    if (!parts || parts->Count() == 0 || width < 16 || height < 16)
        return false;
    // Each part in its own column, side by side with a gap.
    std::vector<std::vector<PartOutlineStroke>> strokes;
    // These run parallel to strokes, with one entry per list position even for a null part, so
    // index i means the same part in each.
    std::vector<double> minX, minY, spanX;
    double maxY = 0;
    for (int32_t i = 0; i < parts->Count(); ++i) {
        std::vector<PartOutlineStroke> own;
        if (Part* part = parts->At(i))
            CollectPartOutlineStrokes(*part, own);
        // The box starts inside out; if no finite point turns up, x0 stays above x1, and the test
        // below makes it a box of size zero.
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const PartOutlineStroke& s : own)
            for (const Point2D& p : s.points) {
                if (!std::isfinite(p.X()) || !std::isfinite(p.Y()))
                    continue;
                x0 = std::min(x0, p.X());
                y0 = std::min(y0, p.Y());
                x1 = std::max(x1, p.X());
                y1 = std::max(y1, p.Y());
            }
        if (own.empty() || x0 > x1) {
            x0 = y0 = x1 = y1 = 0;
        }
        strokes.push_back(own);
        minX.push_back(x0);
        minY.push_back(y0);
        spanX.push_back(x1 - x0);
        maxY = std::max(maxY, y1 - y0);
    }
    // Laid out in the grid of columns that shows the parts largest.
    const int32_t count = static_cast<int32_t>(strokes.size());
    double cellX = 0;
    for (double span : spanX)
        cellX = std::max(cellX, span);
    const double gap = std::max(cellX, maxY) * 0.05;
    int32_t columns = 1;
    double scale = 0;
    for (int32_t c = 1; c <= count; ++c) {
        // Division rounded up: 5 parts in 2 columns need 3 rows.
        const int32_t rows = (count + c - 1) / c;
        const double fullX = c * (cellX + gap) + gap, fullY = rows * (maxY + gap) + gap;
        if (!(fullX > 0) || !(fullY > 0))
            continue;
        // For three parts of 100 by 50 in 1600 by 900 the gap is 5. One column gives a scale of
        // 5.29, two give 7.44 and three give 5.00, so two columns win.
        const double s = std::min((width - 1) / fullX, (height - 1) / fullY);
        if (s > scale) {
            scale = s;
            columns = c;
        }
    }
    // Parts without any extent leave the scale at 0, which counts as nothing to draw.
    if (!(scale > 0) || !std::isfinite(scale))
        return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3, 255);
    // Blue, green, red, as the encoder reads them.
    const uint8_t colours[3][3] = {{0, 0, 0}, {0, 0, 200}, {200, 0, 0}};
    for (size_t i = 0; i < strokes.size(); ++i) {
        const double left = gap + (static_cast<int32_t>(i) % columns) * (cellX + gap);
        const double bottom = gap + (static_cast<int32_t>(i) / columns) * (maxY + gap);
        auto px = [&](const Point2D& p) { return (left + p.X() - minX[i]) * scale; };
        auto py = [&](const Point2D& p) {
            // Pixel rows grow downwards and part coordinates upwards, so y is flipped; the first
            // row of the grid therefore lies at the bottom.
            return (height - 1) - (bottom + p.Y() - minY[i]) * scale;
        };
        for (const PartOutlineStroke& st : strokes[i])
            for (size_t k = 0; k + 1 < st.points.size(); ++k)
                PlotLine(pixels, width, height, px(st.points[k]), py(st.points[k]),
                         px(st.points[k + 1]), py(st.points[k + 1]),
                         colours[StrokeColour(st.cutSide)]);
    }
    ByteBuffer png;
    if (!EncodePngImage(pixels.data(), nullptr, nullptr, 0, width, height, png))
        return false;
    FILE* f = fopen(fileName, "wb");
    if (!f)
        return false;
    const bool written = fwrite(png.At(0), 1, png.Size(), f) == png.Size();
    // fclose comes first in the test so that the file is closed even after a short write, and an
    // error while flushing also counts as failure.
    return fclose(f) == 0 && written;
}
