/*
 * Checks surface tags along their whole path: tag words are built from kind, segment and role,
 * written to developed parts, stored with the item, collected again and handed to the model's
 * faces. A tag links a face of the 3D model to the flat part it belongs to, so both sides must
 * arrive at the same word. The list and table of tags sit on the element, which may be another
 * pattern than the fitting that develops. Tagging depends on a switch that outlives the call which
 * set it, and on the skin chosen by sizesAdjusted, so the order of steps matters in several tests.
 * The last tests run the path with real probe fittings.
 */
#include "testing/VokTest.h"
#include "patterns/elements/SurfaceTags.h"

#include <vector>

#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/shell/Shell3D.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/model3d/SurfaceSegmentInfo.h"
#include "testing/patternbench/PatternBench.h"
#include "testing/patternbench/probe/ProbeBend.h"
#include "testing/patternbench/probe/ProbeDuct.h"

namespace {

const uint32_t kSeg5 = 5u << 23;

// Copies the list as unsigned words, so that tags with the top bit set compare with hex constants.
std::vector<uint32_t> TagList(const DynArray<int32_t>& list)
{
    // The cast lets a const list be read through Count and At; nothing is written through it.
    DynArray<int32_t>& l = const_cast<DynArray<int32_t>&>(list);
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < l.Count(); ++i)
        out.push_back(static_cast<uint32_t>(l.At(i)));
    return out;
}

// A pattern that works through an element (itself, or the one given).
class TagElement : public Pattern
{
public:
    bool UsesElement() override { return uses; }
    // A pattern given in main takes the element's place; without one the base class decides.
    Pattern* GetMainElement() override { return main ? main : Pattern::GetMainElement(); }
    int32_t GetSurfaceSegmentFlags(int32_t which) override { return which == 0 ? extraFlags : 0; }

    bool uses = true;
    Pattern* main = nullptr;
    int32_t extraFlags = 0;
};

// n developed parts on p, tags 0.
void GiveParts(Pattern& p, int32_t n)
{
    // The parts list is used directly below, so the reset must come first.
    p.ResetParts(0, 1);
    for (int32_t i = 0; i < n; ++i)
        p.parts->InsertAt(new Part(), -1);
}

std::vector<uint32_t> PartTags(Pattern& p)
{
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < p.GetPartCount(); ++i)
        out.push_back(static_cast<uint32_t>(p.GetPart(i)->developmentCode));
    return out;
}

// A model whose display shell keeps a value per face, or one without.
void GiveShell(Pattern3D& model, bool keepsTags)
{
    // The options are set before the model receives the shell, because tagging is later decided by
    // whether the shell keeps face values.
    Shell3D* shell = new Shell3D(0);
    shell->SetBuildOptions(keepsTags ? Shell3D::OptionKeepTags : 0, false);
    model.SetDisplayShell(shell, 1);
}

} // namespace

TEST(SurfaceTagsTest, TagWordsFromRolesKindsAndSegments)
{
    // Roles are not bit numbers: role 1 is 0x4 and role 2 is 0x2. Roles 15 and 17 share a bit, and
    // some numbers, such as 6, 9 and 19, have none.
    const int32_t bits[][2] = {{0, 0x1},  {1, 0x4},   {2, 0x2},   {3, 0x8},     {4, 0x20},
                               {5, 0x10}, {6, 0},     {9, 0},     {10, 0x40},   {13, 0x200},
                               {14, 0x4000}, {15, 0x400}, {17, 0x400}, {18, 0x800}, {19, 0},
                               {-1, 0}};
    for (const auto& b : bits)
        EXPECT_EQ(uint32_t(b[1]), Pattern::SurfaceRoleBit(b[0])) << b[0];
    EXPECT_EQ(0x7u, Pattern::RoleBits(0, 1, 2, -1, 3));   // stops at the first -1
    EXPECT_EQ(0x40Fu, Pattern::RoleBits(0, 1, 2, 3, 15));

    Pattern p;
    // Here the second argument is a plain bit number, unlike a role: 1 gives 0x2. With -1 the tag
    // carries 0x4000 instead, and 10 or -2 make the whole tag 0.
    EXPECT_EQ(kSeg5 | 0xc0000u | 0x2u, p.PieceTag(5, 1));
    EXPECT_EQ(kSeg5 | 0x104000u, p.EndPieceTag(5));
    EXPECT_EQ(kSeg5 | 0x144000u, p.SplitterTag(5));
    // The second number has three bits from bit 15 up, so 11 is kept as 11 - 8 = 3.
    EXPECT_EQ(kSeg5 | (3u << 15) | 0x184000u, p.BendSegmentTag(5, 11));
    EXPECT_EQ(kSeg5 | 0x204000u, p.Kind8Tag(5));
    // The low bits of the kind are dropped, so 0x80003 counts as 0x80000, and bit number 3 gives
    // the 0x8. The segment has eight bits: 257 is stored as 1.
    EXPECT_EQ((1u << 23) | (7u << 15) | 0x80000u | 0x8u, p.MakeSurfaceTag(0x80003, 257, 3, 7));
    EXPECT_EQ(0xc4000u, p.PieceTag(256, -1)) << "segment 256 is stored as 0";
    p.sizesAdjusted = 1;   // the other skin
    EXPECT_EQ(0x80000000u | kSeg5 | 0xc4000u, p.PieceTag(5, -1));
    EXPECT_EQ(0u, p.PieceTag(5, 10));
    EXPECT_EQ(0u, p.PieceTag(5, -2));
}

