/*
 * Keeps a splitter entry: reads and writes it, copies and compares it, counts what it uses, and
 * works out splitter positions and fixing numbers. The entry owns its breakpoint table, so
 * destruction, reading and assigning delete the old table, and a copy gets a table of its own.
 * SplitterPositions picks one row of that table by size and turns its results into positions. The
 * fixing ancillary and labour rates are held as numbers and looked up in the databases when
 * needed, so no pointer to them has to be kept up to date.
 */
#include "database/SplitterInfo.h"

#include <cmath>
#include <new>

#include "database/DatabaseConverter.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/SplitterDatabase.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/LabourRateInfo.h"
#include "persist/StoreArchive.h"

namespace {

// Marks values A and B that the stream did not carry.
constexpr double kNotRead = -1;
// More splitters than a row can list.
constexpr int32_t kMostSplitters = 100000;

bool WithinTolerance(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

} // namespace

SplitterInfo::SplitterInfo()
    : breakpoints(nullptr), positionMode(1), colour(2), width1(0), width2(0), splitterOffset(0),
      holePitch(100), holeSize(NoHole), minAngle(45), developSplitter(0), minRatio(0),
      endDistance(0), optionA(0), optionB(0), optionC(0), valueA(0), valueB(0), valueC(0),
      valueD(0), fixingAncillary(0), fixingSpacing(100), fabTimeEach(0), fabTimePerLength(0),
      fabLabourRate(0), installLabourRate(0)
{
}

SplitterInfo::~SplitterInfo()
{
    delete breakpoints;
}

Storable* SplitterInfo::Create()
{
    return new (std::nothrow) SplitterInfo();
}

void SplitterInfo::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    if (reading) {
        // The marker is set before the transfers, so it is still there afterwards if the stream
        // has no values A and B.
        valueA = kNotRead;
        valueB = kNotRead;
        useCount = 0;
    }
    // Reading and writing share these calls, so their order is the stored layout; moving or
    // inserting one would misread entries already stored.
    archive.TransferText(name);
    archive.TransferDouble(width1);
    archive.TransferDouble(width2);
    archive.TransferDouble(splitterOffset);
    archive.TransferDouble(holePitch);
    archive.TransferDouble(holeSize);
    // A stored diameter of 0 means no hole and is turned into the hole coding used in memory.
    if (reading && holeSize == 0)
        holeSize = NoHole;
    archive.Transfer(developSplitter);
    archive.TransferDouble(minAngle);
    archive.TransferDouble(minRatio);
    archive.TransferDouble(fabTimeEach);
    archive.TransferDouble(fabTimePerLength);
    archive.Transfer(fixingAncillary);
    archive.TransferDouble(fixingSpacing);
    archive.Transfer(fabLabourRate);
    archive.TransferDouble(endDistance);
    archive.Transfer(optionA);
    archive.Transfer(optionB);
    archive.Transfer(installLabourRate);
    archive.TransferObject(&locker);
    archive.Transfer(optionC);
    archive.NextSection();

    if (reading) {
        delete breakpoints;
        breakpoints = nullptr;
        int32_t present = 0;
        if (archive.Transfer(present) && present == 1 && !archive.HasError()) {
            Storable* made = archive.ReadNewObject();
            // The cast gives null for an object of another class. Otherwise made and breakpoints
            // point to the same object, so on failure it is deleted once, through made, and
            // breakpoints is cleared.
            breakpoints = dynamic_cast<SpecInfo*>(made);
            if (!breakpoints || archive.HasError()) {
                delete made;
                breakpoints = nullptr;
            }
        }
    } else {
        int32_t present = breakpoints ? 1 : 0;
        archive.Transfer(present);
        if (breakpoints)
            archive.WriteObject(breakpoints);
    }
    archive.Transfer(positionMode);
    archive.TransferText(source);
    archive.Transfer(colour);
    archive.TransferText(extraText);
    archive.TransferDouble(valueA);
    archive.TransferDouble(valueB);
    archive.TransferDouble(valueC);
    archive.Transfer(valueD);
    archive.TransferText(group);
    if (reading) {
        const SplitterDatabase& inUse = VokDatabase::Get()->splitters;
        // A stored -1 cannot be told from a missing value and takes the default too.
        if (valueA == kNotRead)
            valueA = inUse.defaultValueA;
        if (valueB == kNotRead)
            valueB = inUse.defaultValueB;
    }
    archive.EndObject();
    // Covers an absent table as well as one that failed to read; breakpoints stays null only when
    // memory runs out.
    if (reading && !breakpoints)
        breakpoints = new (std::nothrow) SpecInfo(SpecInfo::KindSplitter);
}

void SplitterInfo::Assign(const SplitterInfo& other)
{
    // Without this test, assigning an entry to itself would delete the table before it is cloned.
    if (&other == this)
        return;
    CopyBase(&other);
    extraText = other.extraText;
    delete breakpoints;
    breakpoints = other.breakpoints ? SpecInfo::Clone(*other.breakpoints) : nullptr;
    positionMode = other.positionMode;
    colour = other.colour;
    width1 = other.width1;
    width2 = other.width2;
    splitterOffset = other.splitterOffset;
    holePitch = other.holePitch;
    holeSize = other.holeSize;
    minAngle = other.minAngle;
    developSplitter = other.developSplitter;
    minRatio = other.minRatio;
    endDistance = other.endDistance;
    optionA = other.optionA;
    optionB = other.optionB;
    optionC = other.optionC;
    valueA = other.valueA;
    valueB = other.valueB;
    valueC = other.valueC;
    valueD = other.valueD;
    fixingAncillary = other.fixingAncillary;
    fixingSpacing = other.fixingSpacing;
    fabTimeEach = other.fabTimeEach;
    fabTimePerLength = other.fabTimePerLength;
    fabLabourRate = other.fabLabourRate;
    installLabourRate = other.installLabourRate;
}

