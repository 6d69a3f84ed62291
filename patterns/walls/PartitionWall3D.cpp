// The partition wall's 3D body: a slab whose front face is split into
// cells around the openings, the same cells as the back face, side faces
// wherever a cell edge is not continued (outline and reveals), end cuts, the
// sloped top, cavity closers, connection marks and dimensions.
#include "patterns/walls/PartitionWall.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/VokText.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

constexpr double kPwDegrees3 = 57.29577951308232;
constexpr double kPwEps = 1e-9;

double PwRun3(double a, double w)
{
    const double t = std::tan((90 - std::fabs(a)) / kPwDegrees3);
    return t != 0 ? w / t : 0;
}

bool PwNear(const Point3D& a, const Point3D& b, double tol)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

struct PwSpan
{
    double lo, hi;
};

// The stretches of [lo, hi] that none of the spans covers.
std::vector<PwSpan> PwUncovered(double lo, double hi, std::vector<PwSpan> cover)
{
    std::sort(cover.begin(), cover.end(), [](const PwSpan& a, const PwSpan& b) { return a.lo < b.lo; });
    std::vector<PwSpan> out;
    double at = lo;
    for (const PwSpan& s : cover) {
        if (s.hi <= at + kPwEps)
            continue;
        if (s.lo >= hi - kPwEps)
            break;
        if (s.lo > at + kPwEps)
            out.push_back({at, s.lo});
        at = std::max(at, s.hi);
        if (at >= hi - kPwEps)
            break;
    }
    if (at < hi - kPwEps)
        out.push_back({at, hi});
    return out;
}

} // namespace

void PartitionWall::AddCell(const Point3D* c, int32_t edges, int32_t tag)
{
    if ((PwNear(c[0], c[1], 0.001) && PwNear(c[2], c[3], 0.001)) ||
        (PwNear(c[1], c[2], 0.001) && PwNear(c[0], c[3], 0.001)))
        return;
    Facet3D* f = new (std::nothrow) Facet3D;
    if (!f)
        return;
    uint32_t flags = (uint32_t(edges & 15) << Facet3D::Edges1Shift) |
                     (uint32_t(edges & 15) << Facet3D::Edges2Shift) |
                     (uint32_t(tag & 0xFFF) << Facet3D::AttributeShift);
    if (IsSecondSkinBuild())
        flags |= Facet3D::SecondGroupBit;
    f->SetFlags(flags);
    f->SetCorners(&c[0], &c[1], &c[2], &c[3]);
    faces.InsertAt(f, -1);
}

