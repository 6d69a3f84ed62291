/*
 * Writes items and shells as an ifcXML document: it builds a node tree in memory, then saves it as
 * plain XML, zipped XML or a binary file, depending on the extension of the path. Write drives it.
 * WriteFrame first lays down the shared entities (owner history, origin, axes, placements,
 * contexts, units, site, building, storey), then the product writers add their geometry and
 * property sets, and relations tie these together at the end. Entities that others point at carry
 * an id, and WriteReference turns such a node into a short reference, so a target must be written
 * before anything refers to it. Caches of shells, styles and property sets hold pointers into the
 * tree and are valid for one Write.
 */
#include "exchange/ifc/IfcXmlContext.h"

#include <windows.h>

#include <cmath>
#include <new>

#include "core/Checksum64.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/VokDatabase.h"
#include "exchange/ifc/ExportAttributes.h"
#include "exchange/ifc/IfcOptions.h"
#include "exchange/toolkit/bXMLFile.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/shell/Shell3D.h"
#include "geometry/shell/VokPropertySet.h"
#include "gui/dialogs/PopupMsg.h"
#include "gui/window/Window.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/model3d/Pattern3D.h"
#include "persist/DebugLog.h"
#include "persist/VokFile.h"
#include "reports/designers/CustomOrderList.h"

namespace {

const char16_t kIfcXmlCommonUrn[] = u"urn:oid:1.0.10303.28.2.1.1";
const char16_t kIfcXmlXsi[] = u"http://www.w3.org/2001/XMLSchema-instance";
const char16_t kIfcXmlNamespace[] = u"http://www.iai-tech.org/ifcXML/IFC2x3/FINAL";

// Compares the tail of the path without regard to case, so "plan.IFCzip" matches ".ifcZIP". The
// length test comes first because a path shorter than the extension would put the start of the
// tail before the text.
bool IfcXmlEndsWith(const VokText& path, const char16_t* extension)
{
    int32_t n = 0;
    while (extension[n])
        ++n;
    return path.Length() >= n && VokText(path.CStr() + path.Length() - n).EqualsNoCase(extension);
}

// Masses and times go through the set-up's unit tables.
double IfcXmlSetupConvert(double x, int32_t from, int32_t to)
{
    // Equal units skip the database lookup altogether. Without a database the number comes back
    // unconverted.
    VokDatabase* db = from != to ? VokDatabase::Get() : nullptr;
    return db ? db->setup.ConvertUnits(x, from, to) : x;
}

// The one entry of an ".ifcZIP": the file's name with the extension ".ifcXML".
VokText IfcXmlZipEntryName(const VokText& path)
{
    const char16_t* s = path.CStr();
    int32_t start = 0, dot = -1;
    for (int32_t i = 0; s[i]; ++i) {
        // Each separator restarts the name and forgets an earlier dot, so a dot in a folder name
        // is not taken for the extension. "a.b\plan" gives "plan.ifcXML", and "a\plan.v2.ifcZIP"
        // loses just its last extension and gives "plan.v2.ifcXML".
        if (s[i] == u'/' || s[i] == u'\\') {
            start = i + 1;
            dot = -1;
        } else if (s[i] == u'.') {
            dot = i;
        }
    }
    VokText entry;
    for (int32_t i = start; s[i] && (dot < 0 || i < dot); ++i)
        entry += s[i];
    entry += u".ifcXML";
    return entry;
}

// An item's model as one shell: the facets of its display shell and its
// faces (strips and fans as the faces they stand for). Owned by the caller.
Shell3D* IfcXmlModelShell(const Pattern3D& model)
{
    // Null is returned when the shell can't be allocated; the caller treats that like an item
    // without a model.
    Shell3D* shell = new (std::nothrow) Shell3D(0);
    if (!shell)
        return nullptr;
    if (Shell3D* display = model.GetDisplayShell()) {
        shell->Merge(*display, true, false);
        if (display->HasSurfaceColour())
            shell->SetSurfaceColour(display->GetSurfaceColour());
    }
    DynPtrArray<Facet3D> strips(true);
    model.AppendStripFaces(strips);
    // Holds the same face pointers as the model and strips, so both must outlive the loop below.
    DynPtrArray<Facet3D> faces(false);
    faces.AppendAll(model.Faces());
    faces.AppendAll(strips);
    for (int32_t i = 0; i < faces.Count(); ++i) {
        const Facet3D* face = faces.Items()[i];
        if (!face)
            continue;
        Point3D corners[4];
        for (int32_t k = 0; k < 4; ++k)
            corners[k] = face->GetCorner(k);
        Point3D normal;
        face->GetNormal(normal);
        // A face always has four corner slots. One whose last two corners coincide is a triangle,
        // and is added with 3 corners so that no polygon gets a zero-length edge there: corners A,
        // B, C, C become the triangle A, B, C.
        const int32_t n = corners[3] == corners[2] ? 3 : 4;
        shell->AddPolygon(corners, n, 0, &normal, 0, nullptr, false);
    }
    return shell;
}

// Gives an empty text for a null node as well as for a node without the attribute, which
// WriteReference takes as "cannot be referred to".
VokText IfcXmlIdOf(bNode* node, int32_t idName)
{
    bAttribute* a = node ? node->FindAttribute(idName) : nullptr;
    return a ? VokText(a->value.ToText(false).CStr()) : VokText();
}

} // namespace

// The program and file length units are read once here, so one context converts with the same pair
// throughout. A null path becomes an empty one.
IfcXmlContext::IfcXmlContext(const char16_t* filePath)
    : documentRoot(nullptr), programUnit(IfcProgramLengthUnit()), fileUnit(IfcFileLengthUnit()),
      path(filePath ? filePath : u""), rebuild(false), attributeList(nullptr), nextId(1), globalIdCounter(1),
      ownerHistory(nullptr), sitePlacement(nullptr), bodyContext(nullptr), origin(nullptr), depth(0),
      cancelFlag(nullptr)
{
    for (bNode*& a : axes)
        a = nullptr;
}

IfcXmlContext::~IfcXmlContext() = default;

// Ids run i1, i2, i3 and so on. The letter in front is needed because an XML id may not begin with
// a digit. ClearWriter starts the count again, so ids are unique within one document and not
// across several.
VokText IfcXmlContext::NewId()
{
    VokText id(u"i");
    bText n;
    n.SetInt(nextId++);
    id += n.CStr();
    return id;
}

