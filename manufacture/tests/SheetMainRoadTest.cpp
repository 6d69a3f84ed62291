// Developed parts on a 2500 x 1250 sheet, from placement to the built nest
// the NC writer takes.
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Nest.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StoredPart.h"
#include "item/ItemStruct.h"
#include "manufacture/leads/LeadsInfo.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/nesting/NestIslands.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/sheets/SheetSection.h"
#include "manufacture/sheets/ToolWork.h"
#include "manufacture/tests/MainRoadSheet.h"
#include "manufacture/tests/NestTestSupport.h"
#include "patterns/tests/ProbePattern.h"

namespace {

using namespace mainroad;

// Answers null when the island has no section of that type. The section still belongs to the
// island.
Section* FirstOfType(Island& island, int32_t type)
{
    for (int32_t s = 0; s < island.Count(); ++s)
        if (island.SectionAt(s)->type == type)
            return island.SectionAt(s);
    return nullptr;
}

// The edges count as on the sheet, with a small margin for rounding in computed points.
bool OnSheet(const Point2D& p)
{
    return p.X() >= -1e-6 && p.X() <= kSheetWidth + 1e-6 && p.Y() >= -1e-6 &&
           p.Y() <= kSheetHeight + 1e-6;
}

} // namespace

// Follows five placed parts through Prepare and checks the result from several sides: links
// against steps, cut order against containment, and the sheet's own totals against lengths added
// up here.
TEST(SheetMainRoadTest, DevelopedPartsAreNestedAndPrepared)
{
    MainRoad road;
    for (const auto& item : road.items)
        ASSERT_NE(nullptr, item->Stored());
    ASSERT_EQ(5, road.sheet->PartCount());
    // The stock of this item is used up, so its whole quantity was placed.
    EXPECT_EQ(0, road.items[1]->Stored()->GetRemaining());
    road.Prepare();
    SheetArchive& sheet = *road.sheet;
    EXPECT_EQ(u"Plasma", std::u16string(sheet.ToolWorkName().CStr()));
    EXPECT_EQ(road.machine, sheet.SheetMachine());

    // Every cut island of every placed part is cut exactly once.
    int32_t islandPositions = 0;
    // Two sets are compared: the links of the placed islands and the links named by the cut steps.
    // A failed insert below means a link cut twice, and the final comparison shows one left out or
    // one that no part has.
    std::set<int32_t> links;
    for (int32_t i = 0; i < sheet.nestGroup.Positions.Count(); ++i) {
        const PartPosition* position = sheet.nestGroup.Positions.Items()[i];
        islandPositions += position->IslandPositions.Count();
        for (int32_t k = 0; k < position->IslandPositions.Count(); ++k)
            links.insert(position->IslandPositions.Items()[k]->Link.Id);
    }
    // Five parts with two islands each.
    EXPECT_EQ(10, islandPositions);         // an outline and a hole each
    std::set<int32_t> inSteps;
    for (int32_t i = 0; i < sheet.nestGroup.CutOrder.GetCount(); ++i) {
        const CutOrderPos* step = sheet.nestGroup.CutOrder.GetPos(i);
        for (int32_t k = 0; k < step->Ids.Count(); ++k)
            EXPECT_TRUE(inSteps.insert(const_cast<CutOrderPos*>(step)->Ids.At(k).Id).second);
        // The keys must run from 0 without gaps, in the order of the steps.
        EXPECT_EQ(i, step->OrderKey);
    }
    EXPECT_EQ(links, inSteps);
    const std::vector<Island*> cut = road.CutIslands();
    ASSERT_EQ(10u, cut.size());
    // A set drops repeats, so the same size means ten different islands.
    EXPECT_EQ(10u, std::set<Island*>(cut.begin(), cut.end()).size());

    // Holes before the outline that holds them; outer lead-ins outside the
    // part, hole lead-ins inside the hole.
    for (size_t i = 0; i < cut.size(); ++i) {
        Island& island = *cut[i];
        Section* in = FirstOfType(island, Section::TypeLeadIn);
        ASSERT_NE(nullptr, in) << i;
        // The cut starts where the first element of the lead-in starts, so this is the pierce
        // point.
        const Point2D pierce = in->ElementAt(0)->StartPoint();
        // The contours are a rectangle and a round hole: their boxes tell.
        Box2D box;
        // Leads may have been added since the box was last cached, so it is worked out again.
        island.ClearBoxCache(1);
        island.GetBounds(box, 751);
        // The comparisons are strict: a pierce on the edge of the box counts as outside, which
        // would fail for a hole.
        const bool inBox = pierce.X() > box.MinX() && pierce.X() < box.MaxX() &&
                           pierce.Y() > box.MinY() && pierce.Y() < box.MaxY();
        if (island.cutSide == Island::Inner) {
            EXPECT_TRUE(inBox) << i;
            // Looks at the cuts made before this hole. An earlier outline round it would mean that
            // the part was already loose when the hole was cut.
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(cut[j]->cutSide == Island::Outer &&
                             nestisland::Contains(*cut[j], island))
                    << i << " " << j;
        } else {
            EXPECT_EQ(Island::Outer, island.cutSide);
            EXPECT_FALSE(inBox) << i;
        }
    }

    // Every move, cut or traverse, stays on the sheet.
    Point2D at(0, 0);
    double cutLength = 0, traverse = 0;
    for (Island* island : cut) {
        // Set again for each island, so one traverse is counted per island and none between its
        // sections.
        bool first = true;
        for (int32_t s = 0; s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            for (int32_t e = 0; e < section->Count(); ++e) {
                Def* element = section->ElementAt(e);
                EXPECT_TRUE(OnSheet(element->StartPoint()));
                EXPECT_TRUE(OnSheet(element->EndPoint()));
                // An arc can bulge past its end points, so the element's box is checked as well,
                // after bringing it up to date.
                element->UpdateBounds();
                EXPECT_TRUE(OnSheet(element->Bounds().Min()) && OnSheet(element->Bounds().Max()));
                if (first) {
                    traverse += at.DistanceTo(element->StartPoint());
                    first = false;
                }
                cutLength += element->Length();
            }
            // Ends up as the last point of the island's last section, where the next traverse
            // begins. Each section must have at least one element for this index to be valid.
            at = section->ElementAt(section->Count() - 1)->EndPoint();
        }
    }

    // Utilisation and tool work agree with the geometry.
    double partsArea = 0;
    // The area of one part times the number of its copies placed on sheets. If the parts covered
    // 312500 of the 3125000 on a 2500 x 1250 sheet, utilisation would be 10 percent.
    for (const auto& item : road.items)
        partsArea += item->Stored()->part->GetArea() * item->Stored()->GetNestedCount();
    EXPECT_NEAR(100 * partsArea / (kSheetWidth * kSheetHeight), sheet.Utilisation(false), 1e-6);
    // The distances and the time below are read from the sheet after this call has recorded them.
    ASSERT_EQ(1, sheet.RecordToolWork(road.machine));
    EXPECT_NEAR(cutLength, sheet.TotalCutDistance(), 1e-6);
    EXPECT_NEAR(traverse, sheet.TraverseDistance(), 1e-6);
    // The time depends on the traverse length alone: a length of 5000 would give 5000 * 60 / 20000
    // = 15.
    EXPECT_NEAR(traverse * 60 / 20000, sheet.TraverseTime(), 1e-9);
    EXPECT_NEAR(cutLength + traverse, sheet.TotalDistance(), 1e-6);

    // One whole-sheet section holds every step for the writer.
    ASSERT_EQ(1, sheet.SectionCount());
    // Ten steps, one for each of the ten islands.
    EXPECT_EQ(10, sheet.SectionAt(0)->wholePositions.Count());
}

