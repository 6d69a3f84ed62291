/*
 * Checks the variation history of an item and the variation record, both in memory and through a
 * write and read of the store archive. The history tests add entries out of order and then ask for
 * presence, counts and cost differences, which depend on the sorted order that AddEntry keeps. The
 * streaming tests fill the target with other data first, so that a read which fails to replace old
 * contents is noticed. A small holder class embeds the short form of a record, and a forged class
 * writes a damaged history.
 */
#include "testing/VokTest.h"

#include <initializer_list>
#include <memory>
#include <string>

#include "core/ByteBuffer.h"
#include "estimating/CostVariation.h"
#include "estimating/EstimatingClasses.h"
#include "estimating/ItemCostVariation.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

std::u16string VariationText(const VokText& text)
{
    return std::u16string(text.CStr() ? text.CStr() : u"");
}

// Writes source and reads it into target; the read's error bits.
uint32_t VariationRoundTrip(Storable& source, Storable& target)
{
    // The classes are registered before the archives are used, on each call, so that a test does
    // not depend on another having run first.
    RegisterEstimatingClasses();
    ItemCostVariation::RegisterStoredClass();
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    // A failed write returns a value other than 0, so it cannot pass for a clean read in the tests
    // that expect 0.
    if (!out.WriteObjectToBuffer(&source, block))
        return 0xFFFFFFFFu;
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    in.ReadIntoObjectFromBuffer(&target, block);
    return in.ErrorBits();
}

// Carries a variation in its short form.
class BriefVariationHolder : public Storable
{
public:
    uint32_t ClassId() const override { return 16069999; }
    void Serialise(StoreArchive& archive) override
    {
        archive.TransferObjectBrief(&variation);
        // This number follows the short form in the stream. If the reader took too much or too
        // little for the variation, 77 would not come back and trailing would show it.
        int32_t after = 77;
        archive.Transfer(after);
        trailing = after;
        archive.EndObject();
    }
    CostVariation variation;
    int32_t trailing = 0;
    static Storable* Create() { return new BriefVariationHolder(); }
};

} // namespace

TEST(CostVariationTest, PresenceFollowsTheAddAndRemoveEntries)
{
    // Added under 3, removed under 5.
    ItemCostVariation history;
    // The removal goes in first on purpose: variation 3 can be at place 0 only if AddEntry sorts.
    // Kind 1 is the addition and kind 2 the removal, so the item is present in 3 and 4 and gone
    // from 5 on.
    history.AddEntry(new ItemVariationEntry(5, 2, -120.0, 0));
    history.AddEntry(new ItemVariationEntry(3, 1, 120.0, 0));
    EXPECT_EQ(3, history.GetVariation(0)) << "kept in variation order";
    for (int32_t v = 0; v <= 7; ++v)
        EXPECT_EQ(v >= 3 && v < 5 ? 1 : 0, history.IsPresentIn(v)) << v;
    EXPECT_EQ(1, history.AddedIn(3));
    EXPECT_EQ(0, history.AddedIn(5)) << "removed, not added";

    // Bad places give the neutral answers.
    EXPECT_EQ(0, history.GetVariation(2));
    EXPECT_EQ(0, history.GetKind(-1));
    EXPECT_EQ(0, history.GetCostDifference(9));
    // The neutral answer here is 1, not 0 as for the other getters. The last check of this test
    // reads a stored 0, which shows that the two can be told apart.
    EXPECT_EQ(1, history.GetReplaced(9));
    EXPECT_EQ(2, history.GetKind(1));
    EXPECT_EQ(0, history.GetReplaced(1));
}

TEST(CostVariationTest, CountUpToAndTotals)
{
    ItemCostVariation history;
    const double costs[] = {100.0, 40.0, -25.0, 7.5};
    // Sorted by variation the entries are 1, 3, 3, 7 with differences -25, 40, 7.5 and 100. Three
    // of them lie at or below 5, their sum up to variation 3 is 22.5, and the last brings it to
    // 122.5.
    const int32_t numbers[] = {7, 3, 1, 3};
    for (int32_t i = 0; i < 4; ++i)
        history.AddEntry(new ItemVariationEntry(numbers[i], 1, costs[i], 0));
    EXPECT_EQ(3, history.CountUpTo(5));
    EXPECT_EQ(0, history.CountUpTo(0));
    EXPECT_EQ(4, history.CountUpTo(7));
    // The differences up to a variation add to the change so far.
    double upTo3 = 0, all = 0;
    for (int32_t i = 0; i < history.CountUpTo(3); ++i)
        upTo3 += history.GetCostDifference(i);
    for (int32_t i = 0; i < history.entries.Count(); ++i)
        all += history.GetCostDifference(i);
    EXPECT_DOUBLE_EQ(22.5, upTo3);
    EXPECT_DOUBLE_EQ(122.5, all);
}

