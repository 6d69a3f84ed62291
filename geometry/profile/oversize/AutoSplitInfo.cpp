/*
 * Keeps an ordered, owning list of break objects and applies whole-list operations to it: geometry
 * changes, comparison, copying and storage. The Add methods build a concrete break and pass it to
 * Append, which Clone also uses to fill its copy. Serialise writes the count, then the breaks in
 * order, then ends the object; reading follows the same sequence, so the two halves must change
 * together.
 */
#include "geometry/profile/oversize/AutoSplitInfo.h"

#include <new>

#include "core/Point2D.h"
#include "geometry/profile/oversize/AutoSplitBreak.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// More breaks than any development adds; a larger stored count is damage.
const int32_t MaxBreaks = 100000;

} // namespace

AutoSplitInfo::AutoSplitInfo() : breaks(true) {}

AutoSplitInfo::~AutoSplitInfo()
{
    breaks.DeleteAll();
}

uint32_t AutoSplitInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* AutoSplitInfo::Create()
{
    return new (std::nothrow) AutoSplitInfo();
}

// The HasClass test lets this be called repeatedly without registering the class twice.
void AutoSplitInfo::RegisterStoredClass()
{
    AutoSplitBreak::RegisterStoredClasses();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &AutoSplitInfo::Create, ClassIdValue, u"AutoSplitInfo");
}

void AutoSplitInfo::Serialise(StoreArchive& archive)
{
    if (archive.IsReading()) {
        // Reading replaces the present breaks, so they go even when the count then turns out
        // unusable.
        breaks.DeleteAll();
        int32_t count = 0;
        if (archive.TransferInt32(count) && count > 0 && count <= MaxBreaks) {
            for (int32_t i = 0; i < count; ++i) {
                Storable* object = archive.ReadNewObjectSkipping();
                AutoSplitBreak* item = dynamic_cast<AutoSplitBreak*>(object);
                if (!item) {
                    // a stream that cannot recreate the break drops it
                    delete object;
                    // An archive error ends the loop; without one the next break is tried. Three
                    // stored breaks with an unreadable second one leave two, at indices 0 and 1.
                    if (archive.ErrorBits())
                        break;
                    continue;
                }
                breaks.InsertAt(item, -1);
            }
        }
        archive.EndObject();
        return;
    }
    int32_t count = breaks.Count();
    archive.TransferInt32(count);
    for (int32_t i = 0; i < count; ++i)
        archive.WriteObject(breaks.Items()[i]);
    archive.EndObject();
}

// Takes over the item. A failed allocation arrives here as null and adds nothing, so the returned
// count is then the same as before the call.
int32_t AutoSplitInfo::Append(AutoSplitBreak* item)
{
    if (item)
        breaks.InsertAt(item, -1);
    return breaks.Count();
}

int32_t AutoSplitInfo::AddSingle(const Point2D& point, double angle)
{
    return Append(new (std::nothrow) AutoSplitSingle(point, angle));
}

int32_t AutoSplitInfo::AddTwoPoint(const Point2D& a, const Point2D& b, double overhang)
{
    return Append(new (std::nothrow) AutoSplitTwoPoint(a, b, overhang));
}

int32_t AutoSplitInfo::AddRadial(const Point2D& centre, double startAngle, double endAngle)
{
    return Append(new (std::nothrow) AutoSplitRadial(centre, startAngle, endAngle));
}

int32_t AutoSplitInfo::AddStart(const Point2D& point, double angle, int32_t snapToEdge)
{
    return Append(new (std::nothrow) AutoSplitStart(point, angle, snapToEdge));
}

int32_t AutoSplitInfo::AddConnector(int32_t connectorEnd)
{
    return Append(new (std::nothrow) AutoSplitConn(connectorEnd));
}

AutoSplitBreak* AutoSplitInfo::BreakAt(int32_t i) const
{
    return (i >= 0 && i < breaks.Count()) ? breaks.Items()[i] : nullptr;
}

void AutoSplitInfo::Rotate(const Point2D& centre, double angle)
{
    for (int32_t i = 0; i < breaks.Count(); ++i)
        if (AutoSplitBreak* b = breaks.Items()[i])
            b->Rotate(centre, angle);
}

void AutoSplitInfo::Move(const Point2D& offset)
{
    for (int32_t i = 0; i < breaks.Count(); ++i)
        if (AutoSplitBreak* b = breaks.Items()[i])
            b->Move(offset);
}

void AutoSplitInfo::Mirror(double x)
{
    for (int32_t i = 0; i < breaks.Count(); ++i)
        if (AutoSplitBreak* b = breaks.Items()[i])
            b->Mirror(x);
}

// Order matters: distinct breaks added in another sequence compare unequal. A null entry makes the
// lists unequal, even against a null at the same index.
int32_t AutoSplitInfo::Equals(const AutoSplitInfo& other) const
{
    if (breaks.Count() != other.breaks.Count())
        return 0;
    for (int32_t i = 0; i < breaks.Count(); ++i) {
        AutoSplitBreak* a = breaks.Items()[i];
        AutoSplitBreak* b = other.breaks.Items()[i];
        if (!a || !b || !a->Equals(*b))
            return 0;
    }
    return 1;
}

// The caller owns the copy. Null entries are skipped, and a break whose Clone gives null is left
// out, so the copy can be shorter.
AutoSplitInfo* AutoSplitInfo::Clone() const
{
    AutoSplitInfo* copy = new (std::nothrow) AutoSplitInfo();
    if (!copy)
        return nullptr;
    for (int32_t i = 0; i < breaks.Count(); ++i)
        if (AutoSplitBreak* b = breaks.Items()[i])
            copy->Append(b->Clone());
    return copy;
}