DbEntry* SplitterInfo::Clone() const
{
    SplitterInfo* copy = new (std::nothrow) SplitterInfo();
    if (copy)
        copy->Assign(*this);
    return copy;
}

bool SplitterInfo::RegisterReferences(DatabaseConverter* converter)
{
    if (converter)
        converter->ConvertEntry(VokDatabase::SectionAncillaries, fixingAncillary);
    return true;
}

bool SplitterInfo::SameDetails(VokDatabase* database, const DbEntry* other, int32_t) const
{
    const SplitterInfo* that = dynamic_cast<const SplitterInfo*>(other);
    if (!that)
        return false;
    if (!SameText(name, that->name) || developSplitter != that->developSplitter ||
        locker.GetOwner() != that->locker.GetOwner())
        return false;
    const SetupInfo& setup = (database ? database : VokDatabase::Get())->setup;
    const double t = setup.GetTolerance();
    const double angle = setup.GetAngleTolerance();
    if (!WithinTolerance(width1, that->width1, t) || !WithinTolerance(width2, that->width2, t) ||
        !WithinTolerance(splitterOffset, that->splitterOffset, t) || !WithinTolerance(holePitch, that->holePitch, t) ||
        !WithinTolerance(holeSize, that->holeSize, t) || !WithinTolerance(minRatio, that->minRatio, t) ||
        !WithinTolerance(valueA, that->valueA, t) || !WithinTolerance(valueC, that->valueC, t) ||
        !WithinTolerance(minAngle, that->minAngle, angle) || !WithinTolerance(valueB, that->valueB, angle))
        return false;
    if (optionC != that->optionC || optionA != that->optionA || optionB != that->optionB ||
        valueD != that->valueD)
        return false;
    // Once both tables are known to be present or both absent, the last line can test just one of
    // them before comparing.
    if ((breakpoints != nullptr) != (that->breakpoints != nullptr) ||
        positionMode != that->positionMode)
        return false;
    return !breakpoints || breakpoints->Equals(that->breakpoints);
}

void SplitterInfo::MarkUsed(VokDatabase* database, bool mark)
{
    DbEntry::MarkUsed(database, mark);
    // An entry without an owner stops after the base call, leaving its ancillary and rates
    // uncounted.
    if (!database || !locker.HasOwner())
        return;
    if (database->ancillaries)
        if (AncillaryPart* part = database->ancillaries->GetAncillary(fixingAncillary))
            part->CountUses(database, true);
    if (database->estimating) {
        if (LabourRateInfo* rate = database->estimating->FabricationEntry(fabLabourRate))
            rate->MarkUsed(true);
        if (LabourRateInfo* rate = database->estimating->InstallationEntry(installLabourRate))
            rate->MarkUsed(true);
    }
}

int32_t SplitterInfo::SplitterPositions(double size, DynArray<double>& positions) const
{
    if (!breakpoints)
        return 0;
    const SpecCauseEffect* row = breakpoints->RuleAt(breakpoints->FindNearestRule(FieldSizeLimit, size));
    if (!row)
        return 0;
    const SpecEffect* count = row->GetResult(FieldCount);
    const double wanted = count ? count->GetNumber() : 0;
    // Positions the row does not list count as 0 and are skipped, so the
    // walk ends after the last one it lists.
    int32_t listed = 0;
    for (int32_t k = 0; k < row->results.Count(); ++k) {
        const SpecEffect* effect = row->results.Items()[k];
        // Position results are numbered from 4010, so fields 4010, 4011 and 4013 give indexes 0, 1
        // and 3 and listed becomes 4. The count field 4000 gives -10 and is ignored.
        const int32_t index = effect ? effect->field - FieldFirstPosition : -1;
        if (index >= 0 && index < kMostSplitters && index + 1 > listed)
            listed = index + 1;
    }
    // The smaller of the two numbers, with a fraction cut off: a count of 2.7 with 3 listed gives
    // 2. Comparing first keeps the conversion within int32_t.
    const int32_t n = wanted >= listed ? listed : wanted > 0 ? int32_t(wanted) : 0;
    int32_t added = 0;
    for (int32_t i = 0; i < n; ++i) {
        const SpecEffect* at = row->GetResult(FieldFirstPosition + i);
        double p = at ? at->GetNumber() : 0;
        // 25 percent of a size of 800 puts the splitter at 200.
        if (positionMode == 1)
            p = p * size / 100;
        // Positions at or beyond either end are left out, so the number added can be less than n.
        // The rest keep the row's order and follow whatever the array already holds.
        if (p > 0 && size > p) {
            positions.InsertAt(p, -1);
            ++added;
        }
    }
    return added;
}

AncillaryPart* SplitterInfo::GetFixingAncillary() const
{
    AncillaryDatabase* parts = VokDatabase::Get()->ancillaries;
    return parts ? parts->GetAncillary(fixingAncillary) : nullptr;
}

void SplitterInfo::AddPriceLinks(PriceLinkList& links) const
{
    if (AncillaryPart* part = GetFixingAncillary())
        part->AddPriceLinks(links);
}

int32_t SplitterInfo::FixingsFor(double length) const
{
    if (fixingSpacing == 0)
        return 3;
    // With a spacing of 100, a length of 450 gives 4 fixings and 250 gives 2, raised to 3.
    const double n = std::floor(length / fixingSpacing);
    // Written as a negation so that a quotient that is not a number also ends at 3.
    if (!(n > 3))
        return 3;
    // Larger quotients would not fit int32_t, so they stop at its largest value.
    return n < 2147483647.0 ? int32_t(n) : 2147483647;
}
