/*
 * Describes notches by side angles and relative steps, and keeps them in a numbered section. A
 * side's outline starts at the corner, takes a first leg from the seam allowance and angle, then
 * adds the steps one after another; the end point and the box are both built by that walk. User
 * entries live in the section's slots and are saved with their gaps, while four fixed entries are
 * owned by separate pointers and never written. MakeFixedNotches has to run before the reserved
 * numbers give fixed entries. Deleting an entry first recounts references, so that one in use
 * stays.
 */
#include "database/CNotchInfo.h"

#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "core/Polar2D.h"
#include "core/UiText.h"
#include "core/VokMath.h"
#include "database/DatabaseConverter.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

// Writable because AngleOf returns it by reference for an unknown side.
double g_zeroAngle = 0;
const Point2D g_zeroPoint;

// Inclusive limit for a step count read from an archive: 100000 is accepted, 100001 counts as
// damage.
constexpr int32_t kMaxSteps = 100000;

// Stores the count, then that many points, in the same order for reading and writing. Reading
// replaces the old steps, and a rejected count leaves the array empty.
void TransferSteps(StoreArchive& archive, DynArray<Point2D>& steps)
{
    int32_t count = steps.Count();
    archive.Transfer(count);
    if (archive.IsReading()) {
        steps.RemoveAll();
        if (count < 0 || count > kMaxSteps || !archive.CountFits(count, 12)) {
            // An error already raised is kept, so the first cause is not overwritten by the damage
            // code.
            if (!archive.HasError())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            return;
        }
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            Point2D p;
            archive.TransferPoint2D(p);
            steps.InsertAt(p, -1);
        }
    } else {
        for (int32_t i = 0; i < count; ++i)
            archive.TransferPoint2D(steps.At(i));
    }
}

// The target is emptied before the source is read, so both must be different arrays.
void CopySteps(DynArray<Point2D>& to, const DynArray<Point2D>& from)
{
    to.RemoveAll();
    for (int32_t i = 0; i < from.Count(); ++i)
        to.InsertAt(const_cast<DynArray<Point2D>&>(from).At(i), -1);
}

} // namespace

// ---- CNotchInfo -----------------------------------------------------------------------

CNotchInfo::CNotchInfo(const char16_t* entryName, int32_t kindValue, int32_t seamNumber,
                       double angle0, double angle1)
    : kind(kindValue), seam(seamNumber), angleSide0(angle0), angleSide1(angle1)
{
    if (entryName)
        name = entryName;
}

CNotchInfo::~CNotchInfo()
{
}

Storable* CNotchInfo::Create()
{
    return new (std::nothrow) CNotchInfo();
}

// One sequence of calls serves both reading and writing, so the order of fields and sections is
// the stored format. Moving a line would make existing archives unreadable.
void CNotchInfo::Serialise(StoreArchive& archive)
{
    archive.Transfer(kind);
    archive.TransferObject(&locker);
    archive.NextSection();
    TransferSteps(archive, stepsSide0);
    TransferSteps(archive, stepsSide1);
    archive.NextSection();
    archive.TransferText(name);
    archive.TransferText(source);
    archive.NextSection();
    archive.Transfer(seam);
    archive.TransferDouble(angleSide0);
    archive.TransferDouble(angleSide1);
    archive.Transfer(optionSide0);
    archive.Transfer(optionSide1);
    archive.Transfer(useSeam);
    // Uses are not stored; an entry just read starts unused until MarkUsed counts it again.
    if (archive.IsReading())
        useCount = 0;
    archive.EndObject();
}

