/*
 * Holds how one end of an item is joined, and answers questions that need both the end's size and
 * its connector entry. The entry is fetched by number from the database in use at each call and
 * never kept, so answers change with the database. A missing number can still yield a placeholder
 * entry, which is why several methods ask IsConnectorMissing before they use the entry. The
 * profile methods build on each other: GetProfileLayout picks the rule, PrimaryOnWidthSides
 * applies it to the size, and the two length methods add the entry's additions.
 */
#include "item/ConnDef.h"

#include <cmath>
#include <new>

#include "database/ConnectorDatabase.h"
#include "database/DatabaseConverter.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Null while there is no database; callers have to test for it.
ConnectorDatabase* Connectors()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? &db->connectors : nullptr;
}

} // namespace

// NoEndSize marks an end size that was not given, and material -1 one that was not chosen. One
// connector per end is the default, which leaves cost quantities unscaled.
ConnDef::ConnDef(int32_t connectorNumber, const char16_t* endName, int32_t endShape, int32_t kind)
    : connector(connectorNumber), locked(0), shape(endShape), endKind(kind), spare(0),
      material(-1), partOfMainBody(0), width(0), depth(0), endSize(NoEndSize), sizeFixed(0),
      perEnd(1), offset(0, 0), mainEnd(1), skip(0), endOption(1)
{
    if (endName)
        name = endName;
}

Storable* ConnDef::Create()
{
    return new (std::nothrow) ConnDef();
}

ConnDef* ConnDef::Clone() const
{
    ConnDef* copy = new (std::nothrow) ConnDef(connector, name.CStr(), shape, endKind);
    if (!copy)
        return nullptr;
    // The constructor took four fields; the rest follow by hand, including skip and endOption,
    // which are not stored.
    copy->locked = locked;
    copy->spare = spare;
    copy->material = material;
    copy->altName = altName;
    copy->partOfMainBody = partOfMainBody;
    copy->width = width;
    copy->depth = depth;
    copy->endSize = endSize;
    copy->sizeFixed = sizeFixed;
    copy->perEnd = perEnd;
    copy->offset = offset;
    copy->mainEnd = mainEnd;
    copy->skip = skip;
    copy->endOption = endOption;
    return copy;
}

// The transfer order is the stored layout for reading and writing alike.
void ConnDef::Serialise(StoreArchive& archive)
{
    // These fill slots of the layout that no field uses. They are written as 0, and what is read
    // into them is dropped.
    int32_t unusedInt = 0;
    double unusedDouble = 0;
    double x = offset.X();
    double y = offset.Y();
    archive.TransferText(name);
    archive.Transfer(connector);
    archive.Transfer(unusedInt);
    archive.TransferDouble(width);
    archive.TransferDouble(depth);
    archive.TransferDouble(unusedDouble);
    // Reading may have left a value from the slot before.
    unusedDouble = 0;
    archive.TransferDouble(unusedDouble);
    archive.Transfer(locked);
    archive.Transfer(shape);
    archive.Transfer(endKind);
    archive.TransferDouble(endSize);
    archive.Transfer(perEnd);
    archive.Transfer(sizeFixed);
    archive.Transfer(spare);
    archive.TransferDouble(x);
    archive.TransferDouble(y);
    archive.Transfer(material);
    archive.Transfer(mainEnd);
    archive.TransferText(altName);
    archive.Transfer(partOfMainBody);
    // The point travels as two loose numbers, so it is rebuilt after a read; on a write it stays
    // untouched.
    if (archive.IsReading())
        offset = Point2D(x, y);
    archive.EndObject();
}

ConnectorInfo* ConnDef::GetConnectorInfo() const
{
    ConnectorDatabase* db = Connectors();
    return db ? db->GetConnector(connector) : nullptr;
}

void ConnDef::CollectAncillaries(DynPtrArray<AncillaryPart>& list) const
{
    if (connector == 0)
        return;
    if (ConnectorInfo* entry = GetConnectorInfo())
        entry->CollectAncillaries(list);
}

bool ConnDef::IsConnectorMissing() const
{
    ConnectorDatabase* db = Connectors();
    // The second argument asks for a plain answer without the placeholder, so null means that the
    // number has no entry.
    return !db || db->GetConnector(connector, true) == nullptr;
}

void ConnDef::SetEndSize(double w, double h)
{
    width = w;
    depth = h;
}

bool ConnDef::HasEndSize(bool anyShape) const
{
    // An end with shape 0 counts as unsized, whatever its width and depth, unless the caller
    // accepts any shape.
    if (!anyShape && shape == 0)
        return false;
    return width != 0 || depth != 0;
}

VokText ConnDef::Label(int32_t index) const
{
    VokText label;
    if (name.IsEmpty())
        label.Format(u"C%i", index + 1);
    else
        label.Format(u"%s C%i", name.CStr(), index + 1);
    return label;
}

double ConnDef::Perimeter() const
{
    switch (shape) {
    case ConnectorInfo::ShapeRectangular:
        return 2 * (width + depth);
    case ConnectorInfo::ShapeRound:
        return kPi * width;
    // An oval is two straight sides plus a circle of the smaller size: 300 by 200 gives 200 +
    // 628.32 = 828.32, whichever way round it lies.
    case ConnectorInfo::ShapeOval: {
        const double larger = width > depth ? width : depth;
        const double smaller = width > depth ? depth : width;
        return 2 * (larger - smaller) + kPi * smaller;
    }
    default:
        return 0;
    }
}

