/*
 * Manages one contour as an ordered list of sections of elements, with its leads, stitch data and
 * pocket data, and answers questions about bounds, length, area and tools. Many of these walk the
 * sections and elements in order and ask Passes whether an element counts for the given filter
 * bits. Boxes are kept per filter in boxCache and the area behind areaValid; code that edits
 * sections or elements directly has to call ClearBoxCache. IsPocket, SetPocket and GetPocket go
 * through GetBounds too, so they can fill the cache.
 */
#include "geometry/flat/Island.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/DrawAttrib.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/PocketControl.h"
#include "geometry/flat/StitchCutInfo.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

Section* CloneOrNull(const Section* s)
{
    return s ? Section::Clone(*s) : nullptr;
}

} // namespace

Island::Island(int32_t cutSide_)
    : stitchLeadIn(nullptr), stitchLeadOut(nullptr), builtInLayer(0), pocket(nullptr), area(0),
      areaValid(0), reversed(0), reversePoints(0), sections(true), cutSide(cutSide_),
      closedState(ClosedUnknown), cutFlag(1), startShift(0), layerIndex(0), colour(7),
      startSplit(0), stitchCut(nullptr), listIndex(0), sectionsInserted(0), spareWord(0),
      affectsRepair(1), linkedIsland(nullptr)
{
    text.AssignStr(u"");
}

Island::~Island()
{
    delete stitchCut;
    stitchCut = nullptr;
    delete stitchLeadIn;
    stitchLeadIn = nullptr;
    delete stitchLeadOut;
    stitchLeadOut = nullptr;
    delete pocket;
    pocket = nullptr;
    sections.DeleteAll();
    boxCache.DeleteAll();
}

uint32_t Island::ClassId() const
{
    return ClassIdValue;
}

Storable* Island::Create()
{
    return new (std::nothrow) Island(Central);
}

void Island::RegisterStoredClass()
{
    Section::RegisterStoredClass();
    LeadsInfo::RegisterStoredClass();
    PocketControl::RegisterStoredClass();
    StitchCutInfo::RegisterStoredClasses();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &Island::Create, ClassIdValue, u"Island");
}

Island* Island::Clone(const Island& source)
{
    Island* copy = new (std::nothrow) Island(Central);
    if (!copy)
        return nullptr;
    copy->reversePoints = source.reversePoints;
    copy->leads.Copy(source.leads);
    copy->cutSide = source.cutSide;
    copy->startShift = source.startShift;
    copy->startSplit = source.startSplit;
    copy->areaValid = source.areaValid;
    copy->area = source.area;
    copy->boxCache.Assign(source.boxCache);
    copy->box.Assign(source.box);
    for (int32_t i = 0; i < source.sections.Count(); ++i) {
        if (const Section* s = source.sections.Items()[i]) {
            if (Section* c = Section::Clone(*s))
                copy->sections.InsertAt(c, -1);
        }
    }
    copy->closedState = source.closedState;
    if (source.stitchCut) {
        // Stitch leads are copied only along with stitchCut; without it they stay null in the
        // copy.
        copy->stitchCut = source.stitchCut->Clone();
        copy->stitchLeadIn = CloneOrNull(source.stitchLeadIn);
        copy->stitchLeadOut = CloneOrNull(source.stitchLeadOut);
    }
    copy->reversed = source.reversed;
    copy->layerIndex = source.layerIndex;
    copy->colour = source.colour;
    copy->listIndex = source.listIndex;
    copy->sectionsInserted = source.sectionsInserted;
    copy->spareWord = source.spareWord;
    copy->affectsRepair = source.affectsRepair;
    copy->cutFlag = source.cutFlag;
    // This comes after the sections, because SetPocket ends in IsPocket, which may measure the
    // island and cache the box; on a copy without sections that would be an empty one. The copy
    // gets a PocketControl even when the source has none.
    copy->SetPocket(source.pocket);
    return copy;
}