VokText IfcXmlContext::NewGlobalId()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // The system time makes the first half and a running counter the second. Calls that fall
    // within the same clock tick therefore still get different ids, which happens easily when many
    // are made in a row.
    IfcGlobalId id{ (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime, globalIdCounter++ };
    return IfcGlobalIdText(id);
}

// Builds one line from the prefix, message, optional detail in brackets and the name of the node
// at the cursor, keeps it for ErrorText and also prints it to the debug log if there is one. With
// a null cursor, as when saving fails, nothing follows the "@".
void IfcXmlContext::ReportError(const char16_t* message, bCursor* at, const char16_t* detail)
{
    VokText text = IfcMessagePrefix(false);
    text += u": ";
    text += message;
    if (detail && *detail) {
        text += u" (";
        text += detail;
        text += u")";
    }
    text += u" @ ";
    if (at)
        text += document.names.NameOf(at->Tag()).CStr();
    errors.InsertAt(text, -1);
    if (DebugLog* log = DebugLog::Instance())
        log->Printf(u"\n%s", text.CStr());
}

VokText IfcXmlContext::ErrorText() const
{
    VokText out;
    // The cast is there because the list is read through a non-const reference; the loop changes
    // nothing in it.
    DynArray<VokText>& list = const_cast<DynArray<VokText>&>(errors);
    for (int32_t i = 0; i < list.Count(); ++i) {
        out += u"\n";
        out += list.At(i);
    }
    return out;
}

// Stores a shell under its number in a table that grows on demand. The pointer is stored as given,
// and a later call with the same number replaces it. Negative numbers are ignored, and so is the
// call if the table can't grow.
void IfcXmlContext::SetItem(int32_t number, Shell3D* shell)
{
    if (number < 0)
        return;
    if (number >= items.count) {
        // Rounds up to a block of 512 plus one, which is always more than the number asked for:
        // 511 gives 513 slots, 512 gives 1025 and 600 also gives 1025.
        const int32_t size = (number / 512) * 512 + 513;
        if (!items.SetCapacity(size))
            return;
        // The new slots are filled with null up to the full size, so GetItem returns null for
        // numbers that were skipped.
        while (items.count < size)
            items.Append(nullptr);
    }
    items.data[number] = shell;
}

Shell3D* IfcXmlContext::GetItem(int32_t number) const
{
    return number >= 0 && number < items.count ? items.data[number] : nullptr;
}

// ---- writing --------------------------------------------------------------------------

double IfcXmlContext::ToFile(double x) const
{
    // Lengths are converted here, at the moment they are written. Matrices and vertices stay in
    // program units until then, so callers must not convert them beforehand or the factor would be
    // applied twice.
    return programUnit != fileUnit ? IfcConvert(x, programUnit, fileUnit) : x;
}

// Adds a node of the given type, with a fresh id if it is to be referred to later. Unlike Child it
// does not accept a null parent.
bNode* IfcXmlContext::Entity(bNode* root, const char16_t* type, bool withId)
{
    bNode* node = root->AddChild(Id(type));
    if (node && withId)
        node->SetAttributeText(N(IfcName::IdAttr), NewId().CStr());
    return node;
}

// A null parent gives a null result, which lets calls be nested without a test at each level. A
// null text leaves the value unset, while an empty text is still set as the value.
bNode* IfcXmlContext::Child(bNode* parent, const char16_t* tag, const char16_t* text)
{
    bNode* node = parent ? parent->AddChild(Id(tag)) : nullptr;
    if (node && text)
        node->value.SetText(text, false);
    return node;
}

// Marks the child as a collection of the given kind, such as "list" or "set", through the
// attribute that the ISO 10303-28 encoding uses for this.
bNode* IfcXmlContext::Aggregate(bNode* parent, const char16_t* tag, const char16_t* kind)
{
    bNode* node = Child(parent, tag);
    if (node)
        node->SetAttributeText(N(IfcName::ExpCType), kind);
    return node;
}

void IfcXmlContext::ReferenceChild(bNode* parent, const char16_t* tag, bNode* target)
{
    // The tag is added before the target is looked at. A target that is null or has no id
    // therefore leaves an empty element behind, not a missing one.
    WriteReference(Child(parent, tag), target, -1);
}

// A reference is an element with the target's own tag, marked nil and pointing at the target's id,
// so it has no content of its own. It returns null and adds nothing if there is no parent or the
// target was written without an id.
bNode* IfcXmlContext::WriteReference(bNode* parent, bNode* target, int32_t position)
{
    const VokText id = IfcXmlIdOf(target, N(IfcName::IdAttr));
    if (!parent || id.IsEmpty())
        return nullptr;
    bNode* ref = parent->AddChild(target->tag);
    if (!ref)
        return nullptr;
    // The position is the element's index within its collection; a negative one means that it is
    // left out.
    if (position >= 0)
        ref->SetAttributeInt(N(IfcName::PosAttr), position);
    ref->SetAttributeBool(N(IfcName::XsiNil), 1);
    ref->SetAttributeText(N(IfcName::RefAttr), id.CStr());
    return ref;
}

// Writes a point given in program units, or a reference to the shared origin if all three
// converted coordinates are within the tolerance of zero. Callers may get either kind of node
// back, and both accept further attributes.
bNode* IfcXmlContext::WriteCartesianPoint(bNode* parent, double x, double y, double z, bool withId)
{
    x = ToFile(x);
    y = ToFile(y);
    z = ToFile(z);
    const double t = IfcLengthTolerance();
    // Compared after conversion, so the tolerance applies to file units. While the origin itself
    // is being written the member is still null, which is what makes that first point come out in
    // full.
    if (origin && std::fabs(x) < t && std::fabs(y) < t && std::fabs(z) < t)
        return WriteReference(parent, origin, -1);
    bNode* point = Entity(parent, u"IfcCartesianPoint", withId);
    bNode* list = Aggregate(point, u"Coordinates", u"list");
    const double c[3] = { x, y, z };
    for (int32_t k = 0; k < 3 && list; ++k) {
        bNode* m = list->AddChild(N(IfcName::IfcLengthMeasure));
        m->SetAttributeInt(N(IfcName::PosAttr), k);
        m->value.SetReal(c[k]);
    }
    return point;
}

