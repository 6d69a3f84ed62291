/*
 * Holds the numbered seam entries of a database, with their storing, copying, comparing and use
 * counting. A SeamInfo owns at most one OversizeStruct, which is replaced through SetOversize and
 * copied with its seam. Fields left at Unset are resolved by the getters on each call, from the
 * same seam or from the take-off options of the database in use. SeamDatabase rebuilds the use
 * counts through MarkUsed before DeleteSeam decides, so a count is meaningful only after such a
 * recount.
 */
#include "database/SeamInfo.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "database/CNotchInfo.h"
#include "database/DatabaseConverter.h"
#include "database/TakeOffInfo.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryPart.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

// The non-const GetAllowance returns a reference and needs a target for sides other than 0 and 1;
// what is written here is lost at the next such call.
double g_otherSide = 0;

// The limit itself still counts as near; a NaN on either side never does.
bool Near(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

} // namespace

// ---- OversizeStruct -----------------------------------------------------------------

Storable* OversizeStruct::Create()
{
    return new (std::nothrow) OversizeStruct();
}

// Side 1 is stored before side 0. Both are doubles, so swapping them would go unnoticed and
// exchange the angles of existing files.
void OversizeStruct::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(angleSide1);
    archive.TransferDouble(angleSide0);
    archive.Transfer(notch);
    archive.EndObject();
}

OversizeStruct* OversizeStruct::Clone() const
{
    OversizeStruct* copy = new (std::nothrow) OversizeStruct();
    if (copy) {
        copy->notch = notch;
        copy->angleSide1 = angleSide1;
        copy->angleSide0 = angleSide0;
    }
    return copy;
}

bool OversizeStruct::Equals(const OversizeStruct& other) const
{
    return notch == other.notch && EqualValues(other);
}

bool OversizeStruct::EqualValues(const OversizeStruct& other) const
{
    return Near(angleSide1, other.angleSide1, AngleTolerance) &&
           Near(angleSide0, other.angleSide0, AngleTolerance);
}

// ---- SeamInfo -------------------------------------------------------------------------

SeamInfo::SeamInfo(const char16_t* entryName)
{
    if (entryName)
        name = entryName;
}

SeamInfo::~SeamInfo()
{
    delete oversize;
}

Storable* SeamInfo::Create()
{
    return new (std::nothrow) SeamInfo();
}

// The order of the transfers and the NextSection calls are the file format, and they differ from
// the order of the members in the class: labourRate1 comes before labourRate2, for instance. Both
// directions share these lines up to the oversize record.
void SeamInfo::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(allowance1);
    archive.TransferDouble(allowance2);
    archive.Transfer(reserved1);
    archive.Transfer(reserved2);
    archive.NextSection();

    archive.TransferDouble(altAllowance1);
    archive.TransferDouble(altAllowance2);
    archive.TransferDouble(thicknessFactor);
    archive.NextSection();

    archive.TransferText(name);
    archive.TransferText(source);
    archive.Transfer(labourRate1);
    archive.Transfer(labourRate2);
    archive.Transfer(ancillary);
    archive.TransferObject(&locker);
    archive.TransferDouble(holeDiameter);
    archive.TransferDouble(holePitch);
    archive.TransferDouble(holeOffset);
    archive.Transfer(holeSideFlag);
    archive.TransferText(group);
    archive.NextSection();

    archive.TransferDouble(sideLength1);
    archive.TransferDouble(sideLength0);
    if (archive.IsReading()) {
        // The entry may have been in use before, so its old record and use count go first.
        SetOversize(nullptr);
        useCount = 0;
        int32_t present = 0;
        // Only a value of exactly 1 announces a record; any other leaves the seam without one.
        if (archive.Transfer(present) && present == 1 && !archive.HasError()) {
            Storable* made = archive.ReadNewObject();
            // An object of another class fails the cast and is deleted here, because nobody else
            // owns it. SetOversize then gets null and the seam stays without a record.
            OversizeStruct* record = dynamic_cast<OversizeStruct*>(made);
            if (!record)
                delete made;
            SetOversize(record);
        }
    } else {
        // The flag has to agree with what follows, since the reader fetches an object only after a
        // 1.
        int32_t present = oversize ? 1 : 0;
        archive.Transfer(present);
        if (oversize)
            archive.WriteObject(oversize);
    }
    archive.EndObject();
}