TEST(SurfaceTagsTest, TagListsByOrderAndLayout)
{
    const uint32_t s5 = 5u << 23, s6 = 6u << 23, s7 = 7u << 23;
    // A row lists count roles for n segments, numbered from first. Flag 0x8 runs through the roles
    // within a segment, while without it a role runs through its segments. Flags 0x10 and 0x20
    // choose other role orders, and 0x100 writes 1, 2, 3 and so on in place of role bits, which is
    // why a count of 12 works there.
    struct Case
    {
        int32_t kind, s, count, n, flags, first;
        std::vector<uint32_t> tags;
    } cases[] = {
        {0, 0, 4, 1, 0, 0, {0x1, 0x2, 0x4, 0x8}},
        {0, 0, 4, 1, 0x100, 0, {1, 2, 3, 4}},
        {0, 0, 4, 1, 0x10, 0, {0x1, 0x4, 0x8, 0x2}},
        {0, 0, 2, 1, 0x20, 0, {0x8, 0x2}},
        {0, 0, 2, 3, 0x8, 5, {s5 | 1, s5 | 2, s6 | 1, s6 | 2, s7 | 1, s7 | 2}},
        {0, 0, 2, 3, 0, 5, {s5 | 1, s6 | 1, s7 | 1, s5 | 2, s6 | 2, s7 | 2}},
        // Fixed segment: one tag per piece whatever n says.
        {0xc0000, 5, 2, 3, 0, 9, {s5 | 0xc0001, s5 | 0xc0002}},
        {0x40000, 5, 1, 3, 0, 0, {s5 | 0x40001}},
        {0x40000, 0, 1, 2, 0, 0, {0x40001, (1u << 23) | 0x40001}},
        {0, 0, 12, 1, 0x100, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        Pattern p;
        p.BuildSurfaceTags(c.kind, c.s, c.count, c.n, nullptr, c.flags, c.first);
        EXPECT_EQ(c.tags, TagList(p.surfaceTags)) << c.kind << "/" << c.count << "/" << c.flags;
    }

    // Lists too long for their role order, or empty, leave the list as it
    // was (the alternative orders have 4 and 2 roles).
    const int32_t refused[][2] = {{11, 0}, {5, 0x10}, {3, 0x20}, {0, 0}, {-1, 0x100}};
    for (const auto& r : refused) {
        Pattern p;
        // The 77 is a marker: a refused call must leave it in place, not clear the list.
        p.surfaceTags.InsertAt(77, -1);
        p.BuildSurfaceTags(0, 0, r[0], 1, nullptr, r[1], 0);
        EXPECT_EQ(std::vector<uint32_t>{77}, TagList(p.surfaceTags)) << r[0] << "/" << r[1];
    }

    // Sides: opposite sides take 0x1/0x2 and 0x4/0x8.
    const std::vector<uint32_t> sides[] = {{}, {0x1}, {0x1, 0x2}, {0x1, 0x4, 0x2},
                                           {0x1, 0x4, 0x2, 0x8}, {0, 0, 0, 0, 0}};
    for (int32_t count = 0; count <= 5; ++count) {
        Pattern p;
        // One count runs with the other skin, to show that the top bit reaches side tags as well.
        p.sizesAdjusted = count == 4;
        DynArray<int32_t> list;
        // Segment 258 is stored as 258 - 256 = 2. The tags go to the list passed in.
        p.BuildSideTags(0x80000, 258, count, &list);
        std::vector<uint32_t> want;
        // Five sides fit no pairing, so the five tags are still made but hold just kind and
        // segment.
        for (uint32_t bit : sides[count])
            want.push_back((count == 4 ? 0x80000000u : 0) | (2u << 23) | 0x80000u | bit);
        EXPECT_EQ(want, TagList(list)) << count;
    }
}

TEST(SurfaceTagsTest, LastPartsTakeTheirTags)
{
    DynArray<int32_t> list;
    for (int32_t t : {10, 11, 12, 13, 14, 15})
        list.InsertAt(t, -1);
    DynArray<int32_t> turned;
    for (int32_t i : {1, 7, -1})
        turned.InsertAt(i, -1);
    // The last a x b parts take the tags, so with 7 parts and 3 x 2 the first keeps 0. Flag 0x8
    // reverses inside groups of three, giving 12, 11, 10, then 15, 14, 13; flag 0x80 does so
    // inside pairs. When two parts are missing, the first two tags fall away and the rest stay
    // with their parts.
    struct Case
    {
        int32_t parts, a, b, reversed, flags;
        DynArray<int32_t>* indexes;
        std::vector<uint32_t> tags;
    } cases[] = {
        {7, 3, 2, 0, 0, nullptr, {0, 10, 11, 12, 13, 14, 15}},
        {7, 3, 2, 1, 0, nullptr, {0, 15, 14, 13, 12, 11, 10}},
        {6, 3, 2, 1, 0x8, nullptr, {12, 11, 10, 15, 14, 13}},    // within groups of a
        {6, 3, 2, 1, 0x80, nullptr, {11, 10, 13, 12, 15, 14}},   // within groups of b
        {4, 3, 2, 0, 0, nullptr, {12, 13, 14, 15}},              // missing parts skipped
        {3, 3, 1, 0, 0, &turned, {11, 0, 0}},                    // outside the list: 0
    };
    for (const Case& c : cases) {
        Pattern p;
        GiveParts(p, c.parts);
        Pattern::AssignPartTags(&p, list, c.a, c.b, c.reversed, c.indexes, c.flags);
        EXPECT_EQ(c.tags, PartTags(p)) << c.parts << "/" << c.reversed << "/" << c.flags;
    }
    // A null pattern is accepted; the call only has to return.
    Pattern::AssignPartTags(nullptr, list, 3, 2, 0, nullptr, 0);

    // Four pieces of an oval straight turned one round for seam code 1002.
    for (int32_t seam : {1002, 1000}) {
        Pattern p;
        GiveParts(p, 4);
        Pattern::TagLastPartsRotated(&p, &p, 4, seam, 1, 0, 1);
        const std::vector<uint32_t> want =
            seam == 1002 ? std::vector<uint32_t>{2, 4, 8, 1} : std::vector<uint32_t>{1, 2, 4, 8};
        EXPECT_EQ(want, PartTags(p)) << seam;
    }

    Pattern p;
    GiveParts(p, 4);
    // The tags for three sides are 0x1, 0x4, 0x2, and the parts receive them from the last to the
    // first. Segment 3 gives 0x1800000, and the side kind adds 0x80000.
    p.TagLastSides(&p, 3, 3, 1);
    EXPECT_EQ((std::vector<uint32_t>{0, 0x1880002, 0x1880004, 0x1880001}), PartTags(p));
    // Later tagging replaces the earlier one on the last two parts. Segment 2 gives 0x1000000 and
    // the kind 0xc0000.
    p.TagLastPartsKind3(&p, 2, 2, 0, nullptr, 0);
    EXPECT_EQ(0x10c0001u, PartTags(p)[2]);
    EXPECT_EQ(0x10c0002u, PartTags(p)[3]);
}

TEST(SurfaceTagsTest, CurrentPartTaggedThroughTheMainElement)
{
    // The fitting owns the parts and the element supplies the skin. The two differ in
    // sizesAdjusted, so the top bit shows whose skin a call used.
    TagElement fitting, element;
    fitting.main = &element;
    element.sizesAdjusted = 1;   // the element's skin counts
    GiveParts(fitting, 2);
    // The current part is the last one, index 1. Each call below writes the whole tag anew, so
    // nothing is left of the one before.
    fitting.TagPartAsPiece(&fitting, 3, 2);
    EXPECT_EQ(0x80000000u | (3u << 23) | 0xc0004u, PartTags(fitting)[1]);
    fitting.TagPartAsEndPiece(&fitting, 1);
    EXPECT_EQ(0x80000000u | (1u << 23) | 0x104000u, PartTags(fitting)[1]);
    // Roles 0 and 3 give 0x1 and 0x8, together 0x9. The top bit is absent because this call goes
    // by the fitting itself.
    fitting.TagPartByRoles(&fitting, 0x40000, 0, 3);   // the caller's skin
    EXPECT_EQ(0x40009u, PartTags(fitting)[1]);
    fitting.TagPartSide(0);
    EXPECT_EQ(0x2u, PartTags(fitting)[1]);
    EXPECT_EQ(0u, PartTags(fitting)[0]);

    // No main element, no target or no part: nothing happens.
    TagElement plain;
    plain.uses = false;
    GiveParts(plain, 1);
    plain.TagPartAsSplitter(&plain, 1);
    plain.TagPartAsKind8(&plain, 1);
    EXPECT_EQ(0u, PartTags(plain)[0]);
    // Neither this call nor those on the pattern without parts have a result to compare; they must
    // simply return.
    fitting.TagPartAsBendSegment(nullptr, 1, 1);
    Pattern empty;
    empty.SetPartTag(5);
    empty.TagPartSide(1);
}

TEST(SurfaceTagsTest, TaggingNeedsElementsAndAShellKeepingFaceValues)
{
    // Tagging goes on when both patterns use elements and the model's shell keeps face values. The
    // other rows take away one or more of these conditions.
    struct Case
    {
        bool uses, secondUses, model, keeps;
        int32_t on;
    } cases[] = {
        {true, true, true, true, 1},   {true, true, true, false, 0},
        {true, true, false, false, 0}, {false, true, true, true, 0},
        {true, false, true, true, 0},
    };
    for (const Case& c : cases) {
        TagElement p, second;
        p.uses = c.uses;
        second.uses = c.secondUses;
        p.surfaceTags.InsertAt(9, -1);
        // The second pattern starts with the opposite of the expected value, so the check fails
        // unless the switch is really written.
        second.tagSurfaces = 1 - c.on;
        Pattern3D model;
        if (c.keeps || c.model)
            GiveShell(model, c.keeps);
        EXPECT_EQ(c.on, Pattern::SwitchSurfaceTagging(&p, c.model ? &model : nullptr, &second));
        EXPECT_EQ(c.on, p.tagSurfaces);
        EXPECT_EQ(c.on, second.tagSurfaces);
        // The old tags are dropped whether tagging goes on or off.
        EXPECT_EQ(0, p.surfaceTags.Count());
    }
    TagElement alone;
    Pattern3D model;
    GiveShell(model, true);
    // The second pattern is optional, but without the first the answer is 0.
    EXPECT_EQ(1, Pattern::SwitchSurfaceTagging(&alone, &model, nullptr));
    EXPECT_EQ(0, Pattern::SwitchSurfaceTagging(nullptr, &model, nullptr));
}

TEST(SurfaceTagsTest, ItemTagsCollectedIntoTheTableOfEachFamily)
{
    BenchDatabase database;
    TagElement* fitting = new TagElement();
    BenchItem held(fitting);
    ItemStruct* item = held.GetItem();
    // The tags mix both skins and two kinds, so a collecting pass has something to leave out: four
    // belong to the first skin without a kind, two to the other skin, and one to kind 0xc0000.
    const uint32_t stored[] = {0x1, 0x80000002u, 0xc0004, 0x8, 0x4000 | 0x40, 0x2, 0x80000001u};
    for (uint32_t t : stored) {
        Part* part = new Part();
        part->developmentCode = static_cast<int32_t>(t);
        item->AddStoredPart(part, 0, 0, 1, false, false, false, false);
    }
    item->storedParts.InsertAt(new StoredPart(item), -1);   // no Part: skipped

    TagElement element;
    // Switched off: the old table stays.
    element.NewSurfaceTagTable();
    // The 42 is a marker that shows whether the pass touched the table.
    element.surfaceTagTable[3] = 42;
    element.CollectSurfaceTags(fitting, 0, fitting);
    EXPECT_EQ(42, element.GetSurfaceTagEntry(3));

    element.tagSurfaces = 1;
    // The pattern given last receives a copy of the list and table. The list keeps the order in
    // which the parts were stored.
    element.CollectSurfaceTags(fitting, 0, fitting);
    EXPECT_EQ((std::vector<uint32_t>{0x1, 0x8, 0x4040, 0x2}), TagList(element.surfaceTags));
    // One tag may fill several entries: 0x8 stands in entries 3, 7, 13 and 15, and 0x4040 in 8 and
    // 20. Entry 2 stays 0 because the stored 0x4 belongs to another kind.
    const int32_t want[SurfaceTag::TableSize] = {0x1, 0x2, 0, 0x8, 0, 0, 0, 0x8, 0x4040, 0, 0,
                                                 0, 0, 0x8, 0, 0x8, 0, 0, 0, 0, 0x4040};
    for (int32_t i = 0; i < SurfaceTag::TableSize; ++i) {
        EXPECT_EQ(want[i], element.GetSurfaceTagEntry(i)) << i;
        EXPECT_EQ(want[i], fitting->GetSurfaceTagEntry(i)) << "copy " << i;
    }
    EXPECT_EQ(TagList(element.surfaceTags), TagList(fitting->surfaceTags));
    // An index past the table's end gives 0.
    EXPECT_EQ(0, element.GetSurfaceTagEntry(21));
    // A search by role matches a tag containing that bit, here 0x4040 at index 2, while
    // FindTagIndex is given the full tag.
    EXPECT_EQ(2, element.FindTagIndexWithRole(0x4000));
    EXPECT_EQ(-1, element.FindTagIndexWithRole(0x800));
    EXPECT_EQ(3, element.FindTagIndex(0x2));

    // The other skin's pass finds the other skin's parts; kind 3 its own.
    element.sizesAdjusted = 1;
    element.CollectSurfaceTags(fitting, 0, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{0x80000002u, 0x80000001u}), TagList(element.surfaceTags));
    EXPECT_EQ(int32_t(0x80000001u), element.GetSurfaceTagEntry(0));
    element.sizesAdjusted = 0;
    element.CollectSurfaceTags(fitting, 0xc0000, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{0xc0004}, TagList(element.surfaceTags));

    // Without an item nothing is found.
    TagElement loose;
    // Unlike a pass with tagging switched off, a pass that runs and finds nothing clears the
    // earlier list and table.
    element.CollectSurfaceTags(&loose, 0, nullptr);
    EXPECT_EQ(0, element.surfaceTags.Count());
    EXPECT_EQ(0, element.GetSurfaceTagEntry(0));
}