TEST(SheetMainRoadTest, TheBuiltNestIsSharedAndReleasedOnce)
{
    MainRoad road;
    road.Prepare();
    SheetArchive& sheet = *road.sheet;
    // Prepare has built the nest and counts as its first user. The pointer is kept to tell the
    // same nest from a rebuilt one.
    Nest* built = sheet.builtNest;
    // A second user of another mode keeps the nest and is counted.
    EXPECT_EQ(0, sheet.BuildNest(3, road.machine, nullptr));
    EXPECT_EQ(built, sheet.builtNest);
    EXPECT_EQ(2, sheet.useCount);
    // The cut plan while the nest is held keeps it for its users.
    sheet.BuildCutPlan(road.machine);
    EXPECT_EQ(built, sheet.builtNest);
    // Takes the count from 2 to 1, so the nest stays. The next release reaches 0 and frees it, and
    // a further one answers 0 without pushing the count below zero.
    EXPECT_EQ(1, sheet.ReleaseBuiltNest());
    EXPECT_EQ(built, sheet.builtNest);
    EXPECT_EQ(1, sheet.ReleaseBuiltNest());
    EXPECT_EQ(nullptr, sheet.builtNest);
    EXPECT_EQ(0, sheet.ReleaseBuiltNest());
    EXPECT_EQ(0, sheet.useCount);
    // With the built nest gone, no cut step may keep a pointer to one of its islands.
    EXPECT_EQ(0, sheet.nestGroup.HasAttachedIslands());
}

