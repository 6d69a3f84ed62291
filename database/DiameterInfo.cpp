/*
 * Answers how many segments a circle of a given diameter gets and which actual size belongs to a
 * nominal one, and loads and saves the data behind both. Two optional rule tables serve the
 * lookups; size collections replace the round table where their switches are on. The segment
 * lookup bounds its result itself, while NormaliseNsc and Sort bring the tables into order.
 * Loading reads into a scratch object first and may fall back on the fixed-record legacy file, and
 * a damaged section file blocks later saving.
 */
#include "database/DiameterInfo.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "app/ProgramPaths.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/ConnectorInfo.h"
#include "database/DatabaseIds.h"
#include "database/SectionFile.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

constexpr int32_t kFileVersion = 1;
constexpr int32_t kLegacyRecords = 60;
constexpr int32_t kLegacyFields = 7;
// 60 records of 7 four-byte floats make 1680 bytes.
constexpr uint32_t kLegacyBytes = kLegacyRecords * kLegacyFields * 4;
constexpr int32_t kEndForms = 3;

double LengthTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

bool AdjustmentOn()
{
    return VokDatabase::Get()->takeOff.treeSwitch3776 != 0;
}

// A count as a whole number of segments: bounded, so that a wild value read
// from a file cannot overflow or starve the callers that divide by it.
int32_t BoundedNsc(double n)
{
    // The negated test also catches NaN, which must not reach the integer cast. 0.5 gives 24, 5000
    // gives 3600 and 47.9 is cut to 47.
    if (!(n >= 1))
        return DiameterInfo::NscStep;
    if (n > DiameterInfo::MaxNsc)
        return DiameterInfo::MaxNsc;
    return int32_t(n);
}

// The nearest multiple of the step, halves upward.
int32_t RoundToStep(int32_t n)
{
    const int32_t step = DiameterInfo::NscStep;
    // 36 becomes (36 + 12) / 24 * 24 = 48 and 35 becomes 24, but 11 would become 0, so
    // NormaliseNsc first replaces counts below 24.
    return n % step == 0 ? n : (n + step / 2) / step * step;
}

SpecCauseEffect* RuleAt(const SpecInfo* table, int32_t i)
{
    return table && i >= 0 && i < table->rules.Count() ? table->rules.Items()[i] : nullptr;
}

// The rule whose diameter condition accepts the diameter with the least
// slack (the first on ties), or null.
SpecCauseEffect* NearestRule(const SpecInfo* table, double diameter)
{
    return table ? RuleAt(table, table->FindNearestRule(DiameterInfo::FieldDiameter, diameter))
                 : nullptr;
}

// Ascending by diameter; rules of equal diameter keep their order.
void SortByDiameter(SpecInfo* table)
{
    // Null places go first because the comparison dereferences both rules; running backward keeps
    // the remaining indexes valid after a removal.
    for (int32_t i = table->rules.Count() - 1; i >= 0; --i)
        if (!table->rules.At(i))
            table->rules.RemoveAt(i, true);
    SpecCauseEffect** items = table->rules.Items();
    if (!items)
        return;
    std::stable_sort(items, items + table->rules.Count(),
                     [](const SpecCauseEffect* a, const SpecCauseEffect* b) {
                         return a->ValueOf(DiameterInfo::FieldDiameter) <
                                b->ValueOf(DiameterInfo::FieldDiameter);
                     });
}

// Reads or writes an optional owned table.
void TransferTable(StoreArchive& archive, SpecInfo*& table)
{
    int32_t present = 0;
    if (archive.IsWriting()) {
        present = table ? 1 : 0;
        archive.Transfer(present);
        if (table)
            archive.WriteObject(table);
        return;
    }
    // The old table goes before the flag is read, so a stored flag of 0 leaves the pointer null.
    delete table;
    table = nullptr;
    archive.Transfer(present);
    if (present != 1)
        return;
    Storable* made = archive.ReadNewObject();
    table = dynamic_cast<SpecInfo*>(made);
    if (!table)
        delete made;
}

float LegacyFloat(const uint8_t* record, int32_t field)
{
    float value;
    std::memcpy(&value, record + field * 4, 4);
    return value;
}

} // namespace

DiameterInfo::DiameterInfo()
    : nscTable(nullptr), roundTable(nullptr), defaultNsc(DefaultNscValue), useOvalSets(0),
      useRoundSets(0), ovalSizes(ConnectorInfo::ShapeOval), roundSizes(ConnectorInfo::ShapeRound),
      loadFailed(0)
{
}

DiameterInfo::~DiameterInfo()
{
    delete nscTable;
    delete roundTable;
}

Storable* DiameterInfo::Create()
{
    return new (std::nothrow) DiameterInfo();
}

