/*
 * Turns elements into DXF group pairs, a code line followed by a value line. All output passes
 * through the small group writers, whose results Put gathers in the flag failed; once it is set,
 * further groups are skipped and Finish gives up the file. The constructors write header and
 * tables and leave the ENTITIES section open. The two SetLayer methods choose currentLayer, which
 * WriteCommonGroups then puts into each entity that follows, so they must be called before the
 * elements they are meant for.
 */
#include "exchange/dxf/DxfWriter.h"

#include <memory>

#include "core/VokMath.h"
#include "core/VokPath.h"
#include "database/LayerInfo.h"
#include "database/VokDatabase.h"
#include "exchange/dxf/DxfEscapes.h"
#include "exchange/entity/EntityPalette.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/MultiPolylineDef.h"
#include "geometry/elements/TextDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "geometry/kernel/Facet3D.h"

namespace {

constexpr uint32_t Utf8CodePage = 65001;
// Parameter step of the lines that stand for a curve without an entity of
// its own in release 12 (degrees).
constexpr double OutlineStep = 2.0;

// A layer name as a drawing holds it: escapes for wide characters, no blanks.
VokText DxfLayerName(const VokText& name)
{
    VokText out = DxfEncodeEscapes(name);
    out.ReplaceChar(u' ', u'_');
    return out;
}

int32_t DxfColourNumber(const RGBColour& colour)
{
    // The search covers 1 to 255, so the special numbers 0 (by block) and 256 (by layer) do not
    // come out.
    return EntityNearestPaletteIndex(colour.Red(), colour.Green(), colour.Blue());
}

// The names returned must match the records of WriteLineTypeTable, as entities and layers refer to
// them by name. No layer, or any other style, gives the continuous line.
const char16_t* DxfLineTypeName(const LayerInfo* layer)
{
    if (layer) {
        const VokText& style = layer->attributes.lineStyle;
        if (style.EqualsNoCase(u"Chained") || style.EqualsNoCase(u"DashDot"))
            return u"CHAINED";
        if (style.EqualsNoCase(u"Dashed"))
            return u"DASHED";
    }
    return u"CONTINUOUS";
}

// Turns the program's alignment into group 72: 0 is centred (1), 1 is right (2), 3 and 4 are both
// written as 4, 5 stays 5, and the rest, such as -1, is left (0).
int32_t DxfHorizontalCode(int32_t h)
{
    if (h == 0)
        return 1;
    if (h == 1)
        return 2;
    if (h == 3 || h == 4)
        return 4;
    if (h == 5)
        return 5;
    return 0;
}

// Turns the vertical alignment into group 73: -1 or 3 is top (3), 0 is middle (2), 1 is bottom
// (1), anything else the baseline (0).
int32_t DxfVerticalCode(int32_t v)
{
    if (v == -1 || v == 3)
        return 3;
    if (v == 0)
        return 2;
    if (v == 1)
        return 1;
    return 0;
}

} // namespace

DxfWriter::DxfWriter(const char16_t* path, int32_t layerTable)
    : VokFile(), target(path ? path : u""), layerTableFlag(layerTable), failed(false),
      finished(false), currentLayer(nullptr)
{
    Open(path);
}

DxfWriter::DxfWriter(const char16_t* path, const DynPtrArray<LayerInfo>* entries,
                     int32_t layerTable)
    : VokFile(), target(path ? path : u""), layerTableFlag(layerTable), failed(false),
      finished(false), currentLayer(nullptr)
{
    // The copies must be in place before Open, because Open already writes the layer table from
    // them. Null entries are left out.
    for (int32_t i = 0; entries && i < entries->Count(); ++i) {
        const LayerInfo* entry = entries->Items()[i];
        if (LayerInfo* copy = entry ? entry->Clone() : nullptr)
            layers.InsertAt(copy, -1);
    }
    Open(path);
}

// Works from target, which the constructors have set; the argument is not used. If no file can be
// opened, failed is set and every write in WriteHead does nothing.
void DxfWriter::Open(const char16_t*)
{
    if (target.IsEmpty()) {
        failed = true;
        return;
    }
    VokText folder = FolderOf(target.CStr(), false);
    // A target without a folder part gets its temporary file in the current directory.
    tempPath = NewTempFile(folder.IsEmpty() ? u"." : folder.CStr());
    if (tempPath.IsEmpty()) {
        failed = true;
        return;
    }
    SetPath(tempPath.CStr());
    SetCodePage(Utf8CodePage);
    if (!VokFile::Open(ModeWrite | ModeText, 0, NormalAttributes, false))
        failed = true;
    WriteHead();
}

