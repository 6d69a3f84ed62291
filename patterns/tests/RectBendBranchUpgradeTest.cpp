#include "testing/VokTest.h"

#include <string>

#include "core/ByteBuffer.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/rectbends/RectBend.h"
#include "persist/StoreArchive.h"
#include "testing/patternbench/PatternBench.h"

namespace {

RectBend* RbuBend(BenchItem& item)
{
    return static_cast<RectBend*>(item.GetPattern());
}

// Branch k as every stored version keeps it: its width, first position and
// face choice; the rotation and the value handed to the hole where the
// version had them.
double RbuWidth(int32_t k) { return 100 + 10 * k; }
double RbuPosition(int32_t k) { return 5 + k; }
int32_t RbuFace(int32_t k) { return (k + 1) % 4; }
double RbuRotation(int32_t k) { return 15 + k; }
double RbuHanded(int32_t k) { return 7 + k; }

// A bend as the given parameter version wrote it, read back from the
// stream into an empty bend (not set up): the dims and options of that
// version, `blocks` branches in that version's layout and the stored
// branch count `count`.
RectBend* RbuStoredBend(int32_t number, int32_t version, int32_t blocks, int32_t count)
{
    RectBend old(number);
    old.EnsureSetUp();
    if (version < 21)
        old.RemoveOption(29, false);
    if (version < 18)
        for (int32_t i : {28, 27, 26})
            old.RemoveOption(i, false);
    const int32_t dimsEach = version >= 20 ? 7 : 6;
    const int32_t firstOption = version >= 21 ? 30 : version >= 18 ? 29 : 26;
    const int32_t optionsEach = version == 19 ? 5 : version >= 17 ? 4 : 3;
    static const int32_t faces[] = {1353, 1352, 1694, 1108, -1};
    static const int32_t kinds[] = {113, 114, 115, -1};
    static const int32_t references[] = {980, 979, 1190, -1};
    for (int32_t k = 0; k < blocks; ++k) {
        const int32_t g = k + 1;
        const int32_t d = 13 + dimsEach * k;
        const double values[7] = {RbuWidth(k), 80, 0, RbuPosition(k), 0, 50, 0};
        // The position and length captions came with version 20.
        const bool named = version >= 20;
        const int32_t captions[7] = {1386, 3856, 198, named ? 1458 : 0, named ? 1459 : 0,
                                     named ? 8806 : 0, 8807};
        for (int32_t j = 0; j < dimsEach; ++j)
            old.AddDim(new PatternDim(d + j, values[j], captions[j],
                                      j == 6 ? PatternDim::UnitNone : PatternDim::UnitLength,
                                      PatternDim::Input, g),
                       g);
        const int32_t o = firstOption + optionsEach * k;
        old.AddOption(new PatternSelectOption(o, RbuFace(k), 2438, faces), g);
        old.AddOption(new PatternSelectOption(o + 1, 0, 112, kinds), g);
        old.AddOption(new PatternSelectOption(o + 2, 1, 2167, references), g);
        if (version >= 17 && version <= 19)
            old.AddOption(new PatternRealOption(o + 3, RbuRotation(k), 0, 360, 1091), g);
        if (version >= 19)
            old.AddOption(new PatternRealOption(version == 19 ? o + 4 : o + 3, RbuHanded(k), 0,
                                                100000, 1160),
                          g);
    }
    old.endGroupCounts.At(0) = count;
    old.paramVersion = version;

    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0xFFFFFFFFu, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&old, block));
    RectBend* copy = new RectBend(0);
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    EXPECT_TRUE(in.ReadIntoObjectFromBuffer(copy, block));
    EXPECT_EQ(version, copy->paramVersion);
    return copy;
}