// Compares the contour and its cutting settings. With loose set, leads, stitch contents, layer and
// list index are ignored and Section::Compare gets the flag, but stitch data must still be present
// on both sides or on neither. Colour, text and pocket take no part.
bool Island::Equals(const Island& other, int32_t loose) const
{
    if (sections.Count() != other.sections.Count() || reversePoints != other.reversePoints ||
        cutSide != other.cutSide || startShift != other.startShift ||
        startSplit != other.startSplit)
        return false;
    if (!loose && !leads.Equals(other.leads))
        return false;
    if ((stitchCut == nullptr) != (other.stitchCut == nullptr))
        return false;
    if (!loose && stitchCut && !stitchCut->Equals(*other.stitchCut))
        return false;
    if (reversed != other.reversed)
        return false;
    if (!loose && (layerIndex != other.layerIndex || listIndex != other.listIndex))
        return false;
    for (int32_t i = 0; i < sections.Count(); ++i) {
        const Section* a = sections.Items()[i];
        const Section* b = other.sections.Items()[i];
        if (!a || !b) {
            if (a != b)
                return false;
            continue;
        }
        if (!a->Compare(*b, loose != 0))
            return false;
    }
    return true;
}

Section* Island::SectionAt(int32_t i) const
{
    return (i >= 0 && i < sections.Count()) ? sections.Items()[i] : nullptr;
}

void Island::InsertSection(Section* section, int32_t i)
{
    if (!section)
        return;
    sections.InsertAt(section, i);
    ClearBoxCache(1);
}

void Island::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    // Reading replaces the contents, so the old sections go, and the cached boxes and area that
    // described them are dropped.
    if (reading) {
        sections.DeleteAll();
        boxCache.DeleteAll();
        areaValid = 0;
    }
    archive.TransferText(text);
    archive.TransferInt32(reversePoints);
    int32_t side = cutSide;
    archive.TransferInt32(side);
    cutSide = side;
    archive.TransferObject(&leads);
    int32_t closed = closedState;
    archive.TransferInt32(closed);
    closedState = closed;
    archive.NextSection();

    int32_t n = sections.Count();
    archive.TransferInt32(n);
    if (!reading) {
        for (int32_t i = 0; i < n; ++i) {
            if (Section* s = sections.Items()[i]) {
                archive.WriteObject(s);
            } else {
                // A null slot is written as an empty object, so that the number of objects matches
                // n; when read back it is dropped, and A, null, B returns as A, B.
                Storable none;
                archive.BeginObject(&none);
                archive.EndObject();
            }
        }
    } else if (n < 0) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
    } else if (n > 0 && archive.CountFits(n, 12)) {
        // Objects of other classes are dropped: every slot holds a Section.
        for (int32_t i = 0; i < n && archive.ErrorBits() == 0; ++i) {
            Storable* object = archive.ReadNewObjectSkipping();
            if (object && object->ClassId() == Section::ClassIdValue)
                sections.InsertAt(static_cast<Section*>(object), -1);
            else
                delete object;
        }
    }

    int32_t flag = stitchCut ? 1 : 0;
    if (reading) {
        delete stitchCut;
        stitchCut = nullptr;
        flag = 0;
    }
    archive.TransferInt32(flag);
    if (flag == 1) {
        if (!reading) {
            archive.WriteObject(stitchCut);
        } else {
            Storable* object = archive.ReadNewObject();
            if (object && object->ClassId() == StitchCutInfo::ClassIdValue)
                stitchCut = static_cast<StitchCutInfo*>(object);
            else
                delete object;
        }
    }
    archive.TransferInt32(reversed);
    archive.TransferInt32(layerIndex);
    archive.TransferInt32(affectsRepair);
    archive.TransferInt32(cutFlag);
    archive.TransferInt32(colour);
    archive.TransferInt32(listIndex);

    flag = pocket ? 1 : 0;
    if (reading) {
        delete pocket;
        pocket = nullptr;
        flag = 0;
    }
    archive.TransferInt32(flag);
    if (flag == 1) {
        if (!reading) {
            archive.WriteObject(pocket);
        } else {
            Storable* object = archive.ReadNewObject();
            if (object && object->ClassId() == PocketControl::ClassIdValue)
                pocket = static_cast<PocketControl*>(object);
            else
                delete object;
        }
    }
    archive.EndObject();
}

