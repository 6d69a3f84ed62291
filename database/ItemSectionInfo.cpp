/*
 * Copies, compares, describes and stores one section record. The copy constructor, operator= and
 * Clone all end in Assign, so a new field has to be added there as well as in Serialise and, where
 * it counts, in the comparisons. Matches and Equals use different keys: Matches leaves out the
 * group, while Equals demands it, and the page number, whatever the flags.
 */
#include "database/ItemSectionInfo.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

constexpr double kSectionFactorTolerance = 0.0001;

bool SectionNear(double a, double b, double tolerance)
{
    // The limit itself counts as near: with 0.0001, 1.0 and 1.00005 agree but 1.0 and 1.0002 do
    // not. A NaN is near nothing.
    return std::fabs(a - b) <= tolerance;
}

} // namespace

ItemSectionInfo::ItemSectionInfo(const char16_t* sectionName)
{
    if (sectionName)
        name = sectionName;
}

ItemSectionInfo::ItemSectionInfo(const ItemSectionInfo& other) : Storable(other)
{
    Assign(other);
}

ItemSectionInfo::~ItemSectionInfo() = default;

Storable* ItemSectionInfo::Create()
{
    return new (std::nothrow) ItemSectionInfo();
}

ItemSectionInfo& ItemSectionInfo::Assign(const ItemSectionInfo& other)
{
    if (&other == this)
        return *this;
    name = other.name;
    source = other.source;
    group = other.group;
    colour = other.colour;
    pageNumber = other.pageNumber;
    difficulty = other.difficulty;
    allowance = other.allowance;
    allowanceOn = other.allowanceOn;
    reference = other.reference;
    floorLevel = other.floorLevel;
    soffitLevel = other.soffitLevel;
    return *this;
}

ItemSectionInfo* ItemSectionInfo::Clone() const
{
    return new (std::nothrow) ItemSectionInfo(*this);
}

VokText ItemSectionInfo::GetDescription(bool numbered, bool withGroup) const
{
    VokText text = name;
    if (withGroup && !group.IsEmpty())
        text.Format(u"%s: %s", group.CStr(), name.CStr());
    // Page 0 means no number. Page 3, group "Roof", name "Beams" and source "A" give " 3) Roof:
    // Beams (A)", the number padded to two places.
    if (numbered && pageNumber != 0) {
        // Format writes into text, so its old content is copied first to serve as an argument.
        VokText plain = text;
        text.Format(u"%2i) %s", pageNumber, plain.CStr());
    }
    if (!source.IsEmpty())
        text.AppendFormat(u" (%s)", source.CStr());
    return text;
}

bool ItemSectionInfo::Matches(const ItemSectionInfo& other, int32_t mode) const
{
    if (!name.EqualsExact(other.name))
        return false;
    if (mode != 1)
        return true;
    return colour == other.colour && pageNumber == other.pageNumber &&
           allowanceOn == other.allowanceOn &&
           SectionNear(difficulty, other.difficulty, kSectionFactorTolerance) &&
           SectionNear(allowance, other.allowance, kSectionFactorTolerance) &&
           reference.EqualsExact(other.reference);
}

bool ItemSectionInfo::Equals(const ItemSectionInfo& other, int32_t flags) const
{
    if (!name.EqualsExact(other.name) || !group.EqualsExact(other.group) ||
        pageNumber != other.pageNumber)
        return false;
    // The flags are bits and may be combined: 6 tests both sets, 0 stops at the three keys above.
    if (flags & EqualLooks) {
        // Levels use the tolerance of the database's set-up, not the fixed one for factors, so the
        // result can change with that setting.
        const double tolerance = VokDatabase::Get()->setup.GetTolerance();
        if (colour != other.colour || !reference.EqualsExact(other.reference) ||
            !SectionNear(floorLevel, other.floorLevel, tolerance) ||
            !SectionNear(soffitLevel, other.soffitLevel, tolerance))
            return false;
    }
    if (flags & EqualFactors) {
        if (!SectionNear(difficulty, other.difficulty, kSectionFactorTolerance) ||
            !SectionNear(allowance, other.allowance, kSectionFactorTolerance) ||
            allowanceOn != other.allowanceOn)
            return false;
    }
    return true;
}

void ItemSectionInfo::Serialise(StoreArchive& archive)
{
    // The same calls read and write, so their order is the stored layout and differs from the
    // order of the members.
    archive.TransferText(name);
    uint32_t word = colour.Word();
    archive.Transfer(word);
    colour = RGBColour(word);
    archive.Transfer(pageNumber);
    archive.TransferDouble(difficulty);
    archive.TransferText(reference);
    archive.TransferText(source);
    archive.TransferDouble(floorLevel);
    archive.TransferText(group);
    archive.TransferDouble(allowance);
    archive.Transfer(allowanceOn);
    archive.NextSection();
    archive.TransferDouble(soffitLevel);
    archive.EndObject();
}