void DiameterInfo::Serialise(StoreArchive& archive)
{
    TransferTable(archive, nscTable);
    archive.Transfer(defaultNsc);
    // A stored -5 becomes 0 and 9999 becomes 3600; a 0 may stay because GetNscForDiameter turns it
    // into 24.
    if (archive.IsReading() && (defaultNsc < 0 || defaultNsc > MaxNsc))
        defaultNsc = defaultNsc < 0 ? 0 : MaxNsc;
    archive.NextSection();
    TransferTable(archive, roundTable);
    archive.NextSection();
    archive.TransferObject(&ovalSizes);
    archive.TransferObject(&roundSizes);
    archive.Transfer(useOvalSets);
    archive.Transfer(useRoundSets);
    archive.EndObject();
}

void DiameterInfo::CopyFrom(const DiameterInfo* source)
{
    if (!source || source == this)
        return;
    CopyNscFrom(source);
    CopySizesFrom(source);
}

void DiameterInfo::CopyNscFrom(const DiameterInfo* source)
{
    if (!source || source == this)
        return;
    // With the source equal to this object, the table would be deleted before it is cloned, hence
    // the check above.
    delete nscTable;
    nscTable = source->nscTable ? SpecInfo::Clone(*source->nscTable) : nullptr;
    defaultNsc = source->defaultNsc;
}

void DiameterInfo::CopySizesFrom(const DiameterInfo* source)
{
    if (!source || source == this)
        return;
    delete roundTable;
    roundTable = source->roundTable ? SpecInfo::Clone(*source->roundTable) : nullptr;
    useOvalSets = source->useOvalSets;
    useRoundSets = source->useRoundSets;
    ovalSizes.CopyFrom(source->ovalSizes);
    roundSizes.CopyFrom(source->roundSizes);
}

void DiameterInfo::NormaliseNsc()
{
    if (!nscTable)
        nscTable = new SpecInfo(SpecInfo::KindDiameter);
    // Sorting also removes null rules, which the loop below relies on when it uses At(i)
    // unchecked.
    SortByDiameter(nscTable);
    // The default is settled before the rules because a rule below 24 takes it over. With a
    // default of 50, rounded to 48, a rule of 10 ends as 48 and one of 60 as 72.
    if (defaultNsc < NscStep)
        defaultNsc = NscStep;
    defaultNsc = RoundToStep(BoundedNsc(defaultNsc));
    for (int32_t i = 0; i < nscTable->rules.Count(); ++i) {
        double& nsc = nscTable->rules.At(i)->ValueOf(FieldNsc);
        if (nsc < NscStep)
            nsc = defaultNsc;
        nsc = RoundToStep(BoundedNsc(nsc));
    }
}

void DiameterInfo::Sort()
{
    if (!roundTable)
        roundTable = new SpecInfo(SpecInfo::KindDiameter2);
    SortByDiameter(roundTable);
    ovalSizes.Sort();
    roundSizes.Sort();
}