// Writes a direction, or a reference if it matches one of the six shared axes. The ratios have no
// unit and so are not passed through ToFile; they are written as given, without being normalised.
bNode* IfcXmlContext::WriteDirection(bNode* parent, double x, double y, double z, bool withId)
{
    const double t = 0.0001;
    const double dirs[6][3] = { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } };
    // The table above pairs each axis with its opposite, while the axes member holds the three
    // positive ones first and then the three negative. Entry 1, which is -X, is therefore found in
    // slot 3. Changing the order here or in WriteFrame means changing both.
    const int32_t slot[6] = { 0, 3, 1, 4, 2, 5 };
    // Each component has to match within 0.0001. The direction (0.00005, 0, 1) becomes a reference
    // to +Z in slot 2, while (0.001, 0, 1) is written out. Slots that are still null are passed
    // over, which WriteFrame depends on while it fills them.
    for (int32_t k = 0; k < 6; ++k)
        if (axes[slot[k]] && std::fabs(x - dirs[k][0]) < t && std::fabs(y - dirs[k][1]) < t
            && std::fabs(z - dirs[k][2]) < t)
            return WriteReference(parent, axes[slot[k]], -1);
    bNode* d = Entity(parent, u"IfcDirection", withId);
    bNode* list = Aggregate(d, u"DirectionRatios", u"list");
    const double c[3] = { x, y, z };
    for (int32_t k = 0; k < 3 && list; ++k) {
        bNode* m = list->AddChild(N(IfcName::ExpDoubleWrapper));
        m->SetAttributeInt(N(IfcName::PosAttr), k);
        m->value.SetReal(c[k]);
    }
    return d;
}

// Writes the matrix as an IFC axis placement: its origin, its third axis as Axis and its first as
// RefDirection. IFC derives the second axis from these as a right-handed system, so a mirrored
// matrix can't be expressed this way and has to be split first, as WriteShapeRepresentation does.
bNode* IfcXmlContext::WriteLocalPlacement(bNode* parent, const Matrix3D& m, bNode* relativeTo, bool withId)
{
    bNode* placement = Entity(parent, u"IfcLocalPlacement", withId);
    if (relativeTo)
        ReferenceChild(placement, u"PlacementRelTo", relativeTo);
    bNode* axis = Child(Child(placement, u"RelativePlacement"), u"IfcAxis2Placement3D");
    WriteCartesianPoint(Child(axis, u"Location"), m.origin.x, m.origin.y, m.origin.z, false);
    WriteDirection(Child(axis, u"Axis"), m.axes[2].x, m.axes[2].y, m.axes[2].z, false);
    WriteDirection(Child(axis, u"RefDirection"), m.axes[0].x, m.axes[0].y, m.axes[0].z, false);
    if (!withId)
        placement->Pack(false);
    return placement;
}

// Like WriteLocalPlacement, but points at an axis placement already in the document. It always
// gets an id, because the result is meant to be referred to.
bNode* IfcXmlContext::WriteLocalPlacementRef(bNode* root, bNode* relativeTo, bNode* axisPlacement)
{
    bNode* placement = Entity(root, u"IfcLocalPlacement", true);
    if (relativeTo)
        ReferenceChild(placement, u"PlacementRelTo", relativeTo);
    ReferenceChild(placement, u"RelativePlacement", axisPlacement);
    return placement;
}

// Writes each triangle and quad of the shell as a face with one outer bound, then does the same
// for its sub-shells, which use the same transform and direction. The transform works on vertices
// in program units; null leaves them as they are.
void IfcXmlContext::WriteFaces(Shell3D& shell, bNode* faceSet, const Matrix3D* m, bool reverse)
{
    auto face = [&](const int32_t* v, int32_t n) {
        bNode* f = faceSet->AddChild(N(IfcName::IfcFace));
        bNode* outer = Child(Aggregate(f, u"Bounds", u"set"), u"IfcFaceOuterBound");
        bNode* polygon = Aggregate(Child(Child(outer, u"Bound"), u"IfcPolyLoop"), u"Polygon", u"list-unique");
        Child(outer, u"Orientation")->value.SetBool(1);
        for (int32_t i = 0; i < n; ++i) {
            // Reversing walks the corners backwards, so 4, 7, 9 is written as 9, 7, 4. A mirror
            // transform turns faces inside out, and this turns their outer side outwards again.
            const int32_t k = v[reverse ? n - 1 - i : i];
            Point3D p;
            // An index outside the vertex array is not read; the loop still gets a point in that
            // place and keeps its number of corners.
            if (k >= 0 && k < shell.vertices.count)
                p = Point3D(shell.vertices.data[k].x, shell.vertices.data[k].y, shell.vertices.data[k].z);
            if (m)
                m->TransformPoint(p);
            // Set after the call because the point may have come back as a reference to the
            // origin, and this needs its place in the list too.
            if (bNode* point = WriteCartesianPoint(polygon, p.x, p.y, p.z, false))
                point->SetAttributeInt(N(IfcName::PosAttr), i);
        }
    };
    // Corner indices lie flat, three to a triangle and four to a quad. An incomplete group at the
    // end of either array is left out.
    for (int32_t t = 0; t + 2 < shell.triangles.count; t += 3)
        face(shell.triangles.data + t, 3);
    for (int32_t q = 0; q + 3 < shell.quads.count; q += 4)
        face(shell.quads.data + q, 4);
    for (int32_t i = 0; i < shell.subShells.Count(); ++i)
        if (Shell3D* s = shell.subShells.At(i))
            WriteFaces(*s, faceSet, m, reverse);
}

// Gives a brep a colour. The style assignment is written once per colour and shared through
// styleCache, while the styled item that ties it to the brep is new on each call.
bNode* IfcXmlContext::WriteStyledItem(uint32_t colour, bNode* root, bNode* item)
{
    bNode* assignment = nullptr;
    for (int32_t i = 0; i < styleCache.count; ++i)
        if (styleCache.data[i].colour == colour)
            assignment = styleCache.data[i].assignment;
    if (!assignment) {
        assignment = Entity(root, u"IfcPresentationStyleAssignment", true);
        bNode* styles = Aggregate(assignment, u"Styles", u"set");
        bNode* style = Child(styles, u"IfcSurfaceStyle");
        Child(style, u"Name", u"");
        Child(style, u"Side", u"both");
        bNode* rendering = Child(Aggregate(style, u"Styles", u"set"), u"IfcSurfaceStyleRendering");
        bNode* rgb = Child(Child(rendering, u"SurfaceColour"), u"IfcColourRgb");
        Child(rgb, u"Name", u"");
        // Red is in the lowest byte, then green, then blue, each scaled to the range 0 to 1. The
        // colour 0x000080ff gives red 1.0, green 128/255 = 0.502 and blue 0.
        Child(rgb, u"Red")->value.SetReal((colour & 0xff) / 255.0);
        Child(rgb, u"Green")->value.SetReal(((colour >> 8) & 0xff) / 255.0);
        Child(rgb, u"Blue")->value.SetReal(((colour >> 16) & 0xff) / 255.0);
        Child(rendering, u"ReflectanceMethod", u"metal");
        styles->Pack(false);
        styleCache.Append(StyleCacheEntry{ assignment, colour });
    }
    bNode* styled = Entity(root, u"IfcStyledItem", true);
    ReferenceChild(styled, u"Item", item);
    WriteReference(Aggregate(styled, u"Styles", u"set"), assignment, -1);
    return styled;
}