// The body as columns between the distinct x of the wall ends and the
// openings' sides; each column holds the stretches of the wall that no
// opening covers, and each stretch is one front cell.
void PartitionWall::BuildBody()
{
    const double c = length / 2;
    const double t = BuildThickness();
    std::vector<Rect2D> cuts;
    if (!IsDoorSet()) {
        const int32_t n = OpeningCount();
        for (int32_t k = 0; k < n; ++k) {
            Rect2D* r = GetOpeningRect(k);
            if (!r)
                continue;
            Rect2D rect = *r;
            delete r;
            if (startHeight != finishHeight) {
                // An opening that would cross the sloped top is not cut.
                const double ha = TopHeightAt(rect.x0), hb = TopHeightAt(rect.x1);
                const double lo = std::min(ha, hb), hi = std::max(ha, hb);
                if ((rect.y1 > lo && rect.y1 < hi) || (rect.y0 > lo && rect.y0 < hi))
                    continue;
            }
            rect.x0 = std::max(rect.x0, -c);
            rect.x1 = std::min(rect.x1, c);
            rect.y0 = std::max(rect.y0, 0.0);
            if (rect.x1 - rect.x0 <= kPwEps || rect.y1 - rect.y0 <= kPwEps)
                continue;
            rect.Centre();
            cuts.push_back(rect);
        }
    }
    std::vector<double> xs = {-c, c};
    for (const Rect2D& r : cuts) {
        xs.push_back(r.x0);
        xs.push_back(r.x1);
    }
    std::sort(xs.begin(), xs.end());
    std::vector<double> columns;
    for (double x : xs)
        if (columns.empty() || x - columns.back() > kPwEps)
            columns.push_back(x);

    // Per column the solid stretches; hi < 0 stands for the top line.
    const double top = -1;
    std::vector<std::vector<PwSpan>> solid(columns.size() > 1 ? columns.size() - 1 : 0);
    for (size_t i = 0; i + 1 < columns.size(); ++i) {
        const double xa = columns[i], xb = columns[i + 1], xm = (xa + xb) / 2;
        const double topHere = TopHeightAt(xm);
        std::vector<PwSpan> holes;
        for (const Rect2D& r : cuts)
            if (r.x0 <= xa + kPwEps && r.x1 >= xb - kPwEps)
                holes.push_back({r.y0, r.y1});
        std::vector<PwSpan> parts = PwUncovered(0, topHere, holes);
        for (PwSpan& s : parts) {
            if (s.hi >= topHere - kPwEps)
                s.hi = top;
            solid[i].push_back(s);
        }
    }

    auto heightAt = [this, top](double v, double x) {
        const double h = TopHeightAt(x);
        return v == top || v > h ? h : v;
    };
    auto front = [t](double x, double y) { return Point3D(x, y, -t / 2); };
    auto back = [t](double x, double y) { return Point3D(x, y, t / 2); };
    const int32_t firstFront = faces.Count();
    for (size_t i = 0; i < solid.size(); ++i) {
        const double xa = columns[i], xb = columns[i + 1];
        for (const PwSpan& s : solid[i]) {
            const Point3D cell[4] = {front(xa, heightAt(s.hi, xa)), front(xb, heightAt(s.hi, xb)),
                                     front(xb, heightAt(s.lo, xb)), front(xa, heightAt(s.lo, xa))};
            AddCell(cell, 0, 1);
        }
    }
    const int32_t lastFront = faces.Count();
    for (int32_t i = firstFront; i < lastFront; ++i) {
        Point3D q[4];
        for (int32_t j = 0; j < 4; ++j) {
            q[j] = faces.At(i)->GetCorner(j);
            q[j].z = t / 2;
        }
        AddCell(q, 0, 2);
    }

    // Top and bottom of every stretch face an opening or the outline.
    for (size_t i = 0; i < solid.size(); ++i) {
        const double xa = columns[i], xb = columns[i + 1];
        for (const PwSpan& s : solid[i]) {
            const double ta = heightAt(s.hi, xa), tb = heightAt(s.hi, xb);
            const double ba = heightAt(s.lo, xa), bb = heightAt(s.lo, xb);
            const Point3D up[4] = {front(xa, ta), back(xa, ta), back(xb, tb), front(xb, tb)};
            AddCell(up, 15, 5);
            const Point3D down[4] = {front(xb, bb), back(xb, bb), back(xa, ba), front(xa, ba)};
            AddCell(down, 15, 9);
        }
    }
    // Sides: what the neighbouring column does not continue.
    for (size_t i = 0; i < solid.size(); ++i) {
        const double xa = columns[i], xb = columns[i + 1];
        for (int32_t side = 0; side < 2; ++side) {
            const double x = side == 0 ? xa : xb;
            std::vector<PwSpan> cover;
            const long other = side == 0 ? long(i) - 1 : long(i) + 1;
            if (other >= 0 && other < long(solid.size()))
                for (const PwSpan& s : solid[size_t(other)])
                    cover.push_back({heightAt(s.lo, x), heightAt(s.hi, x)});
            for (const PwSpan& s : solid[i]) {
                const double lo = heightAt(s.lo, x), hi = heightAt(s.hi, x);
                for (const PwSpan& open : PwUncovered(lo, hi, cover)) {
                    if (side == 0) {
                        const Point3D q[4] = {front(x, open.lo), back(x, open.lo), back(x, open.hi), front(x, open.hi)};
                        AddCell(q, 15, 3);
                    } else {
                        const Point3D q[4] = {front(x, open.hi), back(x, open.hi), back(x, open.lo), front(x, open.lo)};
                        AddCell(q, 15, 7);
                    }
                }
            }
        }
    }
    HideInnerEdges(firstFront);
}

