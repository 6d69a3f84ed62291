/*
 * Keeps an owned list of Parts and moves, turns, mirrors, measures and stores them as one layout.
 * GetBounds joins the parts' boxes, caches the result per filter and sets the centre that Rotate
 * and Mirror use as pivot. Changes to the list drop the boxes and the centre, while Move shifts
 * them along with the parts. Slots may be empty, so loops over the parts test each pointer.
 */
#include "geometry/flat/Nest.h"

#include <new>

#include "core/VokMath.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Part.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

Nest::Nest() : centreValid(0), mirrored(0), rotation(0), parts(true) {}

Nest::~Nest()
{
    parts.DeleteAll();
}

uint32_t Nest::ClassId() const
{
    return ClassIdValue;
}

Storable* Nest::Create()
{
    return new (std::nothrow) Nest();
}

void Nest::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // The check makes repeated registration harmless.
    if (registry && !registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &Nest::Create, ClassIdValue, u"Nest");
}

void Nest::Serialise(StoreArchive& archive)
{
    if (archive.IsReading()) {
        parts.DeleteAll();
        ClearBoxCache(true);
    }
    archive.TransferText(name);
    archive.Transfer(mirrored);
    archive.TransferDouble(rotation);
    int32_t n = parts.Count();
    archive.Transfer(n);
    if (archive.IsReading()) {
        // The count comes from the stream, so it is checked against what the archive can hold
        // before the loop relies on it. An error already raised is kept.
        if (n < 0 || !archive.CountFits(n, 4)) {
            if (!archive.ErrorBits())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            n = 0;
        }
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            Storable* made = archive.ReadNewObjectSkipping();
            Part* part = dynamic_cast<Part*>(made);
            if (!part)
                delete made;
            // An object that is not a Part still fills its slot with null, so the parts after it
            // keep their index.
            parts.InsertAt(part, -1);
        }
        while (parts.Count() > 0 && !parts.Last())
            parts.RemoveAt(parts.Count() - 1, true);
    } else {
        for (int32_t i = 0; i < n; ++i) {
            if (Part* part = parts.Items()[i]) {
                archive.WriteObject(part);
            } else {
                // An empty slot is written as a plain Storable, so the number of objects matches
                // the count written before.
                Storable none;
                archive.BeginObject(&none);
                archive.EndObject();
            }
        }
    }
    archive.EndObject();
}

void Nest::ClearBoxCache(bool resetCentre)
{
    // The boxes always go; the centre goes only on request, as it can outlast them.
    boxCache.DeleteAll();
    if (resetCentre)
        centreValid = 0;
}

Box2D& Nest::GetBounds(Box2D& out, int32_t filter)
{
    if (!boxCache.Get(filter, box)) {
        box.Clear();
        bool any = false;
        for (int32_t i = 0; i < parts.Count(); ++i) {
            Part* part = parts.Items()[i];
            if (!part)
                continue;
            Box2D b;
            part->GetBounds(b, filter);
            if (b.IsPoint())
                continue;
            // The first box is taken as it is, since a union with the cleared box could pull the
            // zero point in.
            if (!any)
                box.Assign(b);
            else
                box.Assign(box.Union(b));
            any = true;
        }
        boxCache.Set(filter, box);
    }
    // The centre comes from whichever filter is asked first after it was reset; later calls with
    // other filters leave it alone.
    if (!centreValid) {
        centre.Assign(box.Centre());
        centreValid = 1;
    }
    out.Clear();
    out.Assign(box);
    return out;
}

void Nest::Move(const Point2D& offset)
{
    const double tol = Def::LengthTolerance();
    if (offset.X() > -tol && offset.X() < tol && offset.Y() > -tol && offset.Y() < tol)
        return;
    // A shift changes neither size nor shape, so the cached boxes and the centre move along and
    // need no new calculation.
    box.Offset(offset);
    boxCache.Translate(offset);
    centre += offset;
    for (int32_t i = 0; i < parts.Count(); ++i)
        if (Part* part = parts.Items()[i])
            part->Move(offset);
}

void Nest::Rotate(double angle)
{
    if (NormaliseAngle(angle) == 0)
        return;
    for (int32_t i = 0; i < parts.Count(); ++i)
        if (Part* part = parts.Items()[i])
            part->Rotate(centre, angle, true);
    // The sum is not normalised here: 350 turned by 20 gives 370.
    rotation += angle;
    // The box of turned parts is not the turned box, so the boxes are dropped. The centre was the
    // pivot and stays valid.
    boxCache.DeleteAll();
}

bool Nest::Mirror()
{
    Box2D b;
    // Called for its side effect of making the centre valid; b itself is not used.
    GetBounds(b, Part::SkipNotches);
    for (int32_t i = 0; i < parts.Count(); ++i)
        if (Part* part = parts.Items()[i])
            part->Mirror(centre, false);
    boxCache.DeleteAll();
    centreValid = 0;
    mirrored = mirrored ? 0 : 1;
    // Mirroring reverses the sense of rotation, so 30 becomes the normalised form of -30, and a
    // second mirroring undoes both this and the flag.
    rotation = NormaliseAngle(-rotation);
    return true;
}

bool Nest::AddPart(Part* part)
{
    parts.InsertAt(part, -1);
    // The first part gives the nest its rotation; parts added later do not change it.
    if (parts.Count() == 1 && part)
        rotation = part->rotation;
    ClearBoxCache(true);
    return true;
}

bool Nest::RemoveAt(int32_t index)
{
    if (index < 0 || index >= parts.Count())
        return false;
    parts.RemoveAt(index, false);
    // A single part left over hands its own rotation to the nest, as in AddPart, and an empty list
    // goes back to zero.
    if (parts.Count() == 1 && parts.Items()[0])
        rotation = parts.Items()[0]->rotation;
    else if (parts.Count() == 0)
        rotation = 0;
    ClearBoxCache(true);
    return true;
}

bool Nest::DeleteAt(int32_t index)
{
    if (index < 0 || index >= parts.Count())
        return false;
    Part* part = parts.Items()[index];
    // Emptied before the delete, so the list does not hold a dead pointer; RemoveAt then takes out
    // the empty slot and updates rotation and caches.
    parts.Items()[index] = nullptr;
    delete part;
    return RemoveAt(index);
}

int32_t Nest::RemoveAll()
{
    const int32_t count = parts.Count();
    parts.DeleteAll();
    parts.Clear();
    ClearBoxCache(true);
    return count;
}

Nest* Nest::Clone() const
{
    Nest* copy = new (std::nothrow) Nest();
    if (!copy)
        return nullptr;
    for (int32_t i = 0; i < parts.Count(); ++i) {
        const Part* part = parts.Items()[i];
        // Empty slots are copied as empty, which keeps the indexes of both nests the same.
        copy->parts.InsertAt(part ? part->Clone(0) : nullptr, -1);
    }
    return copy;
}

double Nest::GetArea()
{
    double sum = 0;
    for (int32_t i = 0; i < parts.Count(); ++i)
        if (Part* part = parts.Items()[i])
            sum += part->GetArea();
    return sum;
}

double Nest::GetLength(int32_t filter)
{
    double sum = 0;
    for (int32_t i = 0; i < parts.Count(); ++i)
        if (Part* part = parts.Items()[i])
            sum += part->GetLength(filter);
    return sum;
}

bool Nest::HasElements(int32_t filter)
{
    for (int32_t i = 0; i < parts.Count(); ++i)
        if (Part* part = parts.Items()[i])
            if (part->HasElements(filter))
                return true;
    return false;
}
