/*
 * Gives tests what they need to run a fitting alone: registered classes, a small database and an
 * item holding one pattern. InstallPatternBench is called from the constructors and from
 * BoundPatternNumbers, so a test needs no set-up call. BenchDatabase swaps itself in as the
 * current database for its lifetime. BenchItem links item and pattern, then passes named dims,
 * options, checks and builds on to the pattern; its RoundTrip writes the pattern to a buffer,
 * reads it into a second object and compares the two.
 */
#include "testing/patternbench/PatternBench.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ByteBuffer.h"
#include "database/ConnectorDatabase.h"
#include "database/ConnectorInfo.h"
#include "database/SeamInfo.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "geometry/flat/Part.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/model/PatternClassTable.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model/PatternOption.h"
#include "persist/StoreArchive.h"
#include "testing/patternbench/PartDump.h"

// Generated from the test family folders.
void BindTestPatternFamilies(PatternClassTable& table);

void InstallPatternBench()
{
    static bool installed = false;
    if (installed)
        return;
    // The flag is set before the registrations run, so a nested call would return at once instead
    // of registering twice.
    installed = true;
    VokDatabase::RegisterStoredClasses();
    Part::RegisterStoredClass();
    Matrix3D::RegisterStoredClass();
    RegisterItemClasses();
    RegisterPatternModelClasses();
    // The test families are bound before RegisterPatternClasses, which registers the fittings that
    // have a binding by then.
    BindTestPatternFamilies(PatternClassTable::Instance());
    RegisterPatternClasses();
}