// Adds the placement and the body shape to a product. The matrix is divided between the product's
// placement and the brep's vertices, and the brep is taken from shellCache where possible.
// Whatever goes into the placement stays out of the vertices, so equal shells in different
// positions can share one brep.
bNode* IfcXmlContext::WriteShapeRepresentation(Shell3D& shell, uint32_t colour, const Matrix3D* m, bNode* root,
                                               bNode* product)
{
    const Matrix3D* placement = nullptr;
    const Matrix3D* vertexTransform = nullptr;
    Matrix3D proper, mirror;
    bool reverse = false;
    // With this option the whole matrix goes into the vertices and the product sits at the site
    // placement.
    if (m && g_ifcWriteDuv) {
        vertexTransform = m;
    } else if (m && m->IsMirrored()) {
        reverse = true;
        proper = *m;
        // Splits a mirrored matrix into a proper placement and a mirror for the vertices. If that
        // fails, the whole matrix goes into the vertices and no placement of its own is written.
        // The corner order is reversed either way.
        if (proper.SplitMirror(mirror)) {
            placement = &proper;
            vertexTransform = &mirror;
        } else {
            vertexTransform = m;
        }
    } else if (m) {
        placement = m;
    }
    uint32_t key[3] = { 0, 0, 0 };
    bNode* brep = nullptr;
    if (!g_ifcWriteDuv) {
        Checksum64 sum;
        // The checksum is taken with the vertex transform, so a mirrored shell is compared in the
        // form in which it is written. The placement is not part of it.
        shell.GeometryChecksum(sum, 4, vertexTransform);
        key[0] = sum.Count();
        key[1] = sum.Low();
        key[2] = sum.High();
        if (g_ifcWriteCombine)
            for (int32_t i = 0; i < shellCache.count && !brep; ++i) {
                const ShellCacheEntry& e = shellCache.data[i];
                // The colour belongs to the key because the style is attached to the brep itself:
                // two equal shells, one red and one blue, need two breps. All three parts of the
                // checksum must agree as well.
                if (e.key[0] == key[0] && e.key[1] == key[1] && e.key[2] == key[2] && e.colour == colour)
                    brep = e.brep;
            }
    }
    bNode* objectPlacement = Child(product, u"ObjectPlacement");
    if (placement)
        WriteLocalPlacement(objectPlacement, *placement, sitePlacement, false);
    else
        WriteReference(objectPlacement, sitePlacement, -1);
    bNode* shape = Child(Child(product, u"Representation"), u"IfcProductDefinitionShape");
    Child(shape, u"Name", u"");
    Child(shape, u"Description", u"");
    bNode* list = Aggregate(shape, u"Representations", u"list");
    bNode* representation = Child(list, u"IfcShapeRepresentation");
    ReferenceChild(representation, u"ContextOfItems", bodyContext);
    Child(representation, u"RepresentationIdentifier", u"Body");
    Child(representation, u"RepresentationType", u"Brep");
    bNode* itemsNode = Aggregate(representation, u"Items", u"set");
    if (!brep) {
        // The brep is written under the root with an id, not inside the product, so that later
        // products can refer to it as well.
        brep = Entity(root, u"IfcFacetedBrep", true);
        bNode* closed = Child(Child(brep, u"Outer"), u"IfcClosedShell");
        WriteFaces(shell, Aggregate(closed, u"CfsFaces", u"set"), vertexTransform, reverse);
        closed->Pack(false);
        // No style is written for NoColour, which leaves the choice to the reading program. On a
        // cache hit this block is skipped, as the brep already has its style.
        if (colour != NoColour)
            WriteStyledItem(colour, root, brep);
        if (!g_ifcWriteDuv)
            shellCache.Append(ShellCacheEntry{ { key[0], key[1], key[2] }, colour, brep });
    }
    WriteReference(itemsNode, brep, -1);
    list->Pack(false);
    return brep;
}

// Writes a property under the parent. One with children becomes a complex property and recurses
// into them; its own value is not written in that case. Otherwise the unit decides which measure
// type is used and what the number is converted to.
void IfcXmlContext::WriteProperty(VokProperty& property, bNode* root, bNode* parent)
{
    if (property.children.Count()) {
        bNode* complex = Child(parent, u"IfcComplexProperty");
        Child(complex, u"Name", property.name.CStr());
        Child(complex, u"UsageName", property.name.CStr());
        bNode* has = Aggregate(complex, u"HasProperties", u"set");
        for (int32_t i = 0; i < property.children.Count(); ++i)
            if (VokProperty* c = property.children.At(i))
                WriteProperty(*c, root, has);
        return;
    }
    bNode* single = Child(parent, u"IfcPropertySingleValue");
    Child(single, u"Name", property.name.CStr());
    Child(single, u"Description", property.name.CStr());
    bNode* nominal = Child(single, u"NominalValue");
    if (property.value.IsNumber()) {
        const int32_t unit = property.unit;
        // For length units the values 0, 1 and 2 of this masked code select length, area and
        // volume. As the mask also takes in bits 16 to 23, a length unit with any of those set
        // matches none of the three and is written as a plain IfcReal.
        const uint32_t kind = uint32_t(unit) & 0xff0007u;
        const double x = property.value.GetNumber();
        const int32_t quantity = UnitCode::QuantityOf(unit);
        // Lengths go to the file's length unit, but areas and volumes always go to square and
        // cubic metres, to agree with the units that WriteFrame declares. Mass and time likewise
        // go to kilograms and seconds.
        if (unit != IfcUnit::None && quantity == UnitCode::Length && kind == 0)
            Child(nominal, u"IfcLengthMeasure")->value.SetReal(IfcConvert(x, unit, fileUnit));
        else if (unit != IfcUnit::None && quantity == UnitCode::Length && kind == 1)
            Child(nominal, u"IfcAreaMeasure")->value.SetReal(IfcConvert(x, unit, IfcUnit::SquareMetre));
        else if (unit != IfcUnit::None && quantity == UnitCode::Length && kind == 2)
            Child(nominal, u"IfcVolumeMeasure")->value.SetReal(IfcConvert(x, unit, IfcUnit::CubicMetre));
        else if (unit != IfcUnit::None && quantity == UnitCode::Mass)
            Child(nominal, u"IfcMassMeasure")->value.SetReal(IfcXmlSetupConvert(x, unit, IfcUnit::Kilogram));
        else if (unit != IfcUnit::None && quantity == UnitCode::Time)
            Child(nominal, u"IfcTimeMeasure")->value.SetReal(IfcXmlSetupConvert(x, unit, IfcUnit::Second));
        else
            Child(nominal, u"IfcReal")->value.SetReal(x);
    } else {
        Child(nominal, u"IfcIdentifier")->value.SetText(property.value.GetText().CStr(), false);
    }
}