DbEntry* SeamInfo::Clone() const
{
    SeamInfo* copy = new (std::nothrow) SeamInfo();
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

void SeamInfo::CopyFrom(const SeamInfo& other)
{
    if (&other == this)
        return;
    CopyBase(&other);
    allowance1 = other.allowance1;
    allowance2 = other.allowance2;
    altAllowance1 = other.altAllowance1;
    altAllowance2 = other.altAllowance2;
    thicknessFactor = other.thicknessFactor;
    sideLength1 = other.sideLength1;
    sideLength0 = other.sideLength0;
    reserved1 = other.reserved1;
    reserved2 = other.reserved2;
    labourRate1 = other.labourRate1;
    labourRate2 = other.labourRate2;
    ancillary = other.ancillary;
    holeDiameter = other.holeDiameter;
    holePitch = other.holePitch;
    holeOffset = other.holeOffset;
    holeSideFlag = other.holeSideFlag;
    // The record is cloned because each seam deletes its own; a shared pointer would be deleted
    // twice.
    SetOversize(other.oversize ? other.oversize->Clone() : nullptr);
}

bool SeamInfo::RegisterReferences(DatabaseConverter* converter)
{
    // Only the oversize notch is converted; the ancillary number is left as it is.
    if (converter && oversize)
        converter->ConvertNotch(oversize->notch);
    return true;
}

// Hole settings, thickness factor, labour rates and the ancillary are not compared, so seams that
// differ only there count as the same.
bool SeamInfo::SameDetails(VokDatabase* database, const DbEntry* other, int32_t) const
{
    // A null or an entry of another class fails the cast and counts as different.
    const SeamInfo* seam = dynamic_cast<const SeamInfo*>(other);
    if (!seam || HasOversize() != seam->HasOversize() || !SameText(name, seam->name))
        return false;
    VokDatabase* db = database ? database : VokDatabase::Get();
    const double t = db->setup.GetTolerance();
    // The stored values are compared, not the resolved ones: an altAllowance1 of Unset differs
    // from an explicit 10 even if allowance1 is 10 and GetAltAllowance gives 10 for both.
    if (!Near(allowance1, seam->allowance1, t) || !Near(allowance2, seam->allowance2, t) ||
        !Near(altAllowance1, seam->altAllowance1, t) ||
        !Near(altAllowance2, seam->altAllowance2, t) ||
        !Near(sideLength0, seam->sideLength0, t) || !Near(sideLength1, seam->sideLength1, t))
        return false;
    // The HasOversize test above ensures that the other seam has a record whenever this one does.
    return !oversize || oversize->Equals(*seam->oversize);
}

bool SeamInfo::IsSame(const SeamInfo& other) const
{
    return SameText(name, other.name) && SameDetails(VokDatabase::Get(), &other, 255);
}

void SeamInfo::MarkUsed(VokDatabase* database, bool mark)
{
    // Only the first use passes on, so that a notch and a seam that refer
    // to each other end the walk.
    const bool first = !mark || useCount == 0;
    DbEntry::MarkUsed(database, mark);
    if (!first || !database)
        return;
    // A number without an entry gives null and is passed over, so the placeholder is not marked.
    if (oversize)
        if (CNotchInfo* notch = database->notches.GetNotch(oversize->notch, true))
            notch->MarkUsed(database, true);
    if (locker.HasOwner() && ancillary != 0 && database->ancillaries)
        if (AncillaryPart* part = database->ancillaries->GetAncillary(ancillary, true))
            part->MarkUsed(database, true);
}

AncillaryPart* SeamInfo::GetAncillary(bool allowNull) const
{
    // The number is looked up in the database in use, whichever database the seam itself belongs
    // to.
    AncillaryDatabase* parts = VokDatabase::Get()->ancillaries;
    return parts ? parts->GetAncillary(ancillary, allowNull) : nullptr;
}

void SeamInfo::CollectReferences(PriceLinkList& links) const
{
    // With false, a number that has no entry still adds the links of the placeholder.
    if (AncillaryPart* part = GetAncillary(false))
        part->AddPriceLinks(links);
}

double& SeamInfo::GetAllowance(int32_t side)
{
    if (side == 0)
        return allowance1;
    if (side == 1)
        return allowance2;
    g_otherSide = 0;
    return g_otherSide;
}

double SeamInfo::GetAllowance(int32_t side) const
{
    if (side == 0)
        return allowance1;
    if (side == 1)
        return allowance2;
    return 0;
}

double SeamInfo::GetAltAllowance(int32_t side) const
{
    // The exact comparison works because Unset is assigned, not calculated. With allowance1 at 10,
    // an altAllowance1 of -10001 gives 10, while 0 is a real value and gives 0.
    if (side == 0)
        return altAllowance1 == Unset ? allowance1 : altAllowance1;
    if (side == 1)
        return altAllowance2 == Unset ? allowance2 : altAllowance2;
    return 0.0;
}

void SeamInfo::SetOversize(OversizeStruct* record)
{
    // Without this test, setting the record already held would delete it and keep the dead
    // pointer.
    if (record == oversize)
        return;
    delete oversize;
    oversize = record;
}

double SeamInfo::GetHoleDiameter() const
{
    if (holeDiameter == Unset)
        return VokDatabase::Get()->takeOff.GetFixingHoleDiameter();
    return holeDiameter;
}

double SeamInfo::GetHoleSpacing(double length) const
{
    VokDatabase* db = VokDatabase::Get();
    // Only a pitch of the seam's own is fitted to the length here; an unset one leaves the whole
    // calculation to the take-off options.
    if (holePitch == Unset)
        return db->takeOff.GetSeamHolePitch(length);
    return TakeOffInfo::EvenSpacing(length, holePitch, db->setup.GetTolerance());
}

double SeamInfo::GetHoleOffset() const
{
    if (holeOffset == Unset)
        return VokDatabase::Get()->takeOff.GetFixingHoleOffset();
    return holeOffset;
}

int32_t SeamInfo::GetHoleSideFlag() const
{
    // The flag is an integer, but -10001 converts to double and back without loss, so the
    // comparison is exact.
    if (double(holeSideFlag) == Unset)
        return int32_t(VokDatabase::Get()->takeOff.GetFixingHoleSide());
    return holeSideFlag;
}

// ---- SeamDatabase ---------------------------------------------------------------------

SeamDatabase::SeamDatabase()
    : DbHolderSection(ClassIdValue, 2, VokDatabase::SectionSeams, 187, u"seam.VOK")
{
}

Storable* SeamDatabase::Create()
{
    return new (std::nothrow) SeamDatabase();
}

VokText SeamDatabase::FileName() const
{
    if (VokDatabase::Get()->IsArchived())
        return VokText();
    return DbHolderSection::FileName();
}

SeamInfo* SeamDatabase::GetSeam(int32_t number, bool allowNull)
{
    // A record of another class in a seam slot counts as missing.
    DbEntry* raw = GetEntry(number, true);
    if (SeamInfo* seam = dynamic_cast<SeamInfo*>(raw))
        return seam;
    if (allowNull)
        return nullptr;
    // Asking again for a number held by another class would return that record, so a number past
    // the last is used: with 12 entries, 13. The static_cast relies on the placeholder being a
    // SeamInfo, as DefaultEntry returns templateSeam.
    return static_cast<SeamInfo*>(GetEntry(raw ? CountEntries(true) + 1 : number, false));
}

void SeamDatabase::CountShopReferences(VokDatabase* database)
{
    if (!database)
        return;
    // Both sections are cleared before either is marked. Seams mark notches, so clearing the
    // notches later would wipe out uses already counted.
    database->seams.ClearUseCounts();
    database->notches.ClearUseCounts();
    database->seams.MarkUses(database);
    database->notches.MarkUses(database);
    database->connectors.MarkUses(database);
    database->takeOff.MarkUsed(database);
}

bool SeamDatabase::DeleteSeam(VokDatabase* database, int32_t number)
{
    SeamInfo* seam = GetSeam(number, true);
    if (!seam)
        return false;
    // Without a database there is nothing to count in, and the entry is removed without a test for
    // uses.
    if (database) {
        CountShopReferences(database);
        // The use count is taken from the entry in the given database, where the recount took
        // place; if it has no such number, nothing stands in the way.
        SeamInfo* live = database->seams.GetSeam(number, true);
        if (live && live->IsInUse())
            return false;
    }
    return RemoveEntry(number);
}