TEST(SheetMainRoadTest, ACopyOfASheetGetsANameAndNoBuiltNestOfItsOwn)
{
    MainRoad road;
    road.Prepare();
    std::unique_ptr<SheetArchive> copy(road.sheet->Clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_FALSE(copy->GetName().EqualsExact(road.sheet->GetName()));
    // The clone is taken while the original holds a built nest, so a plain copy of the pointer and
    // the count would leave two sheets releasing one nest.
    EXPECT_EQ(nullptr, copy->builtNest);
    EXPECT_EQ(0, copy->useCount);
    EXPECT_EQ(0, copy->nestGroup.HasAttachedIslands());
    EXPECT_EQ(road.sheet->PartCount(), copy->PartCount());
    // Releasing the original leaves the copy whole.
    while (road.sheet->ReleaseBuiltNest()) {
    }
    ASSERT_EQ(1, copy->BuildNest(5, road.machine, nullptr));
    // Two checks in one: an empty nest gives -1, which no part count equals.
    EXPECT_EQ(road.sheet->PartCount(), copy->builtNest->GetCount() > 0 ? copy->PartCount() : -1);
    copy->ReleaseBuiltNest();
}

TEST(SheetMainRoadTest, SheetsWithNestsAndCutOrdersSurviveTheStream)
{
    MainRoad road;
    road.Prepare();
    SheetArchive& sheet = *road.sheet;
    // Each field gets a value of its own, so one that was dropped or swapped in the stream is
    // noticed.
    sheet.sourceRemnant = u"Galv12";
    sheet.offcutRemnant = u"Galv13";
    sheet.remnantStockUpdated = 1;
    sheet.sheetText = u"first sheet";
    sheet.SetName(u"S1-02", true, road.machine);
    // Handed to the sheet through its raw pointer; the test does not delete it.
    sheet.occupiedNest = new Nest();
    sheet.occupiedNest->AddPart(SheetOutline());
    std::unique_ptr<SheetArchive> back = nesttest::RoundTrip<SheetArchive>(sheet);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(SheetArchive::KindFlat, back->kind);
    // Both groups of digits in S1-02 count, which gives 102 and not 2.
    EXPECT_EQ(102, back->sheetNumber);
    EXPECT_EQ(u"S1-02", std::u16string(back->GetName().CStr()));
    EXPECT_EQ(u"Galv12", std::u16string(back->sourceRemnant.CStr()));
    EXPECT_EQ(u"Galv13", std::u16string(back->offcutRemnant.CStr()));
    EXPECT_TRUE(back->IsRemnantSheet());
    EXPECT_EQ(1, back->remnantStockUpdated);
    ASSERT_EQ(1, back->machineNames.Count());
    EXPECT_EQ(u"Plasma", std::u16string(back->machineNames.Items()[0]->CStr()));
    ASSERT_NE(nullptr, back->occupiedNest);
    EXPECT_EQ(1, back->occupiedNest->GetCount());
    // The original was written while its nest was in use. Use count and built nest are working
    // state and must start empty in the sheet that was read.
    EXPECT_EQ(0, back->useCount);
    EXPECT_EQ(nullptr, back->builtNest);

    NestGroup& group = back->nestGroup;
    ASSERT_EQ(sheet.nestGroup.Positions.Count(), group.Positions.Count());
    // New links are numbered from here, so losing the value could give a later link an id that is
    // already taken.
    EXPECT_EQ(sheet.nestGroup.NextLinkId, group.NextLinkId);
    ASSERT_EQ(sheet.nestGroup.CutOrder.GetCount(), group.CutOrder.GetCount());
    for (int32_t i = 0; i < group.CutOrder.GetCount(); ++i) {
        // The steps are compared pairwise by index, so their order has to survive as well as their
        // contents.
        CutOrderPos* a = sheet.nestGroup.CutOrder.GetPos(i);
        CutOrderPos* b = group.CutOrder.GetPos(i);
        EXPECT_EQ(a->FirstId(), b->FirstId());
        EXPECT_EQ(a->OrderKey, b->OrderKey);
        EXPECT_EQ(a->PartIndex, b->PartIndex);
        EXPECT_EQ(a->PierceLink.Id, b->PierceLink.Id);
        EXPECT_DOUBLE_EQ(a->autopiercepoint.X(), b->autopiercepoint.X());
        ASSERT_NE(nullptr, b->Leads);
        // The leads are compared by value, since the step that was read has an object of its own.
        EXPECT_TRUE(b->Leads->Equals(*a->Leads));
    }
    ASSERT_NE(nullptr, group.CutOrder.Work);
    EXPECT_EQ(u"Plasma", std::u16string(group.CutOrder.Work->name.CStr()));
    EXPECT_EQ(sheet.nestGroup.CutOrder.SheetCuts.Count(), group.CutOrder.SheetCuts.Count());

    // The stock is found again from the job's items after reading.
    NestJobItems items(false);
    // The list holds addresses of items that belong to road, so road has to outlive it.
    for (const auto& item : road.items)
        items.InsertAt(&item->item, -1);
    // The sheet read above was written before this call, so a second trip through the stream is
    // needed to carry the resolved sources.
    EXPECT_EQ(1, sheet.nestGroup.ResolveAllSources(items));
    std::unique_ptr<SheetArchive> resolved = nesttest::RoundTrip<SheetArchive>(sheet);
    ASSERT_NE(nullptr, resolved);
    EXPECT_EQ(1, resolved->nestGroup.RelinkAllSources(items, 7));
    // Relinking has to lead each part of the sheet that was read to the same stock as in the
    // original, at the same index.
    for (int32_t i = 0; i < resolved->PartCount(); ++i)
        EXPECT_EQ(sheet.StoredPartAt(i), resolved->StoredPartAt(i)) << i;
    items.Clear();
}

TEST(SheetMainRoadTest, AKeptCutOrderStillCutsHolesBeforeTheirOutline)
{
    // Placed parts list their outline first; preparing without rebuilding
    // the cut order must not cut a part free before its hole.
    mainroad::MainRoad road;
    // Passing false keeps the cut order as placement left it, which is the case the first test
    // does not reach.
    road.Prepare(false);
    const std::vector<Island*> cut = road.CutIslands();
    ASSERT_EQ(10u, cut.size());
    for (size_t i = 0; i < cut.size(); ++i) {
        // Outlines need no check of their own: the loop below tests each hole against the cuts
        // made before it, which covers the pairs that matter.
        if (cut[i]->cutSide != Island::Inner)
            continue;
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(cut[j]->cutSide == Island::Outer && nestisland::Contains(*cut[j], *cut[i]))
                << "hole " << i << " is cut after its outline " << j;
    }
}