// Faces across the thickness that continue each other show no line where
// they meet: their shared edges across the thickness lose the outline. The
// edges are sorted by their ends, so that equal ones lie side by side.
void PartitionWall::HideInnerEdges(int32_t first)
{
    struct Edge
    {
        double key[7];   // axis class, then the ends in a fixed order
        int32_t face;
        int32_t bit;
    };
    std::vector<Edge> edges;
    const int32_t n = faces.Count();
    for (int32_t i = first; i < n; ++i) {
        const Facet3D* f = faces.At(i);
        const uint32_t tag = (f->GetFlags() >> Facet3D::AttributeShift) & 0xFFF;
        if (tag < 3)
            continue;
        // Tops and bottoms (5, 9) run along x, ends and reveals (3, 7) along y:
        // only faces along the same axis continue each other.
        const double axis = tag == 5 || tag == 9 ? 0 : 1;
        for (int32_t bit : {1, 4}) {
            Point3D a = f->GetCorner(bit == 1 ? 0 : 2), b = f->GetCorner(bit == 1 ? 1 : 3);
            if (b.x < a.x || (b.x == a.x && (b.y < a.y || (b.y == a.y && b.z < a.z))))
                std::swap(a, b);
            edges.push_back({{axis, a.x, a.y, a.z, b.x, b.y, b.z}, i, bit});
        }
    }
    auto less = [](const Edge& p, const Edge& q) {
        for (int32_t k = 0; k < 7; ++k)
            if (p.key[k] != q.key[k])
                return p.key[k] < q.key[k];
        return false;
    };
    auto same = [](const Edge& p, const Edge& q) {
        for (int32_t k = 0; k < 7; ++k)
            if (std::fabs(p.key[k] - q.key[k]) > 1e-6)
                return false;
        return true;
    };
    std::sort(edges.begin(), edges.end(), less);
    for (size_t k = 0; k < edges.size(); ++k) {
        const bool shared = (k > 0 && same(edges[k], edges[k - 1])) ||
                            (k + 1 < edges.size() && same(edges[k], edges[k + 1]));
        if (!shared)
            continue;
        Facet3D* f = faces.At(edges[k].face);
        const uint32_t bit = uint32_t(edges[k].bit);
        f->SetFlags(f->GetFlags() & ~((bit << Facet3D::Edges1Shift) | (bit << Facet3D::Edges2Shift)));
    }
}

void PartitionWall::ClipToSlope()
{
    // Back-face corners on the top line move onto the top line sheared by
    // the end cuts (a corner at an end keeps its height there).
    const Point3D a = corners[6], b = corners[7];
    const double run = a.x - b.x;
    if (std::fabs(run) <= kPwEps)
        return;
    for (int32_t i = 0; i < faces.Count(); ++i) {
        Facet3D* f = faces.At(i);
        for (int32_t j = 0; j < 4; ++j) {
            Point3D p = f->GetCorner(j);
            if (p.z <= 0 || std::fabs(p.y - TopHeightAt(p.x)) > 0.001)
                continue;
            if (std::fabs(std::fabs(p.x) - length / 2) <= kPwEps)
                continue;
            p.y = b.y + (a.y - b.y) * (p.x - b.x) / run;
            f->SetCorner(j, &p);
        }
    }
}

