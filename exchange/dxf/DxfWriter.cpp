#include "exchange/dxf/DxfWriter.h"

#include "core/VokPath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/MultiPolylineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/kernel/Facet3D.h"

namespace {
constexpr uint32_t Utf8CodePage = 65001;
}

DxfWriter::DxfWriter(const char16_t* path, int32_t layerTable)
    : VokFile(), target(path ? path : u""), layerTableFlag(layerTable), failed(false),
      finished(false)
{
    if (target.IsEmpty()) {
        failed = true;
        return;
    }
    VokText folder = FolderOf(target.CStr(), false);
    tempPath = NewTempFile(folder.IsEmpty() ? u"." : folder.CStr());
    if (tempPath.IsEmpty()) {
        failed = true;
        return;
    }
    SetPath(tempPath.CStr());
    SetCodePage(Utf8CodePage);
    if (!Open(ModeWrite | ModeText, 0, NormalAttributes, false))
        failed = true;
    WriteHead();
}

DxfWriter::~DxfWriter()
{
    Finish();
}

bool DxfWriter::Finish()
{
    if (finished)
        return false;
    finished = true;
    bool ok = false;
    if (IsOpen()) {
        Text(0, u"ENDSEC");
        Text(0, u"EOF");
        ok = !failed && Close();
        if (IsOpen())
            Abandon();
    }
    if (ok)
        ok = ReplaceWithFile(tempPath.CStr(), target.CStr());
    if (!ok) {
        failed = true;
        if (!tempPath.IsEmpty()) {
            VokFile scrap(tempPath.CStr());
            scrap.Delete();
        }
    }
    return ok;
}

void DxfWriter::Put(uint64_t written)
{
    if (written == 0)
        failed = true;
}

void DxfWriter::Text(int32_t code, const char16_t* value)
{
    if (IsWriting())
        Put(Printf(u"%3i\n%s\n", code, value));
}

void DxfWriter::Integer(int32_t code, int32_t value)
{
    if (IsWriting())
        Put(Printf(u"%3i\n%i\n", code, value));
}

void DxfWriter::Real(int32_t code, double value)
{
    if (IsWriting())
        Put(Printf(u"%3i\n%.6f\n", code, value));
}

void DxfWriter::Zero(int32_t code)
{
    if (IsWriting())
        Put(Printf(u"%3i\n%2.1f\n", code, 0.0));
}

void DxfWriter::Fixed7(int32_t code, double value)
{
    if (IsWriting())
        Put(Printf(u"%3i\n%.7f\n", code, value));
}

void DxfWriter::WriteHead()
{
    Text(0, u"SECTION");
    Text(2, u"HEADER");
    Text(9, u"$PDRVER");
    Text(1, u"AC1009");
    Text(0, u"ENDSEC");
    Text(0, u"SECTION");
    Text(2, u"TABLES");
    WriteLineTypeTable();
    WriteLayerTable();
    Text(0, u"ENDSEC");
    Text(0, u"SECTION");
    Text(2, u"ENTITIES");
}

void DxfWriter::WriteLineTypeTable()
{
    Text(0, u"TABLE");
    Text(2, u"LTYPE");
    Integer(70, 2);

    Text(0, u"LTYPE");
    Text(2, u"CONTINUOUS");
    Integer(70, 0);
    Text(3, u"Solid line");
    Integer(72, 65);
    Integer(73, 0);
    Zero(40);

    Text(0, u"LTYPE");
    Text(2, u"CHAINED");
    Integer(70, 0);
    Text(3, u"Chained line");
    Integer(72, 65);
    Integer(73, 4);
    Real(40, 24);
    Real(49, 15);
    Real(49, -3);
    Real(49, 3);
    Real(49, -3);

    Text(0, u"LTYPE");
    Text(2, u"Dashed");
    Integer(70, 0);
    Text(3, u"Dashed line");
    Integer(72, 65);
    Integer(73, 2);
    Real(40, 10);
    Real(49, 5);
    Real(49, -5);
    Text(0, u"ENDTAB");
}

void DxfWriter::WriteLayerTable()
{
    // No layer entries are handed to this writer: the table holds no records.
    Text(0, u"TABLE");
    Text(2, u"LAYER");
    Integer(70, 2);
    Text(0, u"ENDTAB");
}

void DxfWriter::WriteCommonGroups()
{
    // Without a current layer every entity lies on layer "0".
    Text(8, currentLayerName.IsEmpty() ? u"0" : currentLayerName.CStr());
    if (layerTableFlag)
        return;
    Integer(62, 7);
    WriteLineTypeGroup();
}

void DxfWriter::WriteLineTypeGroup()
{
    Text(6, u"CONTINUOUS");
}

void DxfWriter::SetIslandLayer(Island* island, int32_t mode)
{
    if (mode != 0)
        return;
    LayerInfo* layer = island ? island->GetLayer() : nullptr;
    if (layer)
        currentLayerName = layer->Name;
    else
        currentLayerName.Clear();
}

void DxfWriter::WriteLine(const LineDef& line)
{
    if (!IsWriting())
        return;
    Text(0, u"LINE");
    WriteCommonGroups();
    Real(10, line.x1);
    Real(20, line.y1);
    Zero(30);
    Real(11, line.x2);
    Real(21, line.y2);
    Zero(31);
}

void DxfWriter::WriteArc(const ArcDef& arc)
{
    if (!IsWriting())
        return;
    Text(0, u"ARC");
    WriteCommonGroups();
    Real(10, arc.centreX);
    Real(20, arc.centreY);
    Real(30, 0);
    Real(40, arc.radius);
    // The file holds the counter-clockwise arc from 50 to 51.
    Real(50, arc.clockwise ? arc.endAngle : arc.startAngle);
    Real(51, arc.clockwise ? arc.startAngle : arc.endAngle);
}

void DxfWriter::WriteCircle(const CircleDef& circle)
{
    if (!IsWriting())
        return;
    Text(0, u"CIRCLE");
    WriteCommonGroups();
    Real(10, circle.centreX);
    Real(20, circle.centreY);
    Real(30, 0);
    Real(40, circle.radius);
}

void DxfWriter::WritePolyline(MultiPolylineDef* polyline)
{
    if (!polyline || !IsWriting())
        return;
    LineDef segment;
    Point2D p;
    for (bool more = polyline->First(p); more; more = polyline->Next(p)) {
        if (polyline->StartsPolyline()) {
            segment.x1 = p.X();
            segment.y1 = p.Y();
            continue;
        }
        segment.x2 = p.X();
        segment.y2 = p.Y();
        WriteLine(segment);
        segment.x1 = segment.x2;
        segment.y1 = segment.y2;
    }
}

void DxfWriter::Write3DFace(const Facet3D& facet)
{
    if (!IsWriting())
        return;
    Text(0, u"3DFACE");
    WriteCommonGroups();
    for (int32_t i = 0; i < 4; ++i) {
        const Point3D corner = facet.GetCorner(i);
        Fixed7(10 + i, corner.x);
        Fixed7(20 + i, corner.y);
        Fixed7(30 + i, corner.z);
    }
}