DbEntry* CNotchInfo::Clone() const
{
    CNotchInfo* copy = new (std::nothrow) CNotchInfo();
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

void CNotchInfo::CopyFrom(const CNotchInfo& other)
{
    // Without this test a self-copy would lose its steps, because CopySteps clears the target
    // first.
    if (&other == this)
        return;
    CopyBase(&other);
    kind = other.kind;
    seam = other.seam;
    useSeam = other.useSeam;
    angleSide0 = other.angleSide0;
    angleSide1 = other.angleSide1;
    CopySteps(stepsSide0, other.stepsSide0);
    CopySteps(stepsSide1, other.stepsSide1);
    optionSide0 = other.optionSide0;
    optionSide1 = other.optionSide1;
}

bool CNotchInfo::RegisterReferences(DatabaseConverter* converter)
{
    if (converter)
        converter->ConvertSeam(seam);
    return true;
}

// A null or differently typed entry is never the same. Kind, name and both angles are compared for
// every kind, the steps only for Profile. The last parameter has no influence.
bool CNotchInfo::SameDetails(VokDatabase* database, const DbEntry* other, int32_t) const
{
    const CNotchInfo* notch = dynamic_cast<const CNotchInfo*>(other);
    if (!notch || kind != notch->kind || !SameText(name, notch->name))
        return false;
    VokDatabase* db = database ? database : VokDatabase::Get();
    const double t = db->setup.GetAngleTolerance();
    if (std::fabs(angleSide0 - notch->angleSide0) > t ||
        std::fabs(angleSide1 - notch->angleSide1) > t)
        return false;
    if (kind != NotchKind::Profile)
        return true;
    for (int32_t side = 0; side < 2; ++side) {
        const DynArray<Point2D>& mine = Steps(side);
        const DynArray<Point2D>& theirs = notch->Steps(side);
        if (mine.Count() != theirs.Count())
            return false;
        for (int32_t i = 0; i < mine.Count(); ++i) {
            Point2D p = const_cast<DynArray<Point2D>&>(mine).At(i);
            // The tolerance is set on a local copy, so the stored point keeps its own.
            p.SetTolerance(0.01);
            if (!p.Equals(const_cast<DynArray<Point2D>&>(theirs).At(i)))
                return false;
        }
    }
    return true;
}

void CNotchInfo::MarkUsed(VokDatabase* database, bool mark)
{
    // Taken before the base class handles the call, so the test sees the use count as it was
    // before this use.
    const bool first = !mark || useCount == 0;
    DbEntry::MarkUsed(database, mark);
    if (!first || !database || seam == 0)
        return;
    // Asked for with null allowed, so a seam number without an entry marks nothing.
    if (SeamInfo* entry = database->seams.GetSeam(seam, true))
        entry->MarkUsed(database, true);
}

// ---- profile geometry ----------------------------------------------------------------

double& CNotchInfo::AngleOf(int32_t side)
{
    if (side == 0)
        return angleSide0;
    if (side == 1)
        return angleSide1;
    // Clears whatever an earlier caller may have written through the shared reference.
    g_zeroAngle = 0;
    return g_zeroAngle;
}

int32_t CNotchInfo::StepCount(int32_t side) const
{
    // The side is checked here because Steps treats every value other than 0 as side 1.
    return side == 0 || side == 1 ? Steps(side).Count() : 0;
}

const Point2D& CNotchInfo::StepAt(int32_t index, int32_t side) const
{
    if ((side != 0 && side != 1) || index < 0 || index >= Steps(side).Count())
        return g_zeroPoint;
    return const_cast<DynArray<Point2D>&>(Steps(side)).At(index);
}

void CNotchInfo::FirstLeg(Polar2D& leg, const SeamInfo* seamEntry, int32_t side)
{
    leg = Polar2D();
    if (!seamEntry)
        return;
    FirstLegOfLength(leg, seamEntry->GetAllowance(side), side);
}

// The leg must reach the given depth measured at right angles to the edge, so its length is depth
// / sin(angle). Depth 10 gives length 10 at 90 degrees and 20 at 30 degrees.
void CNotchInfo::FirstLegOfLength(Polar2D& leg, double depth, int32_t side)
{
    leg = Polar2D();
    if (depth < 0)
        return;
    double angle = AngleOf(side);
    // Limiting a local copy to 1..179 keeps the sine above zero, so the division stays finite; the
    // stored angle is unchanged. An angle of 0 is treated as 1, which makes the leg about 57 times
    // the depth.
    if (angle < 1)
        angle = 1;
    if (angle > 179)
        angle = 179;
    leg = Polar2D(angle, depth / SinDeg(angle));
}

// The options act crosswise: optionSide0 answers for side 1 and optionSide1 for side 0.
bool CNotchInfo::IsCutFacing(int32_t side) const
{
    return kind == NotchKind::BothSides || (kind == NotchKind::SideOne && side == 0) ||
           (side == 1 && optionSide0 != 0) || (side == 0 && optionSide1 != 0);
}

// Differs from IsCutFacing in looking at the steps really present on the opposite side, for every
// kind but None, instead of at the fixed kinds. The options count for None too.
bool CNotchInfo::HasCutFacing(int32_t side) const
{
    if (kind != NotchKind::None && StepCount(1 - side) > 0)
        return true;
    return (side == 1 && optionSide0 != 0) || (side == 0 && optionSide1 != 0);
}

// Only kind None can ask for a marker. It does so when the facing steps end at X 0 or less, and no
// option blocks it; an option blocks only with a positive connector value. Facing steps (5,0) and
// (-5,3) end at X 0 and allow the marker, (5,0) alone does not.
int32_t CNotchInfo::WantsMarker(double connectorValue, int32_t side) const
{
    if (kind != NotchKind::None)
        return 0;
    const int32_t facing = 1 - side;
    Point2D end;
    if (StepCount(facing) > 0)
        const_cast<CNotchInfo*>(this)->ProfileEnd(end, nullptr, facing);
    const bool positive = connectorValue > 0;
    const bool blocked = (side == 1 && optionSide0 != 0 && positive) ||
                         (side == 0 && optionSide1 != 0 && positive);
    return end.X() <= 0 && !blocked ? 1 : 0;
}

// Steps are offsets from the previous point, not positions: without a seam, (5,0) followed by
// (0,3) ends at (5,3). With a seam the sum starts at the end of the first leg.
void CNotchInfo::ProfileEnd(Point2D& end, const SeamInfo* seamEntry, int32_t side)
{
    Point2D at;
    if (seamEntry) {
        Polar2D leg;
        FirstLeg(leg, seamEntry, side);
        at = leg.ToPoint();
    }
    for (int32_t i = 0; i < StepCount(side); ++i)
        at = at + StepAt(i, side);
    end.Set(at.X(), at.Y());
}

void CNotchInfo::ProfileBox(Box2D& box, const SeamInfo* seamEntry, int32_t side)
{
    // Starting all four limits at 0 puts the corner in the box. Every point on the way counts, not
    // just the end: steps (5,0) and (-8,3) give X from -3 to 5 and Y from 0 to 3.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    Point2D at;
    auto grow = [&](const Point2D& p) {
        minX = p.X() < minX ? p.X() : minX;
        minY = p.Y() < minY ? p.Y() : minY;
        maxX = p.X() > maxX ? p.X() : maxX;
        maxY = p.Y() > maxY ? p.Y() : maxY;
    };
    if (seamEntry) {
        Polar2D leg;
        FirstLeg(leg, seamEntry, side);
        at = leg.ToPoint();
        grow(at);
    }
    for (int32_t i = 0; i < StepCount(side); ++i) {
        at = at + StepAt(i, side);
        grow(at);
    }
    box.SetMin(minX, minY);
    box.SetMax(maxX, maxY);
}

// ---- NotchDatabase --------------------------------------------------------------------

NotchDatabase::NotchDatabase()
    : DbHolderSection(ClassIdValue, 3, VokDatabase::SectionNotches, 1163, u"Notches.VOK")
{
}

NotchDatabase::~NotchDatabase()
{
    DeleteFixedNotches();
}

Storable* NotchDatabase::Create()
{
    return new (std::nothrow) NotchDatabase();
}

// Each slot is stored as a flag, 1 for a gap and 0 for an entry that follows. Slots A, empty, C
// are written as 3, 0, A, 1, 0, C.
void NotchDatabase::Serialise(StoreArchive& archive)
{
    if (archive.IsReading()) {
        DeleteAllEntries();
        int32_t count = 0;
        archive.Transfer(count);
        if (count < 0 || count > MaxSlots || !archive.CountFits(count, 4)) {
            if (!archive.HasError())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            // The early exit has to close the object as well, just as the normal end does.
            archive.EndObject();
            return;
        }
        entries.SetSize(count);
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            // Preset to a gap, so a flag that could not be read does not start reading an object.
            int32_t absent = 1;
            archive.Transfer(absent);
            if (absent != 0)
                continue;
            Storable* made = archive.ReadNewObjectSkipping();
            DbEntry* entry = dynamic_cast<DbEntry*>(made);
            if (!entry || archive.HasError()) {
                // An object that is no DbEntry is dropped and its slot stays empty, so later
                // entries keep their numbers.
                delete made;
                continue;
            }
            entries.At(i) = entry;
        }
    } else {
        int32_t count = entries.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i) {
            DbEntry* entry = entries.At(i);
            int32_t absent = entry ? 0 : 1;
            archive.Transfer(absent);
            if (entry)
                archive.WriteObject(entry);
        }
    }
    archive.EndObject();
}