double ConnDef::GetDrawValue(int32_t n) const
{
    if (n < 3 || n > 10)
        return 0;
    const ConnectorInfo* c = GetConnectorInfo();
    if (!c)
        return 0;
    const double value = c->GetDrawValue(width, depth, n);
    // Value 10 is cut to a whole number, so 2.7 gives 2.
    return n == 10 ? std::trunc(value) : value;
}

int32_t ConnDef::GetProfileLayout() const
{
    const ConnectorInfo* c = connector != 0 ? GetConnectorInfo() : nullptr;
    // 6 lies outside the layouts 2 to 5, so an end without an entry falls to the plain rules
    // below.
    return c ? c->GetProfileLayout() : 6;
}

bool ConnDef::IsShared() const
{
    const ConnectorInfo* c = connector != 0 ? GetConnectorInfo() : nullptr;
    return c && c->IsShared();
}

// Layout 2 puts the primary profile on the larger dimension, 3 on the smaller, 4 on the width and
// 5 on the depth. For 500 by 300, layout 2 gives true and 3 false. On a square end 2 takes the
// width and 3 the depth.
bool ConnDef::PrimaryOnWidthSides() const
{
    const int32_t layout = GetProfileLayout();
    if (connector == 0 || layout < 2 || layout > 5)
        return false;
    if ((layout == 2 || layout == 3) && width != depth)
        return layout == 2 ? width > depth : width < depth;
    return layout == 4 || layout == 2;
}

double ConnDef::GetPrimaryProfileLength() const
{
    const ConnectorInfo* c = GetConnectorInfo();
    const int32_t layout = GetProfileLayout();
    // The entry needs no null test here, because GetProfileLayout answers 6 without one. With
    // layout 2, 500 by 300 and an addition of 20, the length is 520.
    if (layout >= 2 && layout <= 5)
        return c->GetSizeAddition(0) + (PrimaryOnWidthSides() ? width : depth);
    // Outside those layouts the primary length follows the width. Addition 0 goes to the longer
    // dimension, and to the width when both are equal.
    const double addition = c ? c->GetSizeAddition(width < depth ? 1 : 0) : 0;
    return addition + width;
}

double ConnDef::GetSecondaryProfileLength() const
{
    const ConnectorInfo* c = GetConnectorInfo();
    const int32_t layout = GetProfileLayout();
    if (layout >= 2 && layout <= 5)
        return c->GetSizeAddition(1) + (PrimaryOnWidthSides() ? depth : width);
    // Mirrors the choice in GetPrimaryProfileLength, so the two lengths use different additions.
    const double addition = c ? c->GetSizeAddition(depth > width ? 0 : 1) : 0;
    return addition + depth;
}

int32_t ConnDef::GetHoleStyle() const
{
    if (shape != ConnectorInfo::ShapeRectangular || IsConnectorMissing())
        return 0;
    return GetConnectorInfo()->GetHoleStyle();
}

bool ConnDef::HasDrawOffset() const
{
    // Ruled out first, so that a placeholder's draw values do not decide.
    if (IsConnectorMissing())
        return false;
    const ConnectorInfo* c = GetConnectorInfo();
    switch (shape) {
    case ConnectorInfo::ShapeRectangular:
        return true;
    case ConnectorInfo::ShapeRound: {
        // A given positive end size replaces the width as the diameter.
        const double b = endSize > 0 && endSize != NoEndSize ? endSize : width;
        const double v4 = GetDrawValue(4);
        // An absolute value 4 is a diameter, a relative one is added to the radius. With b 200, an
        // absolute 220 and a relative 10 both give 110, which differs from the radius of 100.
        const double offsetValue = c->drawAbsolute != 0 ? v4 / 2 : v4 + b / 2;
        if (GetDrawValue(5) > 0 && b / 2 != offsetValue)
            return true;
        // These styles count as offset even when the values above show none.
        return c->drawStyle == 1 || c->drawStyle >= 3;
    }
    case ConnectorInfo::ShapeOval:
        return GetDrawValue(5) != 0 && GetDrawValue(4) != 0;
    default:
        return false;
    }
}

bool ConnDef::HasDrawInset() const
{
    if (IsConnectorMissing())
        return false;
    const ConnectorInfo* c = GetConnectorInfo();
    // The value asked depends on the shape, 6 for round and 7 for oval; style 3 rules out a round
    // inset altogether.
    if (shape == ConnectorInfo::ShapeRound)
        return c->drawStyle != 3 && GetDrawValue(6) != 0;
    if (shape == ConnectorInfo::ShapeOval)
        return GetDrawValue(7) != 0;
    return false;
}

bool ConnDef::HasValue5() const
{
    const ConnectorInfo* c = GetConnectorInfo();
    if (!c)
        return false;
    // Styles 1 and 3 count even when the value is 0, whereas HasValue6 turns style 3 away.
    return GetDrawValue(5) != 0 || c->drawStyle == 1 || c->drawStyle == 3;
}

bool ConnDef::HasValue6() const
{
    const ConnectorInfo* c = GetConnectorInfo();
    return c && GetDrawValue(6) != 0 && c->drawStyle != 3;
}

int32_t ConnDef::MapMaterial(DatabaseConverter& converter)
{
    int32_t gauge = -1;
    converter.ConvertMaterial(material, gauge);
    return 1;
}