void PartitionWall::ApplyEndCuts(double t)
{
    const double c = length / 2;
    const double s1 = PwRun3(startAngle, t), s2 = PwRun3(finishAngle, t);
    for (int32_t i = 0; i < faces.Count(); ++i) {
        Facet3D* f = faces.At(i);
        for (int32_t j = 0; j < 4; ++j) {
            Point3D p = f->GetCorner(j);
            if (p.z <= 0)
                continue;
            if (startAngle != 0 && std::fabs(p.x - c) <= kPwEps)
                p.x += startAngle > 0 ? -s1 : s1;
            else if (finishAngle != 0 && std::fabs(p.x + c) <= kPwEps)
                p.x += finishAngle > 0 ? s2 : -s2;
            else
                continue;
            f->SetCorner(j, &p);
        }
    }
}

void PartitionWall::DropDoubleCorners()
{
    for (int32_t i = 0; i < faces.Count(); ++i) {
        Facet3D* f = faces.At(i);
        Point3D p[4];
        for (int32_t j = 0; j < 4; ++j)
            p[j] = f->GetCorner(j);
        if (PwNear(p[0], p[1], 0.001))
            f->SetCorner(1, &p[2]), p[1] = p[2];
        if (PwNear(p[1], p[2], 0.001))
            f->SetCorner(2, &p[3]);
    }
}

void PartitionWall::AddCavityClosers(Pattern3D* model)
{
    const int32_t n = OpeningCount();
    const double w = skinGap, c = length / 2 + 0.001;
    for (int32_t k = 0; k < n; ++k) {
        Rect2D* r = GetOpeningRect(k);
        if (!r)
            continue;
        int32_t bits = openingTag;
        if (r->x0 < -c) {
            r->x0 = -c;
            bits &= ~4;
        }
        if (r->x1 > c) {
            r->x1 = c;
            bits &= ~8;
        }
        const int32_t sideEdges = (bits & 2) ? 5 : 1;
        if (bits & 1)
            model->AddQuad(Point3D(r->x0, r->y1, w / 2), Point3D(r->x1, r->y1, w / 2),
                           Point3D(r->x1, r->y1, -w / 2), Point3D(r->x0, r->y1, -w / 2), 5);
        if (bits & 2)
            model->AddQuad(Point3D(r->x1, r->y0, w / 2), Point3D(r->x0, r->y0, w / 2),
                           Point3D(r->x0, r->y0, -w / 2), Point3D(r->x1, r->y0, -w / 2), 5);
        if (bits & 4)
            model->AddQuad(Point3D(r->x0, r->y0, w / 2), Point3D(r->x0, r->y1, w / 2),
                           Point3D(r->x0, r->y1, -w / 2), Point3D(r->x0, r->y0, -w / 2), sideEdges);
        if (bits & 8)
            model->AddQuad(Point3D(r->x1, r->y1, w / 2), Point3D(r->x1, r->y0, w / 2),
                           Point3D(r->x1, r->y0, -w / 2), Point3D(r->x1, r->y1, -w / 2), sideEdges);
        delete r;
    }
}

