/*
 * Checks labour rates and the text of cost breakdown lines in three tests: a rate's trip through
 * the store archive, look-ups by index in the estimating set-up, and the strings and tree of
 * breakdown lines. Default rate names come from the process-wide text source, which a guard object
 * replaces with a small fixed table for the length of a test. Tests that expect default names must
 * create that guard before they build or read a rate. One flag switches the table's wording, so a
 * test can change the language between writing and reading.
 */
#include "testing/VokTest.h"

#include <string>

#include "core/ByteBuffer.h"
#include "core/UiText.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/EstimatingClasses.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/LabourRateInfo.h"
#include "persist/StoreArchive.h"

namespace {

bool g_translated = false;

// Unlisted ids return an empty string, not null, which is how a kind without a default name ends
// up nameless.
const char16_t* RateTexts(int32_t id)
{
    switch (id) {
    case 3357: return u"Shop";
    case 3358: return u"Site";
    case 3359: return g_translated ? u"Heures sup" : u"Overtime";
    case 3360: return u"Weekend";
    default: return u"";
    }
}

// Puts the previous source back in the destructor, so a test left early by a failed ASSERT doesn't
// pass its texts on to the next one.
class InstalledTexts
{
public:
    InstalledTexts() : m_previous(SetUiTextSource(&::RateTexts)) {}
    ~InstalledTexts() { SetUiTextSource(m_previous); }

private:
    UiTextSource m_previous;
};

std::u16string Text(const VokText& text)
{
    // A u16string must not be built from a null pointer, so null and empty text compare as equal
    // here.
    return std::u16string(text.CStr() ? text.CStr() : u"");
}

// Writes the rate and reads the stream into target.
void RoundTrip(LabourRateInfo& source, LabourRateInfo& target)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    // A failed ASSERT leaves only this helper; the calling test carries on and compares the target
    // as it stood.
    ASSERT_TRUE(out.WriteObjectToBuffer(&source, block));
    RegisterEstimatingClasses();
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    in.ReadIntoObjectFromBuffer(&target, block);
    EXPECT_EQ(in.ErrorBits(), 0u);
}

} // namespace

TEST(LabourRatesTest, DefaultNamesAreStoredEmptyAndComeBack)
{
    InstalledTexts texts;
    struct Case { int32_t kind; const char16_t* name; const char16_t* expected; };
    const Case cases[] = {
        {2, u"Overtime", u"Overtime"},
        {2, nullptr, u"Overtime"},
        {2, u"Night shift", u"Night shift"},
        {4, nullptr, u""},
        {4, u"Fitter", u"Fitter"},
    };
    for (const Case& c : cases) {
        LabourRateInfo rate(c.kind, c.name, 12.5);
        rate.annotation = u"imported";
        rate.gangIndex = 3;
        // Starts from a default record, so the values checked below have to come from the stream.
        LabourRateInfo copy;
        RoundTrip(rate, copy);
        EXPECT_EQ(Text(copy.name), c.expected) << c.kind;
        EXPECT_EQ(copy.kind, c.kind);
        EXPECT_DOUBLE_EQ(copy.rate, 12.5);
        EXPECT_EQ(Text(copy.annotation), u"imported");
        EXPECT_EQ(copy.gangIndex, 3);
    }

    // The default name is stored empty, so it reads back in today's wording.
    LabourRateInfo overtime(2, nullptr, 1);
    LabourRateInfo copy;
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&overtime, block));
    // Flipped between writing and reading: had the stream held the wording, the copy would say
    // "Overtime". The ASSERT above comes first, so an early exit can't leave the flag set.
    g_translated = true;
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    in.ReadIntoObjectFromBuffer(&copy, block);
    g_translated = false;
    EXPECT_EQ(Text(copy.name), u"Heures sup");
}

TEST(LabourRatesTest, RatesByIndexWithGaps)
{
    InstalledTexts texts;
    EstimatingInfo estimating;
    estimating.fabricationRates.InsertAt(new LabourRateInfo(0, nullptr, 20), -1);
    // The null entry keeps its place, so "Fitter" stays at index 2.
    estimating.fabricationRates.InsertAt(nullptr, -1);
    estimating.fabricationRates.InsertAt(new LabourRateInfo(4, u"Fitter", 40), -1);
    estimating.installationRates.InsertAt(new LabourRateInfo(1, nullptr, 30), -1);

    struct Case { int32_t index; double fab, install; const char16_t* fabName; };
    // Index 1 hits the gap in the fabrication list, 2 is past the end of the one-entry
    // installation list, and 3 and -1 lie outside both. Each miss gives rate 0, and a missing
    // fabrication entry an empty name.
    const Case cases[] = {
        {0, 20, 30, u"Shop"}, {1, 0, 0, u""}, {2, 40, 0, u"Fitter"}, {3, 0, 0, u""},
        {-1, 0, 0, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(estimating.FabricationRate(c.index), c.fab) << c.index;
        EXPECT_EQ(estimating.InstallationRate(c.index), c.install) << c.index;
        EXPECT_EQ(Text(estimating.FabricationRateName(c.index)), c.fabName) << c.index;
    }

    LabourRateInfo* fitter = estimating.FabricationEntry(2);
    fitter->MarkUsed(true);
    EXPECT_EQ(Text(fitter->DisplayText(true, true)), u"Fitter* (40.00)");
    estimating.ClearRateUses();
    EXPECT_EQ(fitter->usageCount, 0);
}

TEST(LabourRatesTest, BreakdownLineTexts)
{
    struct Case { const char* what; VokText text; const char16_t* expected; };
    const Case cases[] = {
        {"one piece", CostBreakdownLine::CodeText(u"Clip", u"", 1, 0x50000), u"Clip"},
        {"code and pieces", CostBreakdownLine::CodeText(u"Clip", u"C1", 3, 0x50000),
         u"Clip [C1] x 3"},
        {"part pieces", CostBreakdownLine::CodeText(u"Clip", u"", 2.5, 0x50000),
         u"Clip x 2.5"},
        {"no size", CostBreakdownLine::SizeText(u"Rail", 0, 0, 2, 0x50000), u"Rail x 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.text), c.expected) << c.what;

    // A length of 1 still shows.
    VokText metre = CostBreakdownLine::MultiplierText(1, 0x100);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves open what follows the number.
    EXPECT_EQ(Text(metre).rfind(u" x 1", 0), 0u);

    CostBreakdownLine root;
    CostBreakdownLine* child = root.AddChild(u"Part", 0x50000, 0x40000, 5);
    child->AddChild(u"Sub", 0x50000, 0x40000, 2);
    // Counts cover direct children only: two lines were added, yet the root reports 1.
    EXPECT_EQ(root.ChildCount(), 1);
    EXPECT_EQ(root.Child(0)->ChildCount(), 1);
    root.Clear();
    EXPECT_EQ(root.ChildCount(), 0);
}