// Places a cursor on element e of section s and lets it judge the filter. OnlyProcessedIslands is
// taken out, so that bit has no influence here.
bool Island::Passes(int32_t s, int32_t e, int32_t filter)
{
    ElementCursor cursor(uint32_t(filter) & ~ElementCursor::OnlyProcessedIslands, this);
    cursor.sectionIndex = s;
    cursor.elementIndex = e;
    return cursor.IsValid();
}

// Gives the box of the elements passing filter, shifted by dx and dy, in out and in the member
// box. A cached box is used if there is one; otherwise the elements are scanned and the result is
// cached, even when nothing was found.
Box2D& Island::GetBounds(Box2D& out, int32_t filter, double dx, double dy)
{
    Box2D found;
    if (!boxCache.Get(filter, found)) {
        bool first = true;
        if (!(filter & 0x0800) || IsActive()) {
            for (int32_t s = 0; s < sections.Count(); ++s) {
                Section* section = sections.Items()[s];
                for (int32_t e = 0; section && e < section->Count(); ++e) {
                    if (!Passes(s, e, filter))
                        continue;
                    const Box2D& b = section->ElementAt(e)->Bounds();
                    // Boxes that are a point are skipped, so they cannot stretch the result.
                    if (b.IsPoint())
                        continue;
                    // The first box is assigned rather than joined, so the starting value of found
                    // has no part in the union: (0,0)-(4,2) and (3,1)-(9,5) give (0,0)-(9,5).
                    if (first)
                        found.Assign(b);
                    else
                        found.Assign(found.Union(b));
                    first = false;
                }
            }
        }
        boxCache.Set(filter, found);
    }
    // The shift comes after caching, so the cache keeps unshifted boxes and later calls may use
    // other offsets.
    if (dx != 0 || dy != 0) {
        Point2D offset(dx, dy);
        found.Min() += offset;
        found.Max() += offset;
    }
    box.Assign(found);
    out.Assign(found);
    return out;
}

Point2D Island::GetCentre(int32_t filter)
{
    Box2D b;
    return GetBounds(b, filter, 0, 0).Centre();
}

Point2D Island::GetSize()
{
    Box2D b;
    GetBounds(b, 0xAC, 0, 0);
    return Point2D(b.Width(), b.Height());
}

void Island::ClearBoxCache(int32_t forgetArea)
{
    boxCache.DeleteAll();
    if (forgetArea)
        areaValid = 0;
}

// Moves cached boxes along with the geometry instead of dropping them, since a shift changes no
// box's size; the cached area is left as it is.
void Island::Move(const Point2D& offset)
{
    box.Min() += offset;
    box.Max() += offset;
    boxCache.Translate(offset);
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            if (Def* d = section->ElementAt(e))
                d->Move(offset);
        }
    }
    if (stitchCut)
        stitchCut->MoveStitches(offset);
}

void Island::Rotate(const Point2D& centre, double angle)
{
    if (NormaliseAngle(angle) == 0)
        return;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            if (Def* d = section->ElementAt(e))
                d->Rotate(centre, angle);
        }
    }
    if (stitchCut)
        stitchCut->RotateStitches(centre, angle);
    // The old boxes cannot be converted and are worked out again on demand: a 10 by 10 square
    // turned by 45 degrees is about 14.14 wide.
    boxCache.DeleteAll();
}

void Island::CentreOnOrigin(int32_t inX, int32_t inY)
{
    Box2D b;
    GetBounds(b, 0x2EF, 0, 0);
    // A box from x 10 to 14 gets -(4 / 2) - 10 = -12 and ends up from -2 to 2. An axis whose flag
    // is 0 is not moved.
    Point2D offset(inX ? -(b.Width() / 2) - b.MinX() : 0, inY ? -(b.Height() / 2) - b.MinY() : 0);
    Move(offset);
}

// Takes the start of the first passing element in list order. With none found the result is (0,
// 0), which a real start can also be, so the point alone does not tell the two apart.
Point2D& Island::GetStartPoint(Point2D& out, int32_t filter)
{
    out.Set(0, 0);
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            if (Passes(s, e, filter)) {
                out.Assign(section->ElementAt(e)->StartPoint());
                return out;
            }
        }
    }
    return out;
}