TEST(SurfaceTagsTest, MakersGiveRecordsWhoseTagsFollowPieceAndSegment)
{
    TagElement fitting, element;
    Pattern3D model;
    GiveShell(model, true);
    // The pieces begin at ring positions 0, 3 and 6, so position 2 lies in the first, 5 in the
    // second and 7 in the third.
    DynArray<int32_t> starts;
    for (int32_t p : {0, 3, 6})
        starts.InsertAt(p, -1);

    // Three pieces round, two segments along, either list layout: the
    // record finds each piece's tag in each segment.
    for (int32_t flags : {0, SurfaceTag::SegmentMajor}) {
        SurfaceSegmentInfo* record =
            fitting.NewSegmentInfo(&model, &element, &starts, -1, 2, flags, 10, 0);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(&element, record->pattern);
        EXPECT_EQ(3, record->pieceCount);
        EXPECT_EQ(2, record->segmentCount);
        // Three pieces in two segments need six tags. They are put on the element, which the
        // record also points to.
        EXPECT_EQ(6, element.surfaceTags.Count());
        const int32_t positions[][2] = {{0, 0x1}, {2, 0x1}, {3, 0x2}, {5, 0x2}, {7, 0x4}};
        for (int32_t s = 0; s < 2; ++s)
            for (const auto& p : positions)
                EXPECT_EQ((uint32_t(s) << 23) | uint32_t(p[1]), record->TagAt(p[0], s, 0))
                    << flags << ": " << p[0] << "/" << s;
        // The test owns the record it was given and has to free it; the tags stay with the
        // element.
        delete record;
    }

    // Pieces of one numbered segment.
    SurfaceSegmentInfo* piece = fitting.NewSegmentInfoKind3(&model, &element, &starts, 4, 2, 0, -1);
    ASSERT_NE(nullptr, piece);
    EXPECT_EQ(0, piece->segmentCount);
    EXPECT_EQ((std::vector<uint32_t>{(4u << 23) | 0xc0001, (4u << 23) | 0xc0002}),
              TagList(element.surfaceTags));
    EXPECT_EQ((4u << 23) | 0xc0002u, piece->TagAt(4, 0, 0));
    delete piece;

    // An element's own flags join the record's: piece numbers instead of roles.
    element.extraFlags = SurfaceTag::PieceNumbers;
    // The element's flags are read while the record is made, so extraFlags must be set before this
    // call. Position 8 lies in the third piece and therefore answers 3.
    SurfaceSegmentInfo* own = fitting.NewSegmentInfoForElement(&model, &element, &starts, 0, -1, 1,
                                                               SurfaceTag::SegmentMajor, -1);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(SurfaceTag::PieceNumbers | SurfaceTag::SegmentMajor, own->flags);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), TagList(element.surfaceTags));
    EXPECT_EQ(3u, own->TagAt(8, 0, 0));
    delete own;
    element.extraFlags = 0;
    SurfaceSegmentInfo* seg = fitting.NewSegmentInfoForElement(nullptr, &element, &starts, 2, 1, 3, 0, -1);
    ASSERT_NE(nullptr, seg) << "the switches set before stay on without a model";
    EXPECT_EQ(std::vector<uint32_t>{(2u << 23) | 0x40001}, TagList(element.surfaceTags));
    delete seg;

    // Sides of a rectangular section.
    SurfaceSegmentInfo* sides = fitting.NewSideSegmentInfo(&model, &element, nullptr, 1, 4, 0, -1);
    ASSERT_NE(nullptr, sides);
    EXPECT_EQ(0, sides->segmentCount);
    EXPECT_EQ((std::vector<uint32_t>{0x880001, 0x880004, 0x880002, 0x880008}),
              TagList(element.surfaceTags));
    delete sides;

    // Tagging off or no element: no record.
    Pattern3D bare;
    // The model has no display shell, so this call switches tagging off. The calls below that pass
    // no model rely on that: the switch keeps its last state, and moved further up they would
    // still find it on.
    EXPECT_EQ(nullptr, fitting.NewSegmentInfo(&bare, &element, &starts, -1, 1, 0, -1, 0));
    EXPECT_EQ(nullptr, fitting.NewSegmentInfoKind3(&bare, &element, &starts, 1, -1, 0, -1));
    EXPECT_EQ(nullptr, fitting.NewSegmentInfoForElement(nullptr, &element, &starts, 0, -1, 1, 0, -1));
    EXPECT_EQ(nullptr, fitting.NewSideSegmentInfo(nullptr, &element, &starts, 0, -1, 0, -1));
    // The model is good for tagging here, so the missing element alone accounts for the null
    // result.
    EXPECT_EQ(nullptr, fitting.NewSegmentInfo(&model, nullptr, &starts, -1, 1, 0, -1, 0));
    EXPECT_EQ(nullptr, fitting.NewSideSegmentInfo(&model, nullptr, &starts, 0, -1, 0, -1));
}