// Writes one entry of an element quantity. IFC has typed quantities here, so a property without a
// unit, or whose unit is not a length, area, volume, mass or time, is left out altogether, where
// WriteProperty would fall back to IfcReal.
void IfcXmlContext::WriteQuantity(VokProperty& property, bNode*, bNode* parent)
{
    const int32_t unit = property.unit;
    if (unit == IfcUnit::None)
        return;
    const int32_t quantity = UnitCode::QuantityOf(unit);
    if (quantity == UnitCode::Mass || quantity == UnitCode::Time) {
        const bool mass = quantity == UnitCode::Mass;
        bNode* q = Child(parent, mass ? u"IfcQuantityWeight" : u"IfcQuantityTime");
        Child(q, u"Name", property.name.CStr());
        Child(q, mass ? u"WeightValue" : u"TimeValue")
            ->value.SetReal(IfcXmlSetupConvert(property.value.GetNumber(), unit,
                                               mass ? IfcUnit::Kilogram : IfcUnit::Second));
        return;
    }
    if (quantity != UnitCode::Length)
        return;
    // The power counts from zero and indexes both tables: 0 is a length, 1 an area and 2 a volume.
    // Higher powers have no entry and are skipped.
    const int32_t power = UnitCode::PowerOf(unit);
    const char16_t* tags[3][2] = { { u"IfcQuantityLength", u"LengthValue" }, { u"IfcQuantityArea", u"AreaValue" },
                                   { u"IfcQuantityVolume", u"VolumeValue" } };
    const int32_t to[3] = { fileUnit, IfcUnit::SquareMetre, IfcUnit::CubicMetre };
    if (power > 2)
        return;
    bNode* q = Child(parent, tags[power][0]);
    Child(q, u"Name", property.name.CStr());
    Child(q, tags[power][1])->value.SetReal(IfcConvert(property.value.GetNumber(), unit, to[power]));
}

// Writes a property set once and records which products use it; Write turns these records into
// relations afterwards. The result is null for a null or empty set, and also when an equal set was
// written before, so null does not mean that the product has no properties.
bNode* IfcXmlContext::WritePropertySet(VokPropertySet* set, bNode* root, bNode* product)
{
    if (!set || set->properties.Count() == 0)
        return nullptr;
    Checksum64 sum;
    set->AddToChecksum(sum, 4);
    const uint32_t key[3] = { sum.Count(), sum.Low(), sum.High() };
    for (int32_t i = 0; i < setCache.count; ++i) {
        const SetCacheEntry& e = setCache.data[i];
        if (e.key[0] == key[0] && e.key[1] == key[1] && e.key[2] == key[2]) {
            // The index into setCache is what links the product to the set, so entries must not be
            // moved or removed before Write has made the relations.
            setProducts.Append(SetProduct{ i, product });
            return nullptr;
        }
    }
    // Kind 1 is written as an element quantity, any other kind as a property set. The two differ
    // in the tag of the list and in how their entries are written.
    const bool quantities = set->kind == 1;
    bNode* node = Entity(root, quantities ? u"IfcElementQuantity" : u"IfcPropertySet", true);
    Child(node, u"GlobalId", NewGlobalId().CStr());
    ReferenceChild(node, u"OwnerHistory", ownerHistory);
    Child(node, u"Name", set->name.CStr());
    bNode* list = nullptr;
    if (quantities) {
        list = Aggregate(node, u"Quantities", u"set");
        for (int32_t i = 0; i < set->properties.Count(); ++i)
            if (VokProperty* p = set->properties.At(i))
                WriteQuantity(*p, root, list);
    } else {
        Child(node, u"Description", set->name.CStr());
        list = Aggregate(node, u"HasProperties", u"set");
        for (int32_t i = 0; i < set->properties.Count(); ++i)
            if (VokProperty* p = set->properties.At(i))
                WriteProperty(*p, root, list);
    }
    list->Pack(false);
    setCache.Append(SetCacheEntry{ node, { key[0], key[1], key[2] } });
    setProducts.Append(SetProduct{ setCache.count - 1, product });
    return node;
}

// Writes a free shell as a proxy element. Its global id comes from the shell itself and not from
// the clock, so it does not depend on when the export runs.
bNode* IfcXmlContext::WriteShellProduct(Shell3D& shell, bNode* root)
{
    bNode* product = Entity(root, u"IfcBuildingElementProxy", true);
    const ShellGlobalId gid = shell.GetGlobalId();
    Child(product, u"GlobalId", IfcGlobalIdText(IfcGlobalId{ gid.high, gid.low }).CStr());
    ReferenceChild(product, u"OwnerHistory", ownerHistory);
    Child(product, u"Name", u"SHELL3D");
    Child(product, u"Description", shell.GetDescription().CStr());
    Child(product, u"ObjectType", shell.GetDescription().CStr());
    // A shell without a surface colour gets no style, whereas WriteItemProduct falls back to grey.
    const uint32_t colour = shell.HasSurfaceColour() ? shell.GetSurfaceColour().Word() : NoColour;
    WriteShapeRepresentation(shell, colour, shell.HasTransform() ? &shell.GetTransformOrIdentity() : nullptr, root,
                             product);
    // Tag follows the shape because IFC orders the attributes of an element this way:
    // ObjectPlacement and Representation, which the call above appends, come before Tag.
    Child(product, u"Tag", shell.GetTag().CStr());
    for (int32_t i = 0; i < shell.PropertySetCount(); ++i)
        WritePropertySet(shell.PropertySetAt(i), root, product);
    return product;
}