// Bends stored with branches before the branch blocks took their present
// form come up in the layout of a branch added today, keeping what each
// branch held: the rotation option becomes the seventh dim.
TEST(RectBend, StoredBranchesComeUpInTheCurrentLayout)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        int32_t version;
    };
    const Case cases[] = {{23, 16}, {23, 17}, {761, 18}, {23, 19}, {421, 20}, {23, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " stored at version " +
                     std::to_string(c.version));
        BenchItem item(RbuStoredBend(c.number, c.version, 2, 2));
        RectBend* bend = RbuBend(item);
        ASSERT_NE(nullptr, bend);
        EXPECT_EQ(RectBend::CurrentVersion, bend->paramVersion);
        ASSERT_EQ(2, bend->BranchCount());
        ASSERT_EQ(13 + 2 * 7, bend->GetDimCount());
        ASSERT_EQ(30 + 2 * 4, bend->GetOptionCount());

        // The same bend with two branches added now.
        BenchItem fresh(c.number);
        RectBend* now = RbuBend(fresh);
        now->AddBranch(RbuFace(0));
        now->AddBranch(RbuFace(1));
        for (int32_t i = 13; i < bend->GetDimCount(); ++i) {
            const PatternDim* a = bend->GetDim(i);
            const PatternDim* b = now->GetDim(i);
            EXPECT_EQ(b->captionTextId, a->captionTextId) << "dim " << i;
            EXPECT_EQ(b->unitKind, a->unitKind) << "dim " << i;
            EXPECT_EQ(b->group, a->group) << "dim " << i;
        }
        for (int32_t i = 26; i < bend->GetOptionCount(); ++i) {
            const PatternOption* a = bend->GetOption(i);
            const PatternOption* b = now->GetOption(i);
            EXPECT_EQ(b->captionTextId, a->captionTextId) << "option " << i;
            EXPECT_EQ(b->kind, a->kind) << "option " << i;
            EXPECT_EQ(b->group, a->group) << "option " << i;
        }

        const bool hadRotation = c.version >= 17 && c.version <= 19;
        for (int32_t k = 0; k < 2; ++k) {
            const int32_t d = 13 + 7 * k, o = 30 + 4 * k;
            EXPECT_EQ(RbuWidth(k), bend->GetDim(d)->value) << k;
            EXPECT_EQ(RbuPosition(k), bend->GetDim(d + 3)->value) << k;
            EXPECT_EQ(hadRotation ? RbuRotation(k) : 0, bend->GetDim(d + 6)->value) << k;
            EXPECT_EQ(RbuFace(k), bend->GetOption(o)->value) << k;
            EXPECT_EQ(1, bend->GetOption(o + 2)->value) << k;
            EXPECT_EQ(c.version >= 19 ? RbuHanded(k) : 0, bend->GetOption(o + 3)->value) << k;
        }
        EXPECT_EQ(0, bend->GetOptionValue(26));
        EXPECT_TRUE(item.Check());
        EXPECT_EQ(2, bend->branches.Count());
        EXPECT_EQ("", item.RoundTrip());
    }
}

// A stored item that kept its main seams gains one seam per branch, named
// by the branch's number; one that already has them gains none.
TEST(RectBend, StoredBranchesGetTheirItemSeams)
{
    BenchDatabase database;
    for (int32_t number : {23, 421}) {
        SCOPED_TRACE(number);
        const int32_t mainSeams = number == 421 ? 2 : 1;
        BenchItem holder(static_cast<Pattern*>(nullptr));
        RectBend* bend = RbuStoredBend(number, 16, 2, 2);
        bend->SetItem(holder.GetItem());
        holder.GetItem()->pattern = bend;
        for (int32_t s = 0; s < mainSeams; ++s)
            bend->AddSeam(0, 1, nullptr, -1);
        bend->EnsureSetUp();
        ASSERT_EQ(mainSeams + 2, bend->GetItemSeamCount());
        for (int32_t k = 1; k <= 2; ++k) {
            const SeamDef* seam = bend->GetItemSeamAt(mainSeams - 1 + k, 0);
            ASSERT_NE(nullptr, seam);
            VokText name;
            name.Format(u"#%i", k);
            EXPECT_TRUE(name == seam->name) << k;
        }
        bend->setUpDone = 0;
        bend->EnsureSetUp();
        EXPECT_EQ(mainSeams + 2, bend->GetItemSeamCount());
    }
}

// A stored branch count is read only as far as the branch blocks of its
// version go; a count below 0 is none.
TEST(RectBend, StoredBranchCountIsBoundedByItsBlocks)
{
    BenchDatabase database;
    struct Case
    {
        int32_t version;
        int32_t blocks;
        int32_t count;
        int32_t expected;
        int32_t dims;   // blocks beyond the count are left as stored
    };
    const Case cases[] = {
        {16, 2, 1000000, 2, 27}, {19, 1, 5, 1, 20}, {16, 2, -4, 0, 25}, {22, 2, 1, 1, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " count " + std::to_string(c.count));
        BenchItem item(RbuStoredBend(23, c.version, c.blocks, c.count));
        RectBend* bend = RbuBend(item);
        EXPECT_EQ(c.expected, bend->BranchCount());
        EXPECT_EQ(c.expected, bend->endGroupCounts.At(0));
        EXPECT_EQ(c.dims, bend->GetDimCount());
        EXPECT_TRUE(item.Check());
        EXPECT_EQ(c.expected, bend->branches.Count());
        // A branch added now follows the counted ones.
        bend->AddBranch(0);
        EXPECT_EQ(c.expected + 1, bend->BranchCount());
    }
    // A count spoilt after set-up is still read only as far as it goes.
    BenchItem item(3);
    RectBend* bend = RbuBend(item);
    bend->AddBranch(1);
    bend->endGroupCounts.At(0) = 1000000;
    EXPECT_EQ(1, bend->BranchCount());
    EXPECT_TRUE(item.Check());
    EXPECT_EQ(1, bend->branches.Count());
    bend->endGroupCounts.At(0) = -1;
    EXPECT_EQ(0, bend->BranchCount());
    EXPECT_TRUE(bend->ResetsEndsOnAttach());
}