namespace {

// The bench's bend and straight working through an element, tagging the
// parts they develop: the bend's cheeks, throat and heel by role, the
// straight's one wrap with all four sides.
class TaggedBend : public ProbeBend
{
public:
    TaggedBend() : ProbeBend(90002) {}
    bool UsesElement() override { return true; }
    void Develop() override
    {
        ProbeBend::Develop();
        // The parts must exist before they can be tagged, so this follows the base development.
        // The four parts receive 0x1, 0x2, 0x4 and 0x8 in order.
        TagLastParts(this, 4, 1, 0, nullptr, 0, 0);
    }
};

class TaggedDuct : public ProbeDuct
{
public:
    TaggedDuct() : ProbeDuct(90001) {}
    bool UsesElement() override { return true; }
    void Develop() override
    {
        ProbeDuct::Develop();
        // The single wrap carries the roles 0, 1, 2 and 3 at once: 0x1 + 0x4 + 0x2 + 0x8 = 0xF.
        TagPartByRoles(this, 0, 0, 1, 2, 3);
    }
};

// Develops the fitting and stores copies of its parts in its item.
void DevelopAndStore(BenchItem& held)
{
    // This assertion leaves just this helper when it fails; the calling test goes on.
    ASSERT_TRUE(held.Develop());
    Pattern* p = held.GetPattern();
    // The item gets clones, so its stored parts are separate objects from the pattern's own. The
    // tags are already set at this point and travel with them, which lets a later pass find them
    // through the item.
    for (int32_t i = 0; i < p->GetPartCount(); ++i)
        held.GetItem()->AddStoredPart(p->GetPart(i)->Clone(0), 0, 0, 1, false, false, false,
                                      false);
}

} // namespace

