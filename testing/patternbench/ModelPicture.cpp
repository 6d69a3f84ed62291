/*
 * Draws a model as a wireframe and writes it as a PNG. Face edges and line primitives are first
 * projected to flat segments, whose common extent then gives one scale for the whole picture. Only
 * after that are they plotted into a white pixel buffer and encoded, because no pixel position is
 * known until every segment has been seen.
 */
#include "testing/patternbench/ModelPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/ByteBuffer.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/model3d/Def3D.h"
#include "gui/draw/ImageCodecs.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// End points are in projected model units until WriteModelPicture scales a copy to pixels; line
// tells a primitive from a face edge.
struct PictureSegment
{
    double x0, y0, x1, y1;
    bool line;
};

// Isometric: X to the lower right, Y to the upper right, Z up.
void PictureProject(const Point3D& p, double& u, double& v)
{
    // A step of 1 along X moves (0.87, 0.5), along Y (-0.87, 0.5) and along Z (0, 1), with v
    // growing upwards.
    const double c = std::cos(3.14159265358979 / 6), s = 0.5;
    u = (p.x - p.y) * c;
    v = p.z + (p.x + p.y) * s;
}

void PicturePlot(std::vector<uint8_t>& pixels, int32_t w, int32_t h, const PictureSegment& g,
                 uint8_t shade)
{
    const double steps = std::max(std::fabs(g.x1 - g.x0), std::fabs(g.y1 - g.y0));
    // One step per pixel along the longer axis leaves no holes: (0,0) to (4,2) takes 4 steps and
    // sets 5 pixels. The cap bounds the loop, and the minimum of 1 keeps the division valid for a
    // single point.
    const int32_t n = std::max(1, static_cast<int32_t>(std::ceil(std::min(steps, 1e5))));
    for (int32_t k = 0; k <= n; ++k) {
        const int32_t x = static_cast<int32_t>(std::lround(g.x0 + (g.x1 - g.x0) * k / n));
        const int32_t y = static_cast<int32_t>(std::lround(g.y0 + (g.y1 - g.y0) * k / n));
        if (x < 0 || y < 0 || x >= w || y >= h)
            continue;
        uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 3];
        // The darker value wins, so a grey face edge crossing a black line does not lighten it.
        p[0] = std::min(p[0], shade);
        p[1] = std::min(p[1], shade);
        p[2] = std::min(p[2], shade);
    }
}

} // namespace

bool WriteModelPicture(const Pattern3D& model, const char* fileName, int32_t width,
                       int32_t height)
{
    std::vector<PictureSegment> segments;
    auto add = [&](const Point3D& a, const Point3D& b, bool line) {
        PictureSegment g;
        PictureProject(a, g.x0, g.y0);
        PictureProject(b, g.x1, g.y1);
        g.line = line;
        // One non-finite point would spoil the extent and the scale for the whole picture, so its
        // segment is dropped.
        if (std::isfinite(g.x0) && std::isfinite(g.y0) && std::isfinite(g.x1) &&
            std::isfinite(g.y1))
            segments.push_back(g);
    };
    const DynPtrArray<Facet3D>& faces = model.Faces();
    for (int32_t i = 0; i < faces.Count(); ++i)
        if (const Facet3D* f = faces.Items()[i])
            for (int32_t k = 0; k < 4; ++k)
                add(f->GetCorner(k), f->GetCorner((k + 1) % 4), false);
    const Pattern3D::PrimitiveList& primitives = model.Primitives();
    for (int32_t i = 0; i < primitives.Count(); ++i) {
        const Def3D* d = primitives.At(i);
        if (!d)
            continue;
        if (d->GetKind() == Def3D::KindLine) {
            add(d->PointAt(0), d->PointAt(1), true);
        } else if (d->GetKind() == Def3D::KindArc || d->GetKind() == Def3D::KindEllipse) {
            // The chain of points, then the centre.
            for (int32_t k = 0; k + 2 < d->PointCount(); ++k)
                add(d->PointAt(k), d->PointAt(k + 1), true);
        }
    }
    if (segments.empty())
        return false;
    double minX = segments[0].x0, maxX = minX, minY = segments[0].y0, maxY = minY;
    for (const PictureSegment& g : segments) {
        minX = std::min({minX, g.x0, g.x1});
        maxX = std::max({maxX, g.x0, g.x1});
        minY = std::min({minY, g.y0, g.y1});
        maxY = std::max({maxY, g.y0, g.y1});
    }
    const double margin = 20;
    // The floor keeps the divisions below valid when all segments lie on one horizontal or
    // vertical line.
    const double spanX = std::max(maxX - minX, 1e-9), spanY = std::max(maxY - minY, 1e-9);
    // The smaller scale fits both directions without distortion: a 440 by 240 picture of a 10 by
    // 10 extent could take 40 or 20, and gets 20.
    const double scale = std::min((width - 2 * margin) / spanX, (height - 2 * margin) / spanY);
    // A width or height of 40 or less leaves nothing between the margins and ends here, before the
    // pixel buffer is sized.
    if (!(scale > 0) || !std::isfinite(scale))
        return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3, 255);
    for (bool lines : {false, true})
        for (PictureSegment g : segments) {
            if (g.line != lines)
                continue;
            g.x0 = margin + (g.x0 - minX) * scale;
            g.x1 = margin + (g.x1 - minX) * scale;
            // Pixel rows count downwards, so the lowest point lands 20 rows above the bottom row.
            g.y0 = (height - 1) - (margin + (g.y0 - minY) * scale);
            g.y1 = (height - 1) - (margin + (g.y1 - minY) * scale);
            PicturePlot(pixels, width, height, g, lines ? 0 : 150);
        }
    ByteBuffer png;
    if (!EncodePngImage(pixels.data(), nullptr, nullptr, 0, width, height, png))
        return false;
    FILE* f = fopen(fileName, "wb");
    if (!f)
        return false;
    const bool written = fwrite(png.At(0), 1, png.Size(), f) == png.Size();
    return fclose(f) == 0 && written;
}