// Writes an item with its model, transform and export attributes. The item's pattern must exist,
// or nothing is written and null is returned. The pattern's model is swapped for a moment during a
// rebuild, so it must not be used elsewhere meanwhile.
bNode* IfcXmlContext::WriteItemProduct(ItemStruct& item, bNode* root)
{
    Pattern* pattern = item.pattern;
    if (!pattern)
        return nullptr;
    // Rebuilt: a model of the pattern's own for the export, the model the
    // item had put back after. Without a model the item gets its model.
    Pattern3D* setAside = nullptr;
    bool built = false;
    if (rebuild) {
        setAside = pattern->model3D;
        // Cleared so that MakeModel3D puts its result in an empty slot and the model set aside is
        // neither reused nor replaced.
        pattern->model3D = nullptr;
        MakeModelArgs args;
        args.privateModel = 1;
        args.useCache = 0;
        pattern->MakeModel3D(args);
        built = true;
    } else if (!item.GetEndModel()) {
        pattern->MakeModel3D();
    }
    Pattern3D* model = built ? pattern->model3D : item.GetEndModel();
    // The shell has to be made before the rebuilt model is deleted below, since it is built from
    // that model's faces.
    Shell3D* shell = model ? IfcXmlModelShell(*model) : nullptr;
    if (built) {
        // Deletes the model made for the export and puts the former one back, even if the build
        // produced nothing; deleting null is harmless.
        delete pattern->model3D;
        pattern->model3D = setAside;
    }
    bNode* product = Entity(root, item.GetIfcEntityName(), true);
    Child(product, u"GlobalId", item.GetGuidText(true).CStr());
    ReferenceChild(product, u"OwnerHistory", ownerHistory);
    Child(product, u"Name", u"ITEM");
    Child(product, u"Description", item.description.CStr());
    Child(product, u"ObjectType", item.fileName.CStr());
    Matrix3D m;
    const bool placed = item.GetTransform(m);
    // Stands in when there is no model, so that the product still gets a placement and a
    // representation.
    Shell3D empty;
    // Grey is the colour of items without one of their own: each channel is 0xa0, or 160/255 =
    // 0.627.
    const uint32_t colour = shell && shell->HasSurfaceColour() ? shell->GetSurfaceColour().Word() : 0x00a0a0a0u;
    WriteShapeRepresentation(shell ? *shell : empty, colour, placed ? &m : nullptr, root, product);
    delete shell;
    Child(product, u"Tag", item.number.CStr());
    // The user's export attributes, or the default list made for this item.
    CustomOrderList* defaults = nullptr;
    CustomOrderList* list = attributeList;
    if (!list) {
        defaults = new (std::nothrow) CustomOrderList;
        // If the list can't be allocated, the item is written without the export property set.
        if (defaults)
            defaults->InitExportAttributes();
        list = defaults;
    }
    if (VokPropertySet* set = list ? BuildExportPropertySet(*list, item, ExportPropertySetName) : nullptr) {
        WritePropertySet(set, root, product);
        // The set can go at once: WritePropertySet has copied its contents into nodes, and the
        // cache keeps the checksum and the node, not the set.
        delete set;
    }
    delete defaults;
    return product;
}

// Makes one object the parent of another in the spatial structure. The relation has no id because
// nothing refers to it.
bNode* IfcXmlContext::WriteRelAggregates(bNode* root, bNode* relating, bNode* related)
{
    bNode* rel = Entity(root, u"IfcRelAggregates", false);
    Child(rel, u"GlobalId", NewGlobalId().CStr());
    ReferenceChild(rel, u"OwnerHistory", ownerHistory);
    ReferenceChild(rel, u"RelatingObject", relating);
    WriteReference(Aggregate(rel, u"RelatedObjects", u"set"), related, 0);
    return rel;
}

// Forgets the shared nodes and caches, which point into the tree of the previous run, and restarts
// the ids. globalIdCounter is left running, so global ids stay distinct between runs of the same
// context, even within one clock tick.
void IfcXmlContext::ClearWriter()
{
    ownerHistory = sitePlacement = bodyContext = origin = nullptr;
    for (bNode*& a : axes)
        a = nullptr;
    shellCache.Free();
    styleCache.Free();
    setCache.Free();
    setProducts.Free();
    nextId = 1;
}