// Versions 24 and 25 clear the automatic positions that the bends of
// numbers 3, 4, 17 and 20, 22, 23 kept where their face and kind give them
// no meaning.
TEST(RectBend, OlderAutomaticBranchPositionsAreCleared)
{
    BenchDatabase database;
    const double autoValue = PatternDim::ChoiceBase;
    struct Case
    {
        int32_t number;
        int32_t version;
        int32_t faceChoice;
        int32_t kind;
        double p1, p2;   // expected after set-up
    };
    const Case cases[] = {
        {3, 23, 1, 0, autoValue, 0},     // number 3, cheek, kind 0: position 2 only
        {3, 23, 0, 1, 0, autoValue},     // number 3, other kinds: position 1
        {3, 23, 2, 2, 0, autoValue},     // throat
        {3, 23, 1, 5, autoValue, autoValue},   // no such kind
        {3, 24, 1, 0, autoValue, autoValue},   // already at version 24
        {4, 23, 2, 0, 0, autoValue},
        {17, 23, 3, 2, 0, autoValue},
        {22, 24, 0, 1, 0, autoValue},    // version 25 is that of 20, 22 and 23
        {22, 25, 0, 1, autoValue, autoValue},
        {4, 24, 2, 0, autoValue, autoValue},
        {421, 23, 2, 0, autoValue, autoValue},   // other numbers keep them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " at " + std::to_string(c.version) +
                     " face " + std::to_string(c.faceChoice) + " kind " +
                     std::to_string(c.kind));
        BenchItem item(c.number);
        RectBend* bend = RbuBend(item);
        bend->AddBranch(c.faceChoice);
        bend->GetDim(16)->value = autoValue;
        bend->GetDim(17)->value = autoValue;
        bend->GetOption(32)->value = c.kind;
        bend->paramVersion = c.version;
        bend->setUpDone = 0;
        bend->EnsureSetUp();
        EXPECT_EQ(c.p1, bend->GetDim(16)->value);
        EXPECT_EQ(c.p2, bend->GetDim(17)->value);
    }
}

int32_t gRbuChoice = 0;
bool gRbuConfirm = false;
int32_t gRbuAsked = 0;

bool RbuChooser(Window*, int32_t& choice)
{
    ++gRbuAsked;
    EXPECT_EQ(0, choice);   // the pick starts on the first face
    choice = gRbuChoice;
    return gRbuConfirm;
}

// The add-branch choice: a confirmed face adds one lettered branch on it;
// cancelling, no chooser or a face outside the four adds nothing.
TEST(RectBend, EditOptionsAddsTheChosenBranch)
{
    BenchDatabase database;
    BenchItem item(23);
    item.GetItem()->RebuildEnds();
    RectBend* bend = RbuBend(item);
    bool (*kept)(Window*, int32_t&) = RectBend::chooseBranchFace;

    RectBend::chooseBranchFace = nullptr;
    bend->EditOptions(nullptr);
    EXPECT_EQ(0, bend->BranchCount());

    RectBend::chooseBranchFace = &RbuChooser;
    gRbuChoice = 3;
    gRbuConfirm = false;
    bend->EditOptions(nullptr);
    EXPECT_EQ(1, gRbuAsked);
    EXPECT_EQ(0, bend->BranchCount());

    gRbuConfirm = true;
    bend->EditOptions(nullptr);
    ASSERT_EQ(1, bend->BranchCount());
    EXPECT_EQ(3, bend->GetOptionValue(30));
    EXPECT_EQ(1, bend->GetOptionValue(32));
    EXPECT_GE(bend->GetDim(13)->letterIndex, 0);
    EXPECT_FALSE(bend->ResetsEndsOnAttach());

    gRbuChoice = 4;
    bend->EditOptions(nullptr);
    EXPECT_EQ(1, bend->BranchCount());
    EXPECT_FALSE(bend->AddBranchByChoice(-1));
    EXPECT_EQ(13 + 7, bend->GetDimCount());
    EXPECT_EQ(30 + 4, bend->GetOptionCount());
    RectBend::chooseBranchFace = kept;
}

// The numbers that develop insulation pieces offer the joint style; only a
// style above none asks for the pieces.
TEST(RectBend, InsulationOptionsFollowTheNumber)
{
    BenchDatabase database;
    for (int32_t number : {3, 4, 17, 20, 22, 23, 250, 354, 421, 526, 761, 819}) {
        SCOPED_TRACE(number);
        BenchItem item(number);
        RectBend* bend = RbuBend(item);
        const bool can = number == 3 || number == 4 || number == 17 || number == 20 ||
                         number == 22 || number == 23;
        EXPECT_EQ(can, bend->CanDevelopInsulation());
        bend->Calculate(0);
        EXPECT_EQ(can, !bend->IsOptionHidden(26));
        EXPECT_FALSE(bend->DevelopsInsulation());
        bend->GetOption(26)->value = 1;
        EXPECT_EQ(can, bend->DevelopsInsulation());
        EXPECT_EQ(2, bend->GetInsulationRunCount());
        EXPECT_EQ(26, bend->GetInsulationStyleOption());
    }
}

} // namespace
