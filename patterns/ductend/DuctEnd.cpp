#include "patterns/ductend/DuctEnd.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"

DuctEnd::DuctEnd(int32_t nsc, int32_t endId, const DuctEnd* source)
    : Points(true), Type(0), Width(0), Depth(0), RadW(-1.0), RadD(-1.0), StrtWidth(0),
      StrtDepth(0), Angle(0), ScaleW(-1.0), ScaleD(-1.0), NSC(nsc), StartAtCorner(0),
      RotaryKind(-1), RotaryDiameter(0), RotaryAngle(0), FreeForm(1), SkinFlag(0), SkinMode(0),
      EndId(endId), SplitA(-1), SplitB(-1), SplitMid(-1), SeamA(-2), SeamB(0), SeamMode(0),
      SeamList(nullptr), Spare(0)
{
    if (source) {
        Width = source->Width;
        Depth = source->Depth;
        RadW = source->RadW;
        RadD = source->RadD;
        StrtWidth = source->StrtWidth;
        StrtDepth = source->StrtDepth;
    }
}

DuctEnd::~DuctEnd()
{
    delete SeamList;
}

Point3D* DuctEnd::PointAt(int32_t i) const
{
    return i >= 0 && i < Points.Count() ? Points.Items()[i] : nullptr;
}

void DuctEnd::SetFromPoints(const DynArray<Point2D>& points, double z, double xScale,
                            double yScale, bool setCentre)
{
    Points.DeleteAll();
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    const int32_t n = points.Count();
    for (int32_t i = 0; i < n; ++i) {
        const Point2D& p = const_cast<DynArray<Point2D>&>(points).At(i);
        const double x = xScale * p.X();
        const double y = yScale * p.Y();
        if (i == 0 || x < minX)
            minX = x;
        if (i == 0 || x > maxX)
            maxX = x;
        if (i == 0 || y < minY)
            minY = y;
        if (i == 0 || y > maxY)
            maxY = y;
        Points.InsertAt(new (std::nothrow) Point3D(x, y, z), -1);
    }
    if (setCentre)
        Centre.Set((minX + maxX) / 2, (minY + maxY) / 2, z);
}

void DuctEnd::ToLocal()
{
    for (int32_t i = 0; i < Points.Count(); ++i) {
        if (Point3D* p = Points.Items()[i])
            p->Subtract(Centre);
    }
}

void DuctEnd::ToGlobal()
{
    for (int32_t i = 0; i < Points.Count(); ++i) {
        if (Point3D* p = Points.Items()[i])
            p->Add(Centre);
    }
}

DuctEnd* DuctEnd::MakeForSize(const Point3D& centre, double width, double depth, double radius,
                              double angle, int32_t nsc, int32_t extra, void* connector)
{
    (void)extra;
    (void)connector;
    if (radius < 0)
        radius = std::fmin(width, depth) / 2;
    if (nsc < 4)
        nsc = 4;
    if (nsc > MaxNSC)
        return nullptr;
    nsc -= nsc % 4;
    DuctEnd* end = new (std::nothrow) DuctEnd(nsc, 0);
    if (!end)
        return nullptr;
    const bool roundW = width == 2 * radius, roundD = depth == 2 * radius;
    end->Type = roundW && roundD ? 2 : roundD ? 4 : roundW ? 3 : 1;
    end->Width = width;
    end->Depth = depth;
    end->RadW = radius;
    end->RadD = radius;
    end->StrtWidth = std::fmax(width - 2 * radius, 0.0);
    end->StrtDepth = std::fmax(depth - 2 * radius, 0.0);
    end->Angle = angle;
    end->Centre = centre;
    end->FreeForm = 0;
    const double hw = end->StrtWidth / 2, hd = end->StrtDepth / 2;
    const double cu = CosDeg(angle), su = SinDeg(angle);
    auto put = [&](double u, double v) {
        end->Points.InsertAt(
            new (std::nothrow) Point3D(centre.x + u * cu, centre.y + u * su, centre.z + v), -1);
    };
    // Corner k turns from k x 90 to (k + 1) x 90 about its centre.
    const double cornerU[4] = {hw, -hw, -hw, hw};
    const double cornerV[4] = {hd, hd, -hd, -hd};
    const double sideU[4] = {width / 2, 0, -width / 2, 0};
    const double sideV[4] = {0, depth / 2, 0, -depth / 2};
    const int32_t q = nsc / 4;
    for (int32_t k = 0; k < 4; ++k) {
        put(sideU[k], sideV[k]);
        for (int32_t i = 0; i <= q; ++i) {
            const double a = 90.0 * k + 90.0 * i / q;
            put(cornerU[k] + radius * CosDeg(a), cornerV[k] + radius * SinDeg(a));
        }
    }
    put(sideU[0], sideV[0]);
    return end;
}

DuctEnd* DuctEnd::Clone(const Point3D* offset) const
{
    DuctEnd* copy = new (std::nothrow) DuctEnd(NSC, EndId, this);
    if (!copy)
        return nullptr;
    copy->Type = Type;
    copy->Angle = Angle;
    copy->ScaleW = ScaleW;
    copy->ScaleD = ScaleD;
    copy->StartAtCorner = StartAtCorner;
    copy->RotaryKind = RotaryKind;
    copy->RotaryDiameter = RotaryDiameter;
    copy->RotaryAngle = RotaryAngle;
    copy->FreeForm = FreeForm;
    copy->SkinFlag = SkinFlag;
    copy->SkinMode = SkinMode;
    copy->SplitA = SplitA;
    copy->SplitB = SplitB;
    copy->SplitMid = SplitMid;
    copy->SeamA = SeamA;
    copy->SeamB = SeamB;
    copy->SeamMode = SeamMode;
    copy->Spare = Spare;
    copy->ExtraIndices = ExtraIndices;
    copy->AuxIndices = AuxIndices;
    copy->Inserted = Inserted;
    if (SeamList)
        copy->SeamList = new (std::nothrow) DynArray<int32_t>(*SeamList);
    copy->Centre = Centre;
    for (int32_t i = 0; i < Points.Count(); ++i) {
        const Point3D* p = Points.Items()[i];
        copy->Points.InsertAt(p ? new (std::nothrow) Point3D(*p) : nullptr, -1);
    }
    if (offset) {
        copy->Centre.Add(*offset);
        for (int32_t i = 0; i < copy->Points.Count(); ++i)
            if (Point3D* p = copy->Points.Items()[i])
                p->Add(*offset);
    }
    return copy;
}