VokText NotchDatabase::FileName() const
{
    if (VokDatabase::Get()->IsArchived())
        return VokText();
    return DbHolderSection::FileName();
}

CNotchInfo* NotchDatabase::GetNotch(int32_t number, bool allowNull)
{
    switch (number) {
    case 0:
        // A fixed entry that has not been built falls through to the ordinary lookup.
        if (fixedNone)
            return fixedNone;
        break;
    case FixedBothSides:
        if (fixedBothSides)
            return fixedBothSides;
        break;
    case FixedSideOne:
        if (fixedSideOne)
            return fixedSideOne;
        break;
    case FixedOversize:
        if (fixedOversize)
            return fixedOversize;
        break;
    default:
        break;
    }
    // A record of another class in a notch place counts as missing.
    DbEntry* raw = GetEntry(number, true);
    if (CNotchInfo* notch = dynamic_cast<CNotchInfo*>(raw))
        return notch;
    if (allowNull)
        return nullptr;
    // The same number would return the record of the wrong class again, and the static_cast would
    // misread it. In that case a number after the counted entries is asked for instead.
    return static_cast<CNotchInfo*>(GetEntry(raw ? CountEntries(true) + 1 : number, false));
}

int32_t NotchDatabase::IndexOf(const CNotchInfo* entry) const
{
    // Null is answered first, as it would otherwise match a fixed pointer not yet built and give
    // its reserved number.
    if (!entry || entry == fixedNone)
        return 0;
    if (entry == fixedBothSides)
        return FixedBothSides;
    if (entry == fixedSideOne)
        return FixedSideOne;
    if (entry == fixedOversize)
        return FixedOversize;
    return NumberOf(entry);
}