Point2D& Island::GetEndPoint(Point2D& out, int32_t filter)
{
    out.Set(0, 0);
    for (int32_t s = sections.Count() - 1; s >= 0; --s) {
        Section* section = sections.Items()[s];
        for (int32_t e = section ? section->Count() - 1 : -1; e >= 0; --e) {
            if (Passes(s, e, filter)) {
                out.Assign(section->ElementAt(e)->EndPoint());
                return out;
            }
        }
    }
    return out;
}

double Island::GetLength(int32_t filter)
{
    double sum = 0;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            if (Passes(s, e, filter))
                sum += section->ElementAt(e)->Length();
        }
    }
    return sum;
}

bool Island::HasElements(int32_t filter)
{
    if ((filter & 0x0800) && !IsActive())
        return false;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            if (Passes(s, e, filter))
                return true;
        }
    }
    return false;
}

// Adds up the signed element areas once and returns the stored sum until areaValid is cleared. A
// Central island has area 0; because cutSide decides this, changing it after a call needs
// areaValid cleared too.
double Island::GetArea()
{
    if (areaValid)
        return area;
    double sum = 0;
    if (cutSide != Central) {
        for (int32_t s = 0; s < sections.Count(); ++s) {
            Section* section = sections.Items()[s];
            for (int32_t e = 0; section && e < section->Count(); ++e) {
                if (Passes(s, e, 0x2EF))
                    sum += section->ElementAt(e)->SignedArea();
            }
        }
    }
    area = sum;
    areaValid = 1;
    return area;
}

int32_t Island::SetLayerIndex(int32_t value, int32_t query)
{
    if (!query)
        layerIndex = value;
    return layerIndex;
}

int32_t Island::SetColour(int32_t value, int32_t query)
{
    if (!query)
        colour = value;
    return colour;
}

// Layers 0 to 4 are kept as 0 to -4, so n = 3 gives layerIndex -3; any other n is refused and
// changes nothing.
bool Island::SetBuiltInLayer(int32_t n)
{
    if (n < 0 || n > 4)
        return false;
    layerIndex = -n;
    return true;
}

// For a pocket the rough tool alone decides. Otherwise each section with a passing element must
// use NT0 or NT3, and the last such section must use NT0: NT3 then NT0 gives true, NT0 then NT3
// false. With no such section the answer is true.
bool Island::HasNoTool()
{
    if (IsPocket())
        return pocket->roughTool.EqualsNoCase(u"NT0");
    const VokText* last = nullptr;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        bool hasElement = false;
        for (int32_t e = 0; section && e < section->Count() && !hasElement; ++e)
            hasElement = Passes(s, e, 0xAC);
        if (!hasElement)
            continue;
        last = &section->ToolName(0);
        if (!last->EqualsNoCase(u"NT0") && !last->EqualsNoCase(u"NT3"))
            return false;
    }
    return !last || last->EqualsNoCase(u"NT0");
}

bool Island::IsProcessed()
{
    return HasElements(0x4AC) || !HasNoTool();
}

// Replaces the pocket data with a copy of source, or with fresh data when source is null. The old
// object is deleted before source is read, so source must not be this island's own pocket.
bool Island::SetPocket(const PocketControl* source)
{
    delete pocket;
    pocket = new (std::nothrow) PocketControl(0, nullptr, 0, 0, 0);
    if (pocket && source)
        pocket->Assign(*source);
    return IsPocket();
}

// Copies the data whenever there is any, even if the return value is false because IsPocket
// rejects it; without data, target is left untouched.
bool Island::GetPocket(PocketControl& target) const
{
    if (!pocket)
        return false;
    target.Assign(*pocket);
    return const_cast<Island*>(this)->IsPocket();
}