std::vector<int32_t> BoundPatternNumbers()
{
    InstallPatternBench();
    PatternClassTable& table = PatternClassTable::Instance();
    std::vector<int32_t> numbers;
    for (int32_t row = 0; row < table.AllRowCount(); ++row) {
        if (!table.BindingOf(row).make)
            continue;
        // ParseNumbers runs twice: first without a buffer, just to learn how many numbers the row
        // holds, then into a vector of that size. Rows that do not parse or hold no number are
        // passed over.
        int32_t n = 0;
        if (!PatternClassTable::ParseNumbers(table.Row(row).numbers, nullptr, 0, n) || n < 1)
            continue;
        std::vector<int32_t> own(static_cast<size_t>(n));
        PatternClassTable::ParseNumbers(table.Row(row).numbers, own.data(), n, n);
        numbers.insert(numbers.end(), own.begin(), own.begin() + n);
    }
    // Sorted but not made unique: a number listed in two bound rows appears twice.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// ---- the fixture database ---------------------------------------------------

BenchDatabase::BenchDatabase(bool imperial)
    : m_previous(VokDatabase::GetCurrentOverride()), m_imperial(imperial)
{
    // By now m_previous already holds the override that was in force, taken in the initialiser
    // list before SetCurrent replaces it.
    InstallPatternBench();
    m_database.InitDefaults();
    m_database.setup.unitSystem = imperial ? SetupInfo::UnitsImperial : SetupInfo::UnitsMetric;

    MaterialDef* sheet = new MaterialDef(MaterialDef::KindSheet);
    sheet->name = u"Bench Galv";
    // Thicknesses in millimetres, paired by position with the gauge numbers below. An imperial
    // database stores them in inches, so 0.7 becomes about 0.0276, while the gauge number stays
    // 24.
    const double thicknesses[] = {0.55, 0.7, 0.9};
    const int32_t gauges[] = {26, 24, 22};
    for (int32_t i = 0; i < 3; ++i)
        sheet->AddGauge(new GaugeDef(imperial ? thicknesses[i] / 25.4 : thicknesses[i], gauges[i]));
    material = m_database.materials.AddMaterial(sheet);

    // Scales the allowances below, which are written in millimetres: 10 stays 10 in metric and
    // becomes about 0.394 in imperial.
    const double unit = imperial ? 1.0 / 25.4 : 1.0;
    RectangularConnector* rect = new RectangularConnector(u"Bench Slip");
    rect->allowance = 10 * unit;
    rectangularConnector = m_database.connectors.AddEntry(rect);
    CircularConnector* round = new CircularConnector(u"Bench Swage");
    round->allowance1 = 15 * unit;
    roundConnector = m_database.connectors.AddEntry(round);
    OvalConnector* oval = new OvalConnector(u"Bench Oval Raw");
    ovalConnector = m_database.connectors.AddEntry(oval);

    SeamInfo* plain = new SeamInfo(u"Bench Butt");
    plainSeam = m_database.seams.AddEntry(plain);
    SeamInfo* lock = new SeamInfo(u"Bench Lock");
    lock->allowance1 = 8 * unit;
    lock->allowance2 = 4 * unit;
    lockSeam = m_database.seams.AddEntry(lock);

    // The database becomes current once its fixtures are in place, so code that looks up the
    // current one does not meet it half filled.
    VokDatabase::SetCurrent(&m_database);
}

BenchDatabase::~BenchDatabase()
{
    // Puts back what was current at construction. Nested databases must therefore end in reverse
    // order, or an outer one would be replaced by a pointer to one already gone.
    VokDatabase::SetCurrent(m_previous);
}

// ---- the item ---------------------------------------------------------------

BenchItem::BenchItem(int32_t patternNumber)
    : BenchItem(static_cast<Pattern*>((InstallPatternBench(), CreatePattern(patternNumber, 1, 0))))
{
}

// The constructor taking a number also ends up here; its comma expression registers the classes
// before CreatePattern looks for one. A null pattern is accepted: the item is still made, IsMade
// turns false and the other methods report failure.
BenchItem::BenchItem(Pattern* adopted) : m_item(nullptr), m_pattern(adopted)
{
    InstallPatternBench();
    m_item = new ItemStruct();
    // Outlet dims in the surface measure: the item's dim-convention switch off.
    m_item->storedOption1 = 0;
    if (!m_pattern)
        return;
    // Item and pattern point at each other before EnsureSetUp runs, so the set-up can already
    // reach its item, including the switch cleared above.
    m_pattern->SetItem(m_item);
    m_item->pattern = m_pattern;
    m_pattern->EnsureSetUp();
}

BenchItem::~BenchItem()
{
    delete m_item;   // with its pattern
}

bool BenchItem::SetDim(const char16_t* name, double value)
{
    if (!m_pattern)
        return false;
    const int32_t i = m_pattern->FindDimByName(name);
    if (i < 0 || !m_pattern->IsDimInput(i) || m_pattern->IsDimLocked(i))
        return false;
    // Just a return of exactly 1 counts as success; other results are reported as false.
    return m_pattern->SetInputDimValue(i, value) == 1;
}

// NaN is unequal to any number, itself included, so a misspelt name fails an equality check
// instead of passing as 0.
double BenchItem::GetDim(const char16_t* name)
{
    const int32_t i = m_pattern ? m_pattern->FindDimByName(name) : -1;
    if (i < 0)
        return std::numeric_limits<double>::quiet_NaN();
    return m_pattern->GetDimValue(i);
}

bool BenchItem::SetOption(const char16_t* name, double value)
{
    const int32_t i = m_pattern ? m_pattern->FindOptionByName(name) : -1;
    if (i < 0)
        return false;
    // GetOptionValue returns a reference and the value is written straight through it. Unlike
    // SetDim there is no test here for locks or range.
    m_pattern->GetOptionValue(i) = value;
    return true;
}

double BenchItem::GetOption(const char16_t* name)
{
    const int32_t i = m_pattern ? m_pattern->FindOptionByName(name) : -1;
    if (i < 0)
        return std::numeric_limits<double>::quiet_NaN();
    return m_pattern->GetOptionValue(i);
}

bool BenchItem::Check()
{
    return m_pattern && m_pattern->CheckDimsAndReport(0, false, nullptr);
}

bool BenchItem::Develop()
{
    if (!m_pattern)
        return false;
    m_pattern->Develop();
    // Success is judged by the parts list after the run, not by a result of Develop.
    return m_pattern->parts && m_pattern->parts->Count() > 0;
}

Pattern3D* BenchItem::Build3D()
{
    if (!m_pattern)
        return nullptr;
    MakeModelArgs args;
    args.privateModel = 1;
    args.useCache = 0;
    m_pattern->MakeModel3D(args);
    // This is the pattern's own model3D member, not a copy made for the caller.
    return m_pattern->model3D;
}

namespace {

// A negative index leaves the number out, for differences that belong to no single entry.
void BenchAppendDifference(std::string& out, const char* what, int32_t index)
{
    out += what;
    if (index >= 0)
        out += " " + std::to_string(index);
    out += "\n";
}

} // namespace

// Works in three stages: write the pattern to a buffer and read it into an empty object, compare
// the stored values, and then develop both. Differences are collected rather than stopping at the
// first, so one run names each dim and option that went wrong.
std::string BenchItem::RoundTrip()
{
    if (!m_pattern)
        return "no pattern\n";
    PatternClassTable& table = PatternClassTable::Instance();
    const int32_t row = table.FindById(m_pattern->ClassId());
    StorableFactory makeEmpty = row >= 0 ? table.BindingOf(row).makeEmpty : nullptr;
    if (!makeEmpty)
        return "class not bound\n";

    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0xFFFFFFFFu, nullptr, StoreArchive::TextModeUnicode);
    if (!out.WriteObjectToBuffer(m_pattern, block))
        return "write failed\n";
    Pattern* copy = static_cast<Pattern*>(makeEmpty());
    if (!copy)
        return "no empty object\n";
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    in.ReadIntoObjectFromBuffer(copy, block);

    std::string diff;
    if (in.ErrorBits() != 0)
        BenchAppendDifference(diff, "read errors", int32_t(in.ErrorBits()));
    if (copy->ClassId() != m_pattern->ClassId() || copy->number != m_pattern->number)
        BenchAppendDifference(diff, "class or number", copy->number);
    if (copy->GetDimCount() != m_pattern->GetDimCount())
        BenchAppendDifference(diff, "dim count", copy->GetDimCount());
    // After a count mismatch just the shared indexes are compared: with 8 dims against 6, the loop
    // covers 0 to 5.
    for (int32_t i = 0; i < std::min(copy->GetDimCount(), m_pattern->GetDimCount()); ++i) {
        const PatternDim* a = m_pattern->GetDim(i);
        const PatternDim* b = copy->GetDim(i);
        // Values must match exactly, with no tolerance; a NaN on either side counts as a
        // difference.
        if (!a || !b || a->value != b->value || a->status != b->status || a->id != b->id
            || a->captionTextId != b->captionTextId || !(a->name == b->name))
            BenchAppendDifference(diff, "dim", i);
    }
    if (copy->GetOptionCount() != m_pattern->GetOptionCount())
        BenchAppendDifference(diff, "option count", copy->GetOptionCount());
    for (int32_t i = 0; i < std::min(copy->GetOptionCount(), m_pattern->GetOptionCount()); ++i) {
        const PatternOption* a = m_pattern->GetOption(i);
        const PatternOption* b = copy->GetOption(i);
        if (!a || !b || a->value != b->value || a->number != b->number)
            BenchAppendDifference(diff, "option", i);
    }
    bool sameEnds = copy->endCodes.Count() == m_pattern->endCodes.Count();
    for (int32_t i = 0; sameEnds && i < copy->endCodes.Count(); ++i)
        sameEnds = copy->endCodes.At(i) == m_pattern->endCodes.At(i);
    if (!sameEnds)
        BenchAppendDifference(diff, "end codes", -1);

    // The copy develops the same parts inside the same item.
    if (diff.empty()) {
        // Development is compared when the stored data agree, since unequal dims would merely
        // repeat the same fault as unequal parts. Both patterns develop afresh in the same item,
        // and the dumps ignore differences lost in rounding to 0.001.
        copy->SetItem(m_item);
        m_pattern->Develop();
        copy->Develop();
        const std::string mine = DumpParts(m_pattern->parts);
        const std::string theirs = DumpParts(copy->parts);
        if (mine != theirs)
            diff += "developed parts differ:\n" + mine + "--- read back:\n" + theirs;
        // Detaches the copy from the shared item before it is deleted. The item's own pattern
        // pointer was never changed and still names the original.
        copy->SetItem(nullptr);
    }
    delete copy;
    return diff;
}