void PartitionWall::AddEndMarks(Pattern3D* model)
{
    ComputeOutline();
    const bool twin = IsItemDoubleWalled();
    const double h = std::max(startHeight, finishHeight), c = length / 2;
    const double ht = thickness / 2, hd = twin ? (thickness + skinGap) / 2 : ht;
    auto shift = [](double a, double w) { return a > 0 ? -PwRun3(a, w) : a < 0 ? PwRun3(a, w) : 0; };
    double x1 = c + shift(startAngle, ht), x2 = -c - shift(finishAngle, ht);
    if (twin) {
        x1 += shift(finishAngle, hd);
        x2 -= shift(startAngle, hd);
    }
    const double zEnd = faceReference == 1 ? secondThickness + skinGap / 2 : 0;
    const double s = sideMarkHeight >= PatternDim::ChoiceBase ? std::min(startHeight, finishHeight) / 2
                                                             : sideMarkHeight;
    double zs = 0;
    if (twin)
        zs = skinAlignment == 0 ? -(skinGap + thickness) / 2
             : skinAlignment == 1 ? (skinGap + secondThickness) / 2
                                  : (secondThickness - thickness) / 2;
    double zm = 0;
    if (markFace == 0)
        zm = twin ? -(skinGap + thickness) / 2 : 0;
    else if (markFace == 1)
        zm = (skinGap + secondThickness) / 2;
    const double xm = insertionPoint == 1 ? c : insertionPoint == 2 ? -c : 0;
    const double ym = insertionPoint == 3 ? h / 2 : 0;
    Pattern3D::EndInfoOptions side;
    side.offset = 1;
    side.kind = 2;
    Pattern3D::EndInfoOptions end = side;
    end.kind = 1;
    end.angleX = 90;
    end.angleY = -startAngle;
    // Only the ends the item declared get a marker.
    const int32_t declared = endCodes.Count();
    auto mark = [model, declared](const Point3D& p, double a, int32_t n,
                                  const Pattern3D::EndInfoOptions& o) {
        if (n <= declared)
            model->AddEndInfo(p, a, n, o);
    };
    mark(Point3D(x1, startHeight / 2, zEnd), -90, 1, end);
    end.angleY = -finishAngle;
    mark(Point3D(x2, finishHeight / 2, zEnd), 90, 2, end);
    mark(Point3D(c, s, zs), -90, 3, side);
    mark(Point3D(-c, s, zs), 90, 4, side);
    mark(Point3D(c, baseMarkHeight, zs), -90, 5, side);
    mark(Point3D(-c, baseMarkHeight, zs), 90, 6, side);
    mark(Point3D(xm, ym, zm), 0, 7, side);
}

void PartitionWall::AddBodyDimensions(Pattern3D* model)
{
    double z0 = -thickness / 2;
    if (IsItemDoubleWalled())
        z0 -= (skinGap + thickness) / 2;
    auto dim = [this, model](int32_t i, const Point3D& a, const Point3D& b) {
        if (IsDimAnnotated(i, false))
            model->AddDimension(i, a, b, 63);
    };
    if (IsDoorSet() && frameStyle == 1) {
        double b = length, a = startHeight;
        if (hasFrame) {
            b -= 2 * frameSideWidth;
            a -= frameHeadWidth;
        }
        dim(2, Point3D(b / 2, -0.00001, z0), Point3D(-b / 2, -0.00001, z0));
        dim(0, Point3D(-b / 2, 0, z0), Point3D(-b / 2, a, z0));
        return;
    }
    const double c = length / 2;
    dim(2, Point3D(c, -0.00001, z0), Point3D(-c, -0.00001, z0));
    dim(0, Point3D(c, 0, z0), Point3D(c, startHeight, z0));
    dim(1, Point3D(-c, 0, z0), Point3D(-c, finishHeight, z0));
}

// The leaf's own dimensions, on the working model before the door set
// swings: the body's when there is no frame, and the leaf thickness.
void PartitionWall::AddLeafDimensions(Pattern3D* model)
{
    if (!WantsDimAnnotations() || !IsDoorSet())
        return;
    if (!hasFrame)
        AddBodyDimensions(model);
    if (IsDimAnnotated(3, false))
        model->AddDimension(3, Point3D(-length / 2, 0, thickness / 2),
                            Point3D(-length / 2, 0, -thickness / 2), 63);
}

// Once the body is in the item's model, at its full size: the wall's or the
// frame's dimensions, the frame members, and the openings' numbers.
void PartitionWall::AddWallDimensions(Pattern3D* model)
{
    if (!WantsDimAnnotations())
        return;
    if (IsDoorSet()) {
        if (!hasFrame)
            return;
        AddBodyDimensions(model);
        auto dim = [this, model](int32_t i, const Point3D& a, const Point3D& b) {
            if (IsDimAnnotated(i, false))
                model->AddDimension(i, a, b, 63);
        };
        const double c = length / 2;
        dim(9, Point3D(c, startHeight - frameHeadWidth, frameDepth / 2),
            Point3D(c - frameSideWidth, startHeight - frameHeadWidth, frameDepth / 2));
        dim(10, Point3D(c, startHeight, -frameDepth / 2), Point3D(c, startHeight - frameHeadWidth, -frameDepth / 2));
        dim(11, Point3D(c, startHeight, -frameDepth / 2), Point3D(c, startHeight, frameDepth / 2));
        return;
    }
    AddBodyDimensions(model);
    const int32_t n = OpeningCount();
    for (int32_t k = 0; k < n; ++k) {
        Rect2D* r = GetOpeningRect(k);
        if (!r)
            continue;
        VokText label;
        label.Format(u"%i", k + 1);
        model->AddText(label, Point3D(r->cx, r->cy, 0), 64);
        delete r;
    }
}