DxfWriter::~DxfWriter()
{
    Finish();
}

// The first call decides the outcome, and the destructor's call after it has no effect. The file
// must be closed successfully before it can replace the target.
bool DxfWriter::Finish()
{
    if (finished)
        return false;
    finished = true;
    bool ok = false;
    if (IsOpen()) {
        Text(0, u"ENDSEC");
        Text(0, u"EOF");
        // After a failure Close is not even tried, so the file is still open here and has to be
        // abandoned before it can be deleted.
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

// A count of 0 from Printf is taken as a failed write. The flag is not cleared again, so one lost
// group spoils the whole file rather than leaving a gap in it.
void DxfWriter::Put(uint64_t written)
{
    if (written == 0)
        failed = true;
}

// The code is padded to three columns: code 0 with "LINE" becomes "  0" on one line and "LINE" on
// the next.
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

// One decimal more than Real; used for the corners of 3DFACE.
void DxfWriter::Fixed7(int32_t code, double value)
{
    if (IsWriting())
        Put(Printf(u"%3i\n%.7f\n", code, value));
}

// The tables come before the entities, which refer to line types and layers by name. The last
// section stays open for the elements, and Finish writes its ENDSEC.
void DxfWriter::WriteHead()
{
    Text(0, u"SECTION");
    Text(2, u"HEADER");
    // The release variable under the name other programs read.
    Text(9, u"$ACADVER");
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
    // The number of records below; it has to change when a line type is added.
    Integer(70, 3);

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
    // Group 73 counts the 49 groups that follow, and 40 is their total length without signs: 15 +
    // 3 + 3 + 3 = 24. A negative 49 is a gap.
    Integer(73, 4);
    Real(40, 24);
    Real(49, 15);
    Real(49, -3);
    Real(49, 3);
    Real(49, -3);

    Text(0, u"LTYPE");
    Text(2, u"DASHED");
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
    const int32_t records = layerTableFlag ? layers.Count() : 0;
    Text(0, u"TABLE");
    Text(2, u"LAYER");
    Integer(70, records);
    for (int32_t i = 0; i < records; ++i) {
        LayerInfo* layer = layers.Items()[i];
        if (!layer)
            continue;
        // WriteLineTypeGroup looks at currentLayer, so each layer is made current while its record
        // is written. The reset after the loop keeps the first entities from landing on the last
        // layer.
        currentLayer = layer;
        VokText name = DxfLayerName(layer->Name);
        if (name.IsEmpty())
            name.Format(u"EMPTYLAYERNAME_%i", i);
        int32_t colour = DxfColourNumber(layer->attributes.colour);
        if (colour == 0)
            colour = 7;
        // A layer that is switched off has a negative colour number.
        if (layer->Visible == 0)
            colour = -colour;
        Text(0, u"LAYER");
        Text(2, name.CStr());
        Integer(70, 0);
        Integer(62, colour);
        WriteLineTypeGroup();
    }
    currentLayer = nullptr;
    Text(0, u"ENDTAB");
}

// Takes the name from the current layer, else from the database by the section's tool code, and
// else uses "0", the layer that every DXF drawing has.
VokText DxfWriter::LayerGroupName() const
{
    VokText name;
    if (currentLayer)
        name = currentLayer->Name;
    else if (!sectionToolCode.IsEmpty())
        VokDatabase::Get()->GetToolName(name, sectionToolCode.CStr(), nullptr, 0);
    if (name.IsEmpty())
        name = u"0";
    return DxfLayerName(name);
}

// Must follow directly on the entity's group 0. Without a layer the colour written is 7.
void DxfWriter::WriteCommonGroups()
{
    Text(8, LayerGroupName().CStr());
    if (layerTableFlag)
        return;
    Integer(62, currentLayer ? DxfColourNumber(currentLayer->attributes.colour) : 7);
    WriteLineTypeGroup();
}

void DxfWriter::WriteLineTypeGroup()
{
    Text(6, DxfLineTypeName(currentLayer));
}

void DxfWriter::SetLayerFromIsland(Island* island, int32_t mode)
{
    if (mode != 0)
        return;
    currentLayer = island ? island->GetLayer() : nullptr;
    if (!currentLayer) {
        currentLayerName.Clear();
        return;
    }
    // Looks for the export entry with the same description as the island's layer. If there is
    // none, currentLayer keeps pointing at the island's own layer, which must then outlive the
    // writes that follow.
    for (int32_t i = 0; i < layers.Count(); ++i) {
        LayerInfo* entry = layers.Items()[i];
        if (entry && entry->LineType == LayerInfo::LT_EXPORTMAP
            && entry->Description.Equals(currentLayer->Description)) {
            currentLayer = entry;
            break;
        }
    }
    currentLayerName = currentLayer->Name;
}

// A null section leaves the current layer as it is; a section without a matching entry clears it.
void DxfWriter::SetLayerFromSection(Section* section, int32_t mode)
{
    if (mode == 0 || !section)
        return;
    const VokText code = section->toolNames.Count() > 0 ? section->toolNames.At(0) : VokText();
    for (int32_t i = 0; i < layers.Count(); ++i) {
        LayerInfo* entry = layers.Items()[i];
        if (entry && entry->LineType == LayerInfo::LT_EXPORTMAP && entry->Tag.Equals(code)) {
            currentLayer = entry;
            currentLayerName = entry->Name;
            sectionToolCode = code;
            return;
        }
    }
    currentLayer = nullptr;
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
    // The file holds the counter-clockwise arc from 50 to 51, both within
    // 0 to 360 degrees.
    Real(50, NormaliseAngle(arc.clockwise ? arc.endAngle : arc.startAngle));
    Real(51, NormaliseAngle(arc.clockwise ? arc.startAngle : arc.endAngle));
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
        // The first point of a run only sets where the next line starts, so separate runs are not
        // joined and a run of one point writes nothing.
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
        // Corner 2 goes out as groups 12, 22 and 32.
        Fixed7(10 + i, corner.x);
        Fixed7(20 + i, corner.y);
        Fixed7(30 + i, corner.z);
    }
}

void DxfWriter::WriteText(const TextDef& text)
{
    if (!IsWriting())
        return;
    VokText value = text.text;
    // A value must stay on one line: a line break inside it would be read as the next group code
    // and put all later pairs out of step.
    value.ReplaceChar(u'\n', u' ');
    value.ReplaceChar(u'\r', u' ');
    value = DxfEncodeEscapes(value);
    const int32_t h = text.justification;
    const int32_t v = text.verticalAlignment;
    const Point2D start = text.StartPoint();
    Text(0, u"TEXT");
    WriteCommonGroups();
    Text(1, value.CStr());
    Real(10, start.X());
    Real(20, start.Y());
    Real(30, 0);
    const int32_t horizontal = DxfHorizontalCode(h);
    const int32_t vertical = DxfVerticalCode(v);
    // A text aligned other than on the left of its baseline is placed by
    // its alignment point: other programs need it whenever 72 or 73 is set.
    if (horizontal != 0 || vertical != 0) {
        Real(11, text.x);
        Real(21, text.y);
        Real(31, 0);
    }
    Real(40, text.height);
    Real(41, text.widthFactor * 0.7);
    Real(50, text.angle);
    Integer(72, horizontal);
    Integer(73, vertical);
}

void DxfWriter::WritePoint(double x, double y)
{
    if (!IsWriting())
        return;
    Text(0, u"POINT");
    WriteCommonGroups();
    Real(10, x);
    Real(20, y);
    Real(30, 0);
}

void DxfWriter::WriteLineChain(DynArray<Point2D>& points, bool close)
{
    LineDef segment;
    const int32_t n = points.Count();
    // Four points give three lines, or four when closed, the last one running from point 3 back to
    // point 0 through the remainder. No points give no line.
    for (int32_t i = 0; i + 1 < n + (close ? 1 : 0); ++i) {
        const Point2D& a = points.At(i);
        const Point2D& b = points.At((i + 1) % n);
        segment.x1 = a.X();
        segment.y1 = a.Y();
        segment.x2 = b.X();
        segment.y2 = b.Y();
        WriteLine(segment);
    }
}

void DxfWriter::WriteOutline(const Def& element)
{
    if (!IsWriting() || element.IsInvalid())
        return;
    DynArray<Point2D> points;
    const double step = OutlineStep;
    if (element.AppendVertices(points, &step) >= 2) {
        WriteLineChain(points, element.kind == Def::KindRect);
        return;
    }
    DynPtrArray<Def> pieces(true);
    // Decompose belongs to the element and is not const; it leaves the element as it is.
    if (const_cast<Def&>(element).Decompose(pieces, nullptr, 0) > 0) {
        for (int32_t i = 0; i < pieces.Count(); ++i) {
            Def* piece = pieces.Items()[i];
            // A piece of the element's own kind is passed over, so that an element that decomposes
            // into itself cannot lead back here without end.
            if (piece && piece->kind != element.kind)
                piece->WriteDxf(*this);
        }
        return;
    }
    const Point2D at = element.StartPoint();
    if (!Def::IsNoPoint(at))
        WritePoint(at.X(), at.Y());
}
