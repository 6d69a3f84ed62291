/*
 * Stores, copies, compares and names one pod record. Serialise fixes the order of the values in
 * the stream for reading and writing alike, while Clone and Equals list the fields by hand, so a
 * new stored value has to be entered in each of the three.
 */
#include "database/silencers/SilencerPodInfo.h"

#include <new>

#include "core/UiText.h"
#include "database/DbEntry.h"
#include "persist/StoreArchive.h"

SilencerPodInfo::SilencerPodInfo() = default;

SilencerPodInfo::~SilencerPodInfo() = default;

uint32_t SilencerPodInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* SilencerPodInfo::Create()
{
    return new (std::nothrow) SilencerPodInfo();
}

void SilencerPodInfo::Serialise(StoreArchive& archive)
{
    archive.TransferText(Name);
    archive.TransferDouble(Width);
    archive.TransferDouble(EndDepth);
    archive.TransferDouble(EndPieceWidth);
    archive.TransferInt32(Kind);
    archive.NextSection();
    // An older stream ends here and keeps the owner text empty.
    archive.TransferText(OwnerText);
    archive.EndObject();
}

// The copy is a new object that the caller owns, or null when memory runs out.
SilencerPodInfo* SilencerPodInfo::Clone() const
{
    SilencerPodInfo* copy = new (std::nothrow) SilencerPodInfo();
    if (!copy)
        return nullptr;
    copy->Name = Name;
    copy->OwnerText = OwnerText;
    copy->Width = Width;
    copy->EndDepth = EndDepth;
    copy->EndPieceWidth = EndPieceWidth;
    copy->Kind = Kind;
    return copy;
}

bool SilencerPodInfo::Equals(const SilencerPodInfo* other, int32_t mode) const
{
    if (!other)
        return false;
    if (mode != CompareContent)
        return Name.EqualsExact(other->Name);
    // The widths compare exactly, without tolerance: 200 and 200.0001 make two pods differ.
    return Name.EqualsExact(other->Name) && Width == other->Width && EndDepth == other->EndDepth &&
           EndPieceWidth == other->EndPieceWidth && Kind == other->Kind;
}

VokText SilencerPodInfo::GetDisplayName() const
{
    return DbEntry::ComposeLabel(Name, OwnerText.CStr(), nullptr, nullptr);
}

const char16_t* SilencerPodInfo::GetKindText() const
{
    // A kind other than Outer, even one outside the enum, takes the second text.
    return UiText(Kind == Outer ? 161 : 1810);
}