void NotchDatabase::DeleteFixedNotches()
{
    delete fixedNone;
    delete fixedBothSides;
    delete fixedSideOne;
    delete fixedOversize;
    // Cleared so that a second call deletes nothing twice and GetNotch sees them as missing.
    fixedNone = fixedBothSides = fixedSideOne = fixedOversize = nullptr;
}

// Pointers to fixed entries obtained before this call are invalid afterwards.
void NotchDatabase::MakeFixedNotches()
{
    DeleteFixedNotches();
    fixedNone = new (std::nothrow) CNotchInfo(UiText(38), NotchKind::None);
    fixedBothSides = new (std::nothrow) CNotchInfo(UiText(1175), NotchKind::BothSides);
    fixedSideOne = new (std::nothrow) CNotchInfo(UiText(1484), NotchKind::SideOne);
    fixedOversize = new (std::nothrow) CNotchInfo(UiText(3605), NotchKind::OversizeDefault);
}

bool NotchDatabase::DeleteNotch(VokDatabase* database, int32_t number)
{
    if (!GetEntry(number, true))
        return false;
    if (database) {
        // Use counts are brought up to date before IsInUse is asked. Without a database this check
        // is skipped and the entry is removed at once.
        SeamDatabase::CountShopReferences(database);
        DbEntry* live = database->notches.GetEntry(number, true);
        if (live && live->IsInUse())
            return false;
    }
    return RemoveEntry(number);
}