void PartitionWall::Build3D(Pattern3D* model)
{
    if (!model)
        return;
    Pattern3D* work = new (std::nothrow) Pattern3D(this);
    if (!work)
        return;
    Calculate(0);
    const bool second = IsSecondSkinBuild();
    const double t = BuildThickness();
    skinShift = 0;
    startSkew = PwRun3(startAngle, skinGap + thickness);
    finishSkew = PwRun3(finishAngle, skinGap + thickness);
    if (second) {
        double f = length / 2, d = -length / 2;
        f += startAngle < 0 ? startSkew : startAngle > 0 ? -startSkew : 0;
        d += finishAngle < 0 ? finishSkew : finishAngle > 0 ? -finishSkew : 0;
        length = f - d;
        skinShift = f - length / 2;
    }
    const bool framed = IsDoorSet() && hasFrame;
    if (framed) {
        length -= 2 * frameSideWidth;
        startHeight -= frameHeadWidth;
        finishHeight -= frameHeadWidth;
    }
    ComputeOutline();
    if (!IsDoorSet() || hasLeaf) {
        BuildBody();
        if (startHeight != finishHeight && (startAngle != 0 || finishAngle != 0))
            ClipToSlope();
        ApplyEndCuts(t);
        DropDoubleCorners();
        if (second) {
            model->Translate(Point3D(0, 0, -(skinGap + thickness) / 2));
            for (int32_t i = 0; i < faces.Count(); ++i) {
                Facet3D* f = faces.At(i);
                for (int32_t j = 0; j < 4; ++j) {
                    Point3D p = f->GetCorner(j);
                    p.x += skinShift;
                    p.z += (secondThickness + skinGap) / 2;
                    f->SetCorner(j, &p);
                }
            }
        }
        for (int32_t i = 0; i < faces.Count(); ++i) {
            Facet3D* f = faces.At(i);
            const int32_t edges = int32_t((f->GetFlags() >> Facet3D::Edges1Shift) & 15);
            const int32_t tag = int32_t((f->GetFlags() >> Facet3D::AttributeShift) & 0xFFF);
            work->AddQuad(f->GetCorner(0), f->GetCorner(1), f->GetCorner(2), f->GetCorner(3), edges,
                          -1, 0, 0, tag << Facet3D::AttributeShift);
        }
    }
    if (lastPass && !IsDoorSet() && IsItemDoubleWalled())
        AddCavityClosers(work);
    AddLeafDimensions(work);
    model->Append(work, 1);
    delete work;
    if (framed) {
        length += 2 * frameSideWidth;
        startHeight += frameHeadWidth;
        finishHeight += frameHeadWidth;
        ComputeOutline();
    }
    AddWallDimensions(model);
    if (lastPass) {
        AddEndMarks(model);
        const Point3D origin;
        if (!IsDoorSet())
            model->RotateXYZ(0, 180, 0, origin, 0);
        model->RotateXYZ(90, 0, 0, origin, 0);
        if (!upright)
            model->RotateXYZ(90, 0, 0, origin, 0);
        if (baseAngle != 0)
            model->RotateXYZ(0, 0, baseAngle, origin, 0);
        if (startAtOrigin)
            model->Translate(Point3D(length / 2, 0, 0));
    }
    faces.DeleteAll();
}