TEST(SurfaceTagsTest, ProbeFittingsFindThePartOfEachSurface)
{
    BenchDatabase database;
    {
        TaggedBend* bend = new TaggedBend();
        BenchItem held(bend);
        DevelopAndStore(held);
        ASSERT_EQ(4, bend->GetPartCount());
        EXPECT_EQ((std::vector<uint32_t>{0x1, 0x2, 0x4, 0x8}), PartTags(*bend));

        Pattern3D model(bend);
        GiveShell(model, true);
        // Making the record also collects the tags of the stored parts into the bend's table,
        // which SetRectSides reads next. The parts must therefore be stored before this call.
        SurfaceSegmentInfo* record = bend->NewSegmentInfo(&model, bend, nullptr, 0, 1, 0, -1, 0);
        ASSERT_NE(nullptr, record);
        // Rectangular ring: its four sides take the table's four entries.
        record->SetRectSides(90, bend->GetSurfaceTagEntry(0), bend->GetSurfaceTagEntry(1),
                             bend->GetSurfaceTagEntry(2), bend->GetSurfaceTagEntry(3));
        // At 90 degrees the third side has positions 7 and 0, the first 1 and 2, the fourth 3 and
        // 4, the second 5 and 6; their tags are 0x4, 0x1, 0x8 and 0x2.
        const uint32_t byPosition[8] = {0x4, 0x1, 0x1, 0x8, 0x8, 0x2, 0x2, 0x4};
        for (int32_t p = 0; p < 8; ++p)
            EXPECT_EQ(byPosition[p], record->TagAt(p, 0, 0)) << p;
        // Faces built round the ring through the record take those tags.
        for (int32_t p = 0; p < 8; ++p) {
            // AddQuad takes its place on the ring from the record, so the position has to be set
            // before each face is added.
            record->currentPosition = p;
            const Point3D a(p, 0, 0), b(p + 1, 0, 0), c(p + 1, 1, 0), d(p, 1, 0);
            EXPECT_EQ(1, model.AddQuad(a, b, c, d, 15, -1, 0, 0, 0, -1, 0, 0, 0, record));
        }
        // Eight faces leave four entries: a tag is listed once, in order of first use. CombinedTag
        // joins their bits, 0x4 + 0x1 + 0x8 + 0x2 = 0xF.
        EXPECT_EQ((std::vector<uint32_t>{0x4, 0x1, 0x8, 0x2}), TagList(record->usedTags));
        EXPECT_EQ(0xFu, record->CombinedTag());
        delete record;

        // The other skin finds none of the first skin's parts.
        bend->sizesAdjusted = 1;
        // The record itself is not wanted, only the table that making it fills, so it is freed at
        // once. Deleting a null result would do no harm.
        delete bend->NewSegmentInfo(&model, bend, nullptr, 0, 1, 0, -1, 0);
        EXPECT_EQ(0, bend->GetSurfaceTagEntry(0));
        bend->sizesAdjusted = 0;
    }
    {
        TaggedDuct* duct = new TaggedDuct();
        BenchItem held(duct);
        DevelopAndStore(held);
        Pattern3D model(duct);
        GiveShell(model, true);
        delete duct->NewSegmentInfo(&model, duct, nullptr, 0, 1, 0, -1, 0);
        // One part covers all four sides, so the first four entries hold the same tag.
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(0xF, duct->GetSurfaceTagEntry(i)) << i;
    }
}

TEST(SurfaceTagsTest, TheBuildDriverFreesTheTableAfterEachPass)
{
    BenchDatabase database;
    TaggedBend* bend = new TaggedBend();
    BenchItem held(bend);
    // The table is made by hand so that there is one to free; a build that left it alone would
    // fail the last check.
    bend->NewSurfaceTagTable();
    ASSERT_NE(nullptr, bend->surfaceTagTable);
    ASSERT_NE(nullptr, held.Build3D());
    EXPECT_EQ(nullptr, bend->surfaceTagTable);
}
