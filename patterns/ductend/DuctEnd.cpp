#include "patterns/ductend/DuctEnd.h"

#include <new>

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