TEST(CostVariationTest, HistoryStreamsAndClonesInItsOrder)
{
    ItemCostVariation history;
    history.AddEntry(new ItemVariationEntry(2, 1, 10.0, 0));
    history.AddEntry(new ItemVariationEntry(4, 2, -10.0, 1));
    // Written in the stored order; no sort follows a read.
    std::swap(history.entries.At(0), history.entries.At(1));
    ItemCostVariation back;
    // This entry must vanish: the two entries read replace it and are not added to it.
    back.AddEntry(new ItemVariationEntry(9, 1, 0, 0));
    ASSERT_EQ(0u, VariationRoundTrip(history, back));
    ASSERT_EQ(2, back.entries.Count());
    EXPECT_EQ(4, back.GetVariation(0));
    EXPECT_EQ(1, back.GetReplaced(0));
    EXPECT_DOUBLE_EQ(-10.0, back.GetCostDifference(0));
    EXPECT_EQ(2, back.GetVariation(1));

    std::unique_ptr<ItemCostVariation> copy(history.Clone());
    ASSERT_EQ(2, copy->entries.Count());
    EXPECT_EQ(4, copy->GetVariation(0));
    // Different addresses show that the clone has entries of its own, so deleting one history
    // leaves the other intact.
    EXPECT_NE(history.entries.At(0), copy->entries.At(0));
}

TEST(CostVariationTest, VariationRecordKeepsItsNumbersAndShortForm)
{
    CostVariation variation;
    variation.name = u"V2";
    variation.description = u"Extra ducts";
    variation.date = u"1.2.2026";
    // The repeated 0 checks that the list keeps duplicates and their places.
    for (int32_t n : {0, 1, 0, 2})
        variation.itemNumbers.InsertAt(n, -1);
    variation.itemCount = 2;

    CostVariation back;
    back.itemNumbers.InsertAt(9, -1);
    back.baseFlag = 1;
    ASSERT_EQ(0u, VariationRoundTrip(variation, back));
    ASSERT_EQ(4, back.itemNumbers.Count());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(variation.itemNumbers.At(i), back.itemNumbers.At(i));
    EXPECT_EQ(2, back.itemCount);
    EXPECT_EQ(0, back.baseFlag);
    EXPECT_EQ(u"Extra ducts", VariationText(back.description));

    // The short form carries the three texts only.
    StorableRegistry* registry = StorableRegistry::Instance();
    // The registry is shared by the whole process, so the holder is registered only if its id is
    // not there yet.
    if (!registry->HasClass(16069999))
        RegisterStorableClass(registry, &BriefVariationHolder::Create, 16069999,
                              u"BriefVariationHolder");
    BriefVariationHolder brief, briefBack;
    brief.variation = variation;
    // Set beforehand to show that reading the short form leaves the count alone: 5 must survive,
    // although the source holds 2.
    briefBack.variation.itemCount = 5;
    ASSERT_EQ(0u, VariationRoundTrip(brief, briefBack));
    EXPECT_EQ(u"V2", VariationText(briefBack.variation.name));
    EXPECT_EQ(u"1.2.2026", VariationText(briefBack.variation.date));
    EXPECT_EQ(0, briefBack.variation.itemNumbers.Count());
    EXPECT_EQ(5, briefBack.variation.itemCount);
    EXPECT_EQ(77, briefBack.trailing);

    std::unique_ptr<CostVariation> clone(variation.Clone());
    EXPECT_EQ(u"V2", VariationText(clone->name));
    EXPECT_EQ(2, clone->itemNumbers.At(3));
}

TEST(CostVariationTest, NegativeEntryCountIsDamage)
{
    // An entry count that cannot be right: the history stays empty.
    class Forged : public Storable
    {
    public:
        // Claims the id of the real history, so that the damaged data is read as one and the bad
        // count is what the reader meets.
        uint32_t ClassId() const override { return ItemCostVariation::ClassIdValue; }
        void Serialise(StoreArchive& archive) override
        {
            int32_t n = -3;
            archive.Transfer(n);
            archive.EndObject();
        }
    } forged;
    ItemCostVariation back;
    back.AddEntry(new ItemVariationEntry(1, 1, 0, 0));
    EXPECT_NE(0u, VariationRoundTrip(forged, back));
    EXPECT_EQ(0, back.entries.Count());
}
