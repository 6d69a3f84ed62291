/*
 * Builds, stores, flips and copies a connector notch, and finds the notch database entry that
 * shapes it. A notchIndex of 0 or more names the entry directly; a negative one leaves the choice
 * to the Section under the caller's cursor, whose connector or seam supplies the number.
 */
#include "geometry/elements/CNotchDef.h"

#include <new>

#include "database/CNotchInfo.h"
#include "database/ConnectorInfo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/Section.h"
#include "persist/StoreArchive.h"

namespace {

// The notch a Section's connector (by its side) or split seam names; 0 when none.
int32_t SectionNotchNumber(const Section& section)
{
    // The connector wins over a seam, even when the number it gives is 0.
    if (section.HasConnector()) {
        const ConnectorInfo* connector = section.GetConnectorInfo();
        return section.joinSide == 0 ? connector->firstNotch : connector->secondNotch;
    }
    if (section.HasSeam()) {
        const SeamInfo* seam = section.GetSeamInfo();
        return seam->HasOversize() ? seam->oversize->notch : 0;
    }
    return 0;
}

} // namespace

// The index of -1 makes NotchDefinition ask the cursor's Section.
CNotchDef::CNotchDef(int32_t notchSide, int32_t notchSex, int32_t notchSubType, double notchValue,
                     int32_t isActive)
    : side(notchSide), subType(notchSubType), linked(1), sex(notchSex), notchIndex(-1),
      value(notchValue), active(isActive)
{
    kind = KindCNotch;
}

// Without a definition the index stays 0, so NotchDefinition looks up entry 0 and ignores the
// cursor.
CNotchDef::CNotchDef(int32_t notchSide, const CNotchInfo* definition, int32_t notchSex)
    : side(notchSide), subType(0), linked(1), sex(notchSex), notchIndex(0), value(0), active(1)
{
    kind = KindCNotch;
    if (definition)
        notchIndex = VokDatabase::Get()->notches.IndexOf(definition);
}

CNotchDef::~CNotchDef() = default;

uint32_t CNotchDef::ClassId() const
{
    return ClassIdValue;
}

Storable* CNotchDef::Create()
{
    return new (std::nothrow) CNotchDef(1, nullptr, FromDatabase);
}

void CNotchDef::Serialise(StoreArchive& archive)
{
    // The order of these transfers is the stored layout, with the base class fields in the section
    // after.
    archive.TransferInt32(sex);
    archive.TransferInt32(side);
    archive.TransferInt32(subType);
    archive.TransferInt32(notchIndex);
    archive.TransferInt32(linked);
    archive.TransferDouble(value);
    archive.TransferInt32(active);
    archive.NextSection();
    Def::Serialise(archive);
}

void CNotchDef::MirrorX(double)
{
    side = side == 0 ? 1 : 0;
}

// Travelling the other way swaps left and right, so the notch changes side.
void CNotchDef::Reverse()
{
    side = side == 0 ? 1 : 0;
}

Def* CNotchDef::Clone() const
{
    CNotchDef* copy = new (std::nothrow) CNotchDef(side, sex, subType, value, 1);
    if (!copy)
        return nullptr;
    // The constructor has set linked, notchIndex and active to its own defaults; these lines put
    // the source's values in their place.
    copy->linked = linked;
    copy->notchIndex = notchIndex;
    copy->active = active;
    CopyAttributesTo(copy);
    return copy;
}

CNotchInfo* CNotchDef::NotchDefinition(ElementCursor* cursor) const
{
    NotchDatabase& notches = VokDatabase::Get()->notches;
    if (notchIndex >= 0)
        return notches.GetNotch(notchIndex, true);
    if (!cursor || !cursor->IsValid())
        return nullptr;
    Section* section = cursor->CurrentSection();
    if (!section)
        return nullptr;
    const int32_t number = SectionNotchNumber(*section);
    // Here 0 means no notch, unlike a notchIndex of 0.
    return number > 0 ? notches.GetNotch(number, true) : nullptr;
}
