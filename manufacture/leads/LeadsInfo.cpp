/*
 * Keeps, compares, copies and stores the lead settings of a contour, and owns the custom Sections
 * that go with them. A kind of 100 or more makes a side a custom lead; ResolveCustomLeads fetches
 * its name and a private copy of its shape from a list, and Copy clones both onward. Lengths are
 * handled here as stored, special values included, and are turned into working lengths by the
 * Effective methods.
 */
#include "manufacture/leads/LeadsInfo.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "database/cad/CustomLead.h"
#include "geometry/flat/Section.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// Two absent Sections match; an absent and a present one don't.
bool SameCustom(const Section* a, const Section* b)
{
    if (!a || !b)
        return !a && !b;
    return a->Equals(*b);
}

// Writes a presence flag and then the object. Reading first deletes the object already held, and
// leaves null when the flag isn't 1 or the stored object is of another class, which is then
// deleted.
template <class T>
void TransferOwned(StoreArchive& archive, T*& object)
{
    int32_t flag = object ? 1 : 0;
    if (archive.IsReading()) {
        delete object;
        object = nullptr;
        flag = 0;
    }
    archive.TransferInt32(flag);
    if (flag != 1)
        return;
    if (archive.IsWriting()) {
        archive.WriteObject(object);
        return;
    }
    Storable* made = archive.ReadNewObjectSkipping();
    object = dynamic_cast<T*>(made);
    if (made && !object)
        delete made;
}

} // namespace

LeadsInfo::LeadsInfo()
    : leadInKind(0), leadOutKind(0), leadInLength(0), leadOutLength(0), overcut(0),
      customLeadIn(nullptr), reservedObject(nullptr), customLeadOut(nullptr), cornerKind(0),
      cornerSize(0), cornerAngle(90.0), leadInArcsAsLines(0)
{
}

// Runs the default constructor first because Copy deletes the old custom Sections and so needs
// null pointers to start from.
LeadsInfo::LeadsInfo(const LeadsInfo& other) : LeadsInfo()
{
    Copy(other);
}

LeadsInfo::~LeadsInfo()
{
    Clear();
}

uint32_t LeadsInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* LeadsInfo::Create()
{
    return new (std::nothrow) LeadsInfo();
}

void LeadsInfo::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &LeadsInfo::Create, ClassIdValue, u"LeadsInfo");
}

void LeadsInfo::Copy(const LeadsInfo& from)
{
    // Copying onto itself would delete a custom Section before cloning it.
    if (&from == this)
        return;
    leadInKind = from.leadInKind;
    leadOutKind = from.leadOutKind;
    leadInLength = from.leadInLength;
    leadOutLength = from.leadOutLength;
    overcut = from.overcut;
    if (from.leadInKind >= CustomKind) {
        delete customLeadIn;
        customLeadIn = from.customLeadIn ? Section::Clone(*from.customLeadIn) : nullptr;
        customLeadInName.Assign(from.customLeadInName);
    }
    if (from.leadOutKind >= CustomKind) {
        delete customLeadOut;
        customLeadOut = from.customLeadOut ? Section::Clone(*from.customLeadOut) : nullptr;
        customLeadOutName.Assign(from.customLeadOutName);
    }
    cornerKind = from.cornerKind;
    cornerSize = from.cornerSize;
    cornerAngle = from.cornerAngle;
    leadInArcsAsLines = from.leadInArcsAsLines;
}

// Serves the destructor too, and restores the values the default constructor sets, so the object
// can be used again.
void LeadsInfo::Clear()
{
    leadInKind = leadOutKind = 0;
    leadInLength = leadOutLength = overcut = 0;
    delete customLeadIn;
    customLeadIn = nullptr;
    delete customLeadOut;
    customLeadOut = nullptr;
    delete reservedObject;
    reservedObject = nullptr;
    customLeadInName.Clear();
    customLeadOutName.Clear();
    cornerKind = 0;
    cornerSize = 0;
    cornerAngle = 90.0;
    leadInArcsAsLines = 0;
}

bool LeadsInfo::Equals(const LeadsInfo& other) const
{
    const double t = VokDatabase::Get()->setup.GetTolerance();
    if (leadInKind < CustomKind) {
        // The negated comparison makes a NaN length count as different.
        if (leadInKind != other.leadInKind || !(std::fabs(leadInLength - other.leadInLength) <= t))
            return false;
    } else if (overcut != other.overcut || !SameCustom(customLeadIn, other.customLeadIn)) {
        return false;
    }
    if (leadOutKind < CustomKind) {
        if (leadOutKind != other.leadOutKind ||
            !(std::fabs(leadOutLength - other.leadOutLength) <= t) || overcut != other.overcut)
            return false;
    } else if (overcut != other.overcut || !SameCustom(customLeadOut, other.customLeadOut)) {
        return false;
    }
    return cornerKind == other.cornerKind && cornerSize == other.cornerSize &&
           cornerAngle == other.cornerAngle;
}

// The corner angle stays, since resizing a shape doesn't change its angles.
void LeadsInfo::Scale(double f)
{
    leadInLength *= f;
    leadOutLength *= f;
    overcut *= f;
    cornerSize *= f;
}

void LeadsInfo::SwapInOut()
{
    int32_t k = leadInKind;
    leadInKind = leadOutKind;
    leadOutKind = k;
    double l = leadInLength;
    leadInLength = leadOutLength;
    leadOutLength = l;
}

// Both names and Sections are dropped before the lookup, so a side whose kind names nothing ends
// up empty.
bool LeadsInfo::ResolveCustomLeads(const DynPtrArray<CustomLead>& list)
{
    customLeadInName.Clear();
    customLeadOutName.Clear();
    delete customLeadIn;
    customLeadIn = nullptr;
    delete customLeadOut;
    customLeadOut = nullptr;
    bool resolved = false;
    auto take = [&](int32_t kind, Section*& section, VokText& name) {
        // Kind 103 reads entry 3, so the list needs at least four entries; a kind below 100 or
        // past the end leaves its side empty.
        if (kind < CustomKind || kind - CustomKind >= list.Count())
            return;
        const CustomLead* lead = list.Items()[kind - CustomKind];
        if (!lead)
            return;
        name = lead->name;
        // The clone keeps this object independent of the list's lifetime. A lead without geometry
        // still counts as resolved and gives only its name.
        section = lead->geometry ? Section::Clone(*lead->geometry) : nullptr;
        resolved = true;
    };
    take(leadInKind, customLeadIn, customLeadInName);
    take(leadOutKind, customLeadOut, customLeadOutName);
    return resolved;
}

// The same calls serve reading and writing, so their order is the stored format; adding, removing
// or swapping one breaks the reading of data already stored.
void LeadsInfo::Serialise(StoreArchive& archive)
{
    archive.TransferInt32(leadInKind);
    archive.TransferDouble(leadInLength);
    archive.TransferInt32(leadOutKind);
    archive.TransferDouble(leadOutLength);
    archive.TransferDouble(overcut);
    archive.TransferInt32(cornerKind);
    archive.TransferDouble(cornerSize);
    archive.TransferDouble(cornerAngle);
    archive.TransferInt32(leadInArcsAsLines);
    archive.NextSection();
    TransferOwned(archive, customLeadIn);
    TransferOwned(archive, customLeadOut);
    TransferOwned(archive, reservedObject);
    archive.TransferText(customLeadInName);
    archive.TransferText(customLeadOutName);
    archive.EndObject();
}