bool DiameterInfo::ReadLegacyFile()
{
    VokText path;
    GetProgramPath(path, kDatabaseFolder, LegacyFileName);
    HANDLE h = CreateFileW(reinterpret_cast<const WCHAR*>(path.CStr()), GENERIC_READ,
                           FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    uint8_t block[kLegacyBytes];
    uint32_t size = 0;
    DWORD got = 0;
    // ReadFile may deliver less than asked, so reading goes on until the block is full, a read
    // fails or 0 bytes mark the end of the file.
    while (size < kLegacyBytes &&
           ReadFile(h, block + size, kLegacyBytes - size, &got, nullptr) && got > 0)
        size += got;
    CloseHandle(h);
    // The table is changed only after this check, so a short file leaves it as it was.
    if (size < kLegacyBytes)
        return false;

    if (roundTable)
        roundTable->DeleteRules();
    else
        roundTable = new SpecInfo(SpecInfo::KindDiameter2);
    for (int32_t r = 0; r < kLegacyRecords; ++r) {
        const uint8_t* record = block + r * kLegacyFields * 4;
        const double nominal = LegacyFloat(record, 0);
        if (nominal == 0)
            continue;
        SpecCauseEffect* rule = roundTable->AddRule(-1);
        if (!rule)
            continue;
        rule->ValueOf(FieldDiameter) = nominal;
        for (int32_t f = 0; f < kEndForms; ++f) {
            // Field 0 is the nominal diameter, 1 to 3 the outside and 4 to 6 the inside values:
            // end form 2 takes fields 3 and 6.
            rule->ValueOf(FieldOutside + f) = LegacyFloat(record, 1 + f);
            rule->ValueOf(FieldInside + f) = LegacyFloat(record, 4 + f);
        }
    }
    Sort();
    return true;
}

// ---- lookups ----------------------------------------------------------------------

int32_t DiameterInfo::GetNscForDiameter(double diameter) const
{
    const SpecCauseEffect* rule = NearestRule(nscTable, diameter);
    if (!rule)
        return BoundedNsc(defaultNsc);
    // The result lies between 1 and 3600 even for a table that was never normalised; rounding to
    // multiples of 24 is left to NormaliseNsc.
    return BoundedNsc(rule->ValueOf(FieldNsc));
}

double DiameterInfo::GetRoundTableValue(double diameter, int32_t endForm, bool inside) const
{
    if (endForm < 0 || endForm >= kEndForms)
        return diameter;
    const SpecCauseEffect* rule = NearestRule(roundTable, diameter);
    if (!rule)
        return diameter;
    return rule->ValueOf((inside ? FieldInside : FieldOutside) + endForm);
}

double DiameterInfo::GetNominalDiameter(double diameter, bool always) const
{
    if (!roundTable || (!always && !AdjustmentOn()))
        return diameter;
    const double t = LengthTolerance();
    static const int32_t kFields[] = {FieldOutside, FieldOutside + 1, FieldOutside + 2,
                                      FieldInside, FieldInside + 1, FieldInside + 2};
    for (int32_t i = 0; i < roundTable->rules.Count(); ++i) {
        const SpecCauseEffect* rule = roundTable->rules.Items()[i];
        if (!rule)
            continue;
        // The first match in table order wins, which after Sort is the smallest nominal diameter.
        // The limit is exclusive: with a tolerance of 0.5, 100.25 matches an actual 100 but 100.5
        // does not.
        for (int32_t field : kFields)
            if (std::fabs(rule->ValueOf(field) - diameter) < t)
                return rule->ValueOf(FieldDiameter);
    }
    return diameter;
}

Size2D DiameterInfo::GetActualSize(const Size2D& nominal, int32_t endForm, int32_t side,
                                   const ConnectorInfo* connector, bool oval) const
{
    if (!AdjustmentOn())
        return nominal;
    Size2D result = nominal;
    if (oval) {
        // The sets may change both dimensions and ignore the side; the table adjusts only the
        // height of an oval, and nothing for SideNone. A round size has only its width adjusted,
        // by either way.
        if (useOvalSets)
            result = ovalSizes.LookupSize(endForm, connector, nominal);
        else if (side != SideNone)
            result.Height() = GetRoundTableValue(nominal.Height(), endForm, side == SideInside);
    } else {
        if (useRoundSets)
            result.Width() =
                roundSizes.LookupSize(endForm, connector, Size2D(nominal.Width(), 0)).Width();
        else if (side != SideNone)
            result.Width() = GetRoundTableValue(nominal.Width(), endForm, side == SideInside);
    }
    // Each dimension that a lookup leaves unset falls back to its nominal value on its own.
    if (OvalDiameters::IsUnset(result.Width()))
        result.Width() = nominal.Width();
    if (OvalDiameters::IsUnset(result.Height()))
        result.Height() = nominal.Height();
    return result;
}

int32_t DiameterInfo::SegmentCount(double diameter)
{
    return VokDatabase::Get()->diameters.GetNscForDiameter(diameter);
}

// ---- the section file ---------------------------------------------------------------

bool SaveDiameterFile(DiameterInfo* info)
{
    // A file that could not be read is kept for the user to mend.
    if (!info || !SectionFile::MayWrite(info->LoadFailed()))
        return false;
    return SectionFile(DiameterInfo::FileName)
        .WriteObject(kFileVersion, info, [&](StoreArchive& a) { info->Serialise(a); });
}

bool LoadDiameterFile(DiameterInfo* info, bool reportErrors)
{
    if (!info)
        return false;
    // The file is read into a copy so that a damaged one cannot spoil info. The copy takes the
    // present sizes and switches but starts with the default segment count and no tables, so an
    // old round table cannot hide the need for the legacy file below.
    DiameterInfo copy;
    copy.CopySizesFrom(info);
    delete copy.roundTable;
    copy.roundTable = nullptr;
    const SectionFile::ReadResult read = SectionFile(DiameterInfo::FileName)
        .ReadObject(kFileVersion, nullptr, reportErrors,
                    [&](StoreArchive& a) { copy.Serialise(a); });
    // A damaged file leaves the section as it was.
    if (read != SectionFile::Damaged)
        info->CopyFrom(&copy);
    info->loadFailed = read == SectionFile::Damaged ? 1 : 0;
    const bool ok = read == SectionFile::Read;

    // After a damaged read the legacy values serve in memory, but the section file is not written
    // over.
    if ((!ok || !info->roundTable) && info->ReadLegacyFile() && !info->LoadFailed()) {
        UiMessageBox(UiText(4165), UiText(1041), MB_ICONINFORMATION | MB_OK, 0, nullptr);
        SaveDiameterFile(info);
    }
    // A legacy import does not turn the result to true: it tells only whether the section file was
    // read.
    return ok;
}