// Having a PocketControl is not enough: the contour's diagonal and pocketValue must both reach t,
// and both tool names must be set. In a metric setup a box of 0.3 by 0.3 has a diagonal of about
// 0.42, under 0.5, and is no pocket.
bool Island::IsPocket()
{
    if (!pocket)
        return false;
    const double t = VokDatabase::Get()->setup.IsMetric() ? 0.5 : 0.02;
    Box2D b;
    GetBounds(b, 0x2EF, 0, 0);
    if (std::sqrt(b.Width() * b.Width() + b.Height() * b.Height()) < t)
        return false;
    if (pocket->pocketValue < t)
        return false;
    return !pocket->finishTool.IsEmpty() && !pocket->roughTool.IsEmpty();
}

// Writes value into the allowances of each section and switches them on. Zero is ignored unless
// force is set; when forced, it still leaves allowanceOn at 1.
void Island::SetSectionValue(double value, int32_t force)
{
    if (value == 0 && !force)
        return;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        if (!section)
            continue;
        section->allowanceOn = 1;
        for (int32_t i = 0; i < section->allowances.Count(); ++i)
            section->allowances.At(i) = value;
    }
}

void Island::SetDrawAttrib(const DrawAttrib& a)
{
    for (int32_t s = 0; s < sections.Count(); ++s) {
        if (Section* section = sections.Items()[s])
            section->SetAttrib(a);
    }
}

// Returns the first non-zero kerf whose section has a passing element: sections with kerf 0, 2 and
// 1 give 2 if the second one qualifies. 0 means none was found.
int32_t Island::GetKerfSide()
{
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        if (!section || section->kerf == 0)
            continue;
        for (int32_t e = 0; e < section->Count(); ++e) {
            if (Passes(s, e, 0x2EF))
                return section->kerf;
        }
    }
    return 0;
}

// Sections with kerf 0 are not touched, so once side 0 has been set, a later call here does not
// bring a kerf back.
void Island::SetKerfSide(int32_t side)
{
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        if (!section || section->kerf == 0)
            continue;
        for (int32_t e = 0; e < section->Count(); ++e) {
            if (Passes(s, e, 0xAC)) {
                section->kerf = side;
                break;
            }
        }
    }
}

void Island::RemoveKind(int32_t kind)
{
    bool changed = false;
    // Both loops run backwards so that a removal does not shift entries still to be visited.
    for (int32_t s = sections.Count() - 1; s >= 0; --s) {
        Section* section = sections.Items()[s];
        if (!section)
            continue;
        bool removed = false;
        for (int32_t e = section->Count() - 1; e >= 0; --e) {
            Def* d = section->ElementAt(e);
            if (d && d->kind == kind) {
                section->elements.RemoveAt(e, true);
                removed = true;
            }
        }
        // Only sections emptied by this call go; one that was already empty stays.
        if (removed && section->Count() == 0)
            sections.RemoveAt(s, true);
        changed = changed || removed;
    }
    if (changed)
        ClearBoxCache(1);
}

bool Island::HasKind(int32_t kind)
{
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            Def* d = section->ElementAt(e);
            if (d && d->kind == kind)
                return true;
        }
    }
    return false;
}

bool Island::HasBridgeSections() const
{
    for (int32_t s = 0; s < sections.Count(); ++s) {
        const Section* section = sections.Items()[s];
        if (section && (section->type == Section::TypeBridgeIn ||
                        section->type == Section::TypeBridgeOut))
            return true;
    }
    return false;
}

bool Island::HasChainSection() const
{
    for (int32_t s = 0; s < sections.Count(); ++s) {
        const Section* section = sections.Items()[s];
        if (section && section->IsChain())
            return true;
    }
    return false;
}

// Gives the positions of the lead sections in ascending order, valid until sections are inserted
// or removed. The return value is true only with at least one of each type, but the lists are
// filled either way.
bool Island::CollectLeadSections(DynArray<int32_t>& leadIns, DynArray<int32_t>& leadOuts) const
{
    leadIns.RemoveAll();
    leadOuts.RemoveAll();
    for (int32_t s = 0; s < sections.Count(); ++s) {
        const Section* section = sections.Items()[s];
        if (!section)
            continue;
        if (section->type == Section::TypeLeadIn)
            leadIns.InsertAt(s, -1);
        else if (section->type == Section::TypeLeadOut)
            leadOuts.InsertAt(s, -1);
    }
    return leadIns.Count() > 0 && leadOuts.Count() > 0;
}