// Writes all that comes before the products and fills in ownerHistory, origin, axes, sitePlacement
// and bodyContext, on which the other writers rely. It hands back the node that takes the entities
// and the storey that will contain the products. The root must exist and ClearWriter must have
// run.
void IfcXmlContext::WriteFrame(bNode*& uosNode, bNode*& storey)
{
    bNode* root = document.root;
    root->SetAttributeText(Id(u"xmlns:exp"), kIfcXmlCommonUrn);
    root->SetAttributeText(Id(u"xmlns:doc"), kIfcXmlCommonUrn);
    root->SetAttributeText(Id(u"xmlns:xsi"), kIfcXmlXsi);
    // A schema location is a pair of namespace and address with a blank between them, hence the
    // blank at the start of the second part.
    VokText location(kIfcXmlCommonUrn);
    location += u" http://www.iai-tech.org/ifcXML/IFC2x3/FINAL/ex.xsd";
    root->SetAttributeText(Id(u"xsi:schemaLocation"), location.CStr());
    root->SetAttributeReal(Id(u"version"), 2);
    bNode* header = Child(root, u"exp:iso_10303_28_header");
    Child(header, u"exp:name", u"");
    Child(header, u"exp:time_stamp", u"2008-09-10T10:50:17");
    Child(header, u"exp:author", u"");
    Child(header, u"exp:organization", u"");
    Child(header, u"exp:preprocessor_version", u"Express Data Manager Version 5.00.0101.01 Oct 25 2007");
    Child(header, u"exp:originating_system", u"");
    Child(header, u"exp:authorization", u"");
    Child(header, u"exp:documentation", u"");
    uosNode = Child(root, u"uos");
    uosNode->SetAttributeText(N(IfcName::IdAttr), u"uos_1");
    uosNode->SetAttributeText(Id(u"description"), u"ViewDefinition [PresentationView]");
    uosNode->SetAttributeText(Id(u"configuration"), u"i-ifc2x3");
    uosNode->SetAttributeText(Id(u"edo"), u"");
    uosNode->SetAttributeText(Id(u"xmlns"), kIfcXmlNamespace);
    VokText ifcLocation(kIfcXmlNamespace);
    ifcLocation += u" http://www.iai-tech.org/ifcXML/IFC2x3/FINAL/IFC2X3.xsd";
    uosNode->SetAttributeText(Id(u"xsi:schemaLocation"), ifcLocation.CStr());

    bNode* person = Entity(uosNode, u"IfcPerson", true);
    Child(person, u"Id", u"VOKUSER");
    Child(person, u"FamilyName", u"Undefined");
    bNode* organisation = Entity(uosNode, u"IfcOrganization", true);
    Child(organisation, u"Name", u"KestromX64");
    bNode* both = Entity(uosNode, u"IfcPersonAndOrganization", true);
    ReferenceChild(both, u"ThePerson", person);
    ReferenceChild(both, u"TheOrganization", organisation);
    bNode* application = Entity(uosNode, u"IfcApplication", true);
    ReferenceChild(application, u"ApplicationDeveloper", organisation);
    Child(application, u"Version", u"Next");
    Child(application, u"ApplicationFullName", u"QRT");
    Child(application, u"ApplicationIdentifier", u"VOK Building Services");
    ownerHistory = Entity(uosNode, u"IfcOwnerHistory", true);
    ReferenceChild(ownerHistory, u"OwningUser", both);
    ReferenceChild(ownerHistory, u"OwningApplication", application);
    Child(ownerHistory, u"ChangeAction", u"added");
    Child(ownerHistory, u"CreationDate", u"1221033017");
    // The origin comes before all other geometry, so that later points at zero can refer to it.
    origin = WriteCartesianPoint(uosNode, 0, 0, 0, true);
    // This order defines the slots of the axes member: +X, +Y, +Z, then -X, -Y, -Z. Each direction
    // is compared with those already stored, matches none of them and so is written in full with
    // an id.
    const double dirs[6][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { -1, 0, 0 }, { 0, -1, 0 }, { 0, 0, -1 } };
    for (int32_t k = 0; k < 6; ++k)
        axes[k] = WriteDirection(uosNode, dirs[k][0], dirs[k][1], dirs[k][2], true);
    bNode* world = Entity(uosNode, u"IfcAxis2Placement3D", true);
    ReferenceChild(world, u"Location", origin);
    ReferenceChild(world, u"Axis", axes[2]);
    ReferenceChild(world, u"RefDirection", axes[0]);
    bNode* worldPlacement = Entity(uosNode, u"IfcLocalPlacement", true);
    ReferenceChild(worldPlacement, u"RelativePlacement", world);
    // Placements build on each other: the site placement is relative to the world placement, and
    // product placements are relative to the site. All of these use the same world axes, so they
    // add no shift of their own.
    sitePlacement = WriteLocalPlacementRef(uosNode, worldPlacement, world);
    bNode* contexts[2];
    const char16_t* contextNames[2] = { u"Body", u"BoundingBox" };
    for (int32_t k = 0; k < 2; ++k) {
        contexts[k] = Entity(uosNode, u"IfcGeometricRepresentationContext", true);
        Child(contexts[k], u"ContextIdentifier", contextNames[k]);
        Child(contexts[k], u"ContextType", u"Model");
        Child(contexts[k], u"CoordinateSpaceDimension")->value.SetText(u"3", false);
        Child(contexts[k], u"Precision")->value.SetText(u"1.000000000E-5", false);
        ReferenceChild(contexts[k], u"WorldCoordinateSystem", world);
    }
    // The shape representations of all products refer to the first context, "Body".
    bodyContext = contexts[0];
    bNode* project = Entity(uosNode, u"IfcProject", true);
    Child(project, u"GlobalId", NewGlobalId().CStr());
    ReferenceChild(project, u"OwnerHistory", ownerHistory);
    Child(project, u"Name", u"Orvane");
    for (const char16_t* tag : { u"Description", u"ObjectType", u"LongName", u"Phase" })
        Child(project, tag, u"undefined");
    bNode* contextList = Aggregate(project, u"RepresentationContexts", u"set");
    WriteReference(contextList, contexts[0], 0);
    WriteReference(contextList, contexts[1], 1);
    bNode* units = Aggregate(Child(Child(project, u"UnitsInContext"), u"IfcUnitAssignment"), u"Units", u"set");
    // The length unit declared is the one the coordinates are written in.
    int32_t pos = 0;
    // Adds an SI unit at the next position in the list. A null prefix means the plain unit, as for
    // metre against millimetre.
    auto siUnit = [&](const char16_t* type, const char16_t* prefix, const char16_t* name) {
        bNode* u = Child(units, u"IfcSIUnit");
        u->SetAttributeInt(N(IfcName::PosAttr), pos++);
        Child(u, u"UnitType", type);
        if (prefix)
            Child(u, u"Prefix", prefix);
        Child(u, u"Name", name);
        return u;
    };
    if (fileUnit == IfcUnit::Metre) {
        siUnit(u"lengthunit", nullptr, u"metre");
    } else if (fileUnit == IfcUnit::Inch || fileUnit == IfcUnit::Foot) {
        // IFC describes inch and foot by their size in an SI unit. The base unit below is the
        // millimetre, hence 25.4 and 304.8.
        bNode* u = Child(units, u"IfcConversionBasedUnit");
        u->SetAttributeInt(N(IfcName::PosAttr), pos++);
        Child(u, u"UnitType", u"lengthunit");
        Child(u, u"Name", fileUnit == IfcUnit::Inch ? u"inch" : u"foot");
        bNode* measure = Child(Child(u, u"ConversionFactor"), u"IfcMeasureWithUnit");
        Child(Child(measure, u"ValueComponent"), u"IfcLengthMeasure")
            ->value.SetReal(fileUnit == IfcUnit::Inch ? 25.4 : 304.8);
        bNode* base = Child(Child(measure, u"UnitComponent"), u"IfcSIUnit");
        Child(base, u"UnitType", u"lengthunit");
        Child(base, u"Prefix", u"milli");
        Child(base, u"Name", u"metre");
    } else {
        // Any other file unit is declared as millimetre, so a new unit needs a branch of its own
        // here, or coordinates and declaration would disagree.
        siUnit(u"lengthunit", u"milli", u"metre");
    }
    siUnit(u"areaunit", nullptr, u"square_metre");
    siUnit(u"volumeunit", nullptr, u"cubic_metre");
    siUnit(u"massunit", u"kilo", u"gram");
    siUnit(u"timeunit", nullptr, u"second");
    bNode* site = Entity(uosNode, u"IfcSite", true);
    Child(site, u"GlobalId", NewGlobalId().CStr());
    ReferenceChild(site, u"OwnerHistory", ownerHistory);
    Child(site, u"Name", u"undefined");
    ReferenceChild(site, u"ObjectPlacement", sitePlacement);
    Child(site, u"CompositionType", u"element");
    Child(site, u"RefElevation")->value.SetReal(0);
    WriteRelAggregates(uosNode, project, site);
    bNode* parent = site;
    // Hangs the building under the site and the storey under the building, each step making the
    // new node the parent of the next. The last one is the storey that receives the products.
    for (const char16_t* type : { u"IfcBuilding", u"IfcBuildingStorey" }) {
        bNode* e = Entity(uosNode, type, true);
        Child(e, u"GlobalId", NewGlobalId().CStr());
        ReferenceChild(e, u"OwnerHistory", ownerHistory);
        Child(e, u"Name", u"undefined");
        ReferenceChild(e, u"ObjectPlacement", sitePlacement);
        Child(e, u"CompositionType", u"element");
        WriteRelAggregates(uosNode, parent, e);
        parent = e;
    }
    storey = parent;
}

// Exports the items and then the shells to the path and returns whether the file was written. Both
// lists may be null, and null entries are skipped. Without a parent window there is no progress
// pane or wait cursor, and a null attribute list means the defaults. A failure to save is also
// recorded through ReportError.
bool IfcXmlContext::Write(void* parent, DynPtrArray<ItemStruct>* itemList, DynPtrArray<Shell3D>* shells, bool rebuildFlag,
                          CustomOrderList* attributes)
{
    attributeList = attributes;
    rebuild = rebuildFlag;
    ClearWriter();
    document.Clear(true);
    // The names are registered again after the document is cleared and before the first node is
    // made, because nodes and attributes are addressed by these numbers.
    names.Build(document.names);
    document.decl = new (std::nothrow) bXMLDecl(1, u"utf-8");
    document.SetRoot(new (std::nothrow) bNode(Id(u"doc:iso_10303_28")));
    if (!document.root)
        return false;
    bNode* uosNode = nullptr;
    bNode* storey = nullptr;
    WriteFrame(uosNode, storey);

    // A pane over the parent follows the products.
    Window* owner = static_cast<Window*>(parent);
    const int32_t itemCount = itemList ? itemList->Count() : 0;
    const int32_t total = itemCount + (shells ? shells->Count() : 0);
    PopupMsg* pane = nullptr;
    if (owner && owner->Handle()) {
        pane = new (std::nothrow) PopupMsg(owner, UiText(491), SIZE{222, 104}, 0, -1);
        // There is one step more than there are products, so the bar is not yet full while the
        // relations and the file are written.
        if (pane)
            pane->SetProgress(total + 1, 0, false);
        BeginWaitCursor(owner);
    }
    ShellArray<bNode*> products;
    for (int32_t i = 0; i < itemCount; ++i) {
        if (ItemStruct* item = itemList->At(i))
            if (bNode* p = WriteItemProduct(*item, uosNode))
                products.Append(p);
        if (pane)
            pane->SetProgress(total + 1, i + 1, false);
    }
    for (int32_t i = 0; shells && i < shells->Count(); ++i) {
        if (Shell3D* shell = shells->At(i)) {
            shell->SetIdTag(0);
            if (bNode* p = WriteShellProduct(*shell, uosNode))
                products.Append(p);
        }
        if (pane)
            pane->SetProgress(total + 1, itemCount + i + 1, false);
    }
    // Comes after the products because it refers to their ids. They are listed in the order
    // written, items first, with positions from 0.
    bNode* contained = Entity(uosNode, u"IfcRelContainedInSpatialStructure", true);
    Child(contained, u"GlobalId", NewGlobalId().CStr());
    ReferenceChild(contained, u"OwnerHistory", ownerHistory);
    bNode* related = Aggregate(contained, u"RelatedElements", u"set");
    for (int32_t i = 0; i < products.count; ++i)
        WriteReference(related, products.data[i], i);
    ReferenceChild(contained, u"RelatingStructure", storey);
    // One relation per property set names all the products that use it. If products A and C share
    // set 0 and B uses set 1, the first relation lists A at 0 and C at 1, and the second lists B
    // at 0.
    for (int32_t e = 0; e < setCache.count; ++e) {
        bNode* rel = Entity(uosNode, u"IfcRelDefinesByProperties", true);
        Child(rel, u"GlobalId", NewGlobalId().CStr());
        ReferenceChild(rel, u"OwnerHistory", ownerHistory);
        Child(rel, u"Name", u"NameRelDefByProperties");
        Child(rel, u"Description", u"DescriptionRelDefByProperties");
        bNode* objects = Aggregate(rel, u"RelatedObjects", u"set");
        int32_t pos = 0;
        for (int32_t k = 0; k < setProducts.count; ++k)
            if (setProducts.data[k].entry == e)
                WriteReference(objects, setProducts.data[k].product, pos++);
        ReferenceChild(rel, u"RelatingPropertyDefinition", setCache.data[e].set);
    }

    // Written beside the target, which the whole file then replaces: a
    // failed write leaves what was there.
    const VokText folder = FolderOf(path.CStr(), false);
    // A path without a folder gives an empty text here, and the temporary file then goes into the
    // current directory, which is also where the target will be.
    const VokText temp = VokFile::NewTempFile(folder.IsEmpty() ? u"." : folder.CStr());
    int ok = 0;
    if (!temp.IsEmpty()) {
        bXMLFile file;
        file.SetDocument(&document, false);
        file.SetFileName(temp.CStr());
        // Here the extension alone decides the format; any that is not recognised gives plain XML.
        // The file object ends with this block, before the temporary file is moved onto the
        // target.
        if (IfcXmlEndsWith(path, u".BIX"))
            ok = file.SaveBinary();
        else if (IfcXmlEndsWith(path, u".ifcZIP"))
            ok = file.Write(true, IfcXmlZipEntryName(path).CStr(), false, nullptr);
        else
            ok = file.Write(false, nullptr, false, nullptr);
    }
    if (pane)
        pane->SetTextF(u"Writing...");
    if (ok)
        ok = VokFile::ReplaceWithFile(temp.CStr(), path.CStr()) ? 1 : 0;
    // Removes the temporary file when the save failed and also when it was saved but could not
    // replace the target.
    if (!ok && !temp.IsEmpty())
        DeleteFileW(reinterpret_cast<LPCWSTR>(temp.CStr()));
    if (pane) {
        pane->Close();
        delete pane;
    }
    if (owner && owner->Handle())
        EndWaitCursor(owner);
    if (!ok)
        ReportError(u"The file could not be written", nullptr, path.CStr());
    return ok != 0;
}
