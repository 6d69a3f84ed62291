// The shipped configuration's duct service as the design fill meets it: its
// buttons' summaries of their item files, and a design line filled from them.
#include "testing/VokTest.h"
#include <cmath>
#include "config/tests/StarterTestSupport.h"

#include "config/StarterConfig.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "design/DesignClasses.h"
#include "design/DesignConstraints.h"
#include "design/DesignFitting.h"
#include "design/DesignObj.h"
#include "design/DesignRunBuilder.h"
#include "design/JobDesignInterface.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "item/ItemStruct.h"
#include "job/document/JobClasses.h"
#include "job/document/ManualNestJob.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternGuards.h"

namespace {

CacheItem* ButtonEntry(SystemDef& used, const char16_t* code)
{
    ScriptCmds* button = used.NextButtonWithCode(code, nullptr);
    return button && button->items.Count() > 0 ? button->items.At(0) : nullptr;
}

} // namespace

TEST(StarterDesign, TheDuctButtonsKnowTheirFittingsAndFillADesignLine)
{
    StarterConfig::RegisterItemWriting();
    StarterInstall install(StarterWide(VOK_STARTER_CONFIG));
    VokDatabase& database = install.database;
    ASSERT_TRUE(database.LoadAll(nullptr));
    RegisterDesignClasses();
    RegisterJobClasses();
    ServicingInfo& services = *database.services;
    ServiceType* service = services.services.GetAt(0);
    ASSERT_NE(nullptr, service);
    SystemDef* used = services.GetTemplate(service->templateId);
    ASSERT_NE(nullptr, used);

    // The summaries were read from the item files when the configuration
    // was written: kind and shape as the fill looks for them.
    const struct
    {
        const char16_t* code;
        int32_t kind;
        int32_t shape;
    } summaries[] = {{u"R-STRAIGHT", 1, 3}, {u"R-BEND", 2, 3}, {u"C-STRAIGHT", 1, 4}, {u"C-BEND", 2, 4}};
    for (const auto& expected : summaries) {
        CacheItem* entry = ButtonEntry(*used, expected.code);
        ASSERT_NE(nullptr, entry) << StarterNarrow(VokText(expected.code));
        EXPECT_EQ(expected.kind, entry->GetKind()) << StarterNarrow(VokText(expected.code));
        EXPECT_EQ(expected.shape, entry->GetShape()) << StarterNarrow(VokText(expected.code));
    }

    // A rectangular line turning a right angle.
    DesignObj* design = new DesignObj();
    design->serviceId = service->id;
    const Point3D points[] = {Point3D(0, 0, 2700), Point3D(6000, 0, 2700), Point3D(6000, 4000, 2700)};
    for (const Point3D& p : points) {
        LineNode* node = new LineNode();
        node->Position = p;
        node->Number = design->nodes.Count();
        design->nodes.InsertAt(node, -1);
    }
    for (int32_t i = 0; i < 2; ++i) {
        LineSection* line = new LineSection();
        line->StartNodeNumber = i;
        line->EndNodeNumber = i + 1;
        line->SetShape(LineSection::ShapeRectangular);
        line->SetWidth(600, 0xF0000);
        line->SetDepth(400, 0xF0000);
        design->sections.InsertAt(line, -1);
    }
    design->PrepareNetwork();
    design->ClassifyChangedNodes();
    ManualNestJob job;
    JobDesignInterface di(&job);
    ASSERT_EQ(1, di.AddDesignObjectToJob(design));
    di.FillDesignObject(design);

    int32_t bends = 0, straights = 0, others = 0;
    for (int32_t i = 0; i < job.items.Count(); ++i) {
        ItemStruct* item = static_cast<ItemStruct*>(job.items.Items()[i]);
        const int32_t number = item && item->pattern ? item->pattern->number : 0;
        (number == 3 ? bends : number == 1 ? straights : others) += 1;
        EXPECT_EQ(1, item ? item->quantity : 0) << "item " << i;
    }
    EXPECT_EQ(1, bends);
    EXPECT_GE(straights, 2);
    EXPECT_EQ(0, others);
}

TEST(StarterDesign, FilledBendsAndTerminalsTakeTheSizeOfTheirLine)
{
    StarterConfig::RegisterItemWriting();
    StarterInstall install(StarterWide(VOK_STARTER_CONFIG));
    VokDatabase& database = install.database;
    ASSERT_TRUE(database.LoadAll(nullptr));
    RegisterDesignClasses();
    RegisterJobClasses();
    ServiceType* service = database.services->services.GetAt(0);
    ASSERT_NE(nullptr, service);

    // A line of a size no item file holds, turning a right angle to a terminal.
    DesignObj* design = new DesignObj();
    design->serviceId = service->id;
    DynArray<Point3D> run;
    run.InsertAt(Point3D(0, 0, 2700), -1);
    run.InsertAt(Point3D(6000, 0, 2700), -1);
    run.InsertAt(Point3D(6000, 4000, 2700), -1);
    DesignWorkingSize size;
    size.shape = LineSection::ShapeRectangular;
    size.width = 450;
    size.depth = 250;
    ASSERT_EQ(2, AddDesignRun(*design, run, size));
    ASSERT_NE(nullptr, SetTerminalFlow(*design, 2, 0.2));
    ManualNestJob job;
    JobDesignInterface di(&job);
    ASSERT_EQ(1, di.AddDesignObjectToJob(design));
    {
        // The view fills with the ends sized from their connectors.
        LocalSettingGuard endSizes(7, 1);
        ASSERT_TRUE(endSizes.IsActive());
        di.FillDesignObject(design);
    }

    int32_t bends = 0, terminals = 0;
    for (int32_t i = 0; i < job.items.Count(); ++i) {
        ItemStruct* item = static_cast<ItemStruct*>(job.items.Items()[i]);
        ASSERT_TRUE(item && item->pattern);
        bends += item->pattern->number == 3;
        terminals += item->pattern->number == 19;
        // Every end of a bend or straight meets the line; a terminal meets it with one end.
        int32_t sized = 0;
        for (int32_t e = 0; e < item->GetEndCount(); ++e) {
            const Size2D dims = item->GetEndDimSize(e);
            // The connector is what the lists and prices read.
            const Size2D connector = item->GetConnectorSize(e, false);
            sized += std::fabs(dims.Width() - 450) < 0.01 && std::fabs(dims.Height() - 250) < 0.01 &&
                     std::fabs(connector.Width() - 450) < 0.01 &&
                     std::fabs(connector.Height() - 250) < 0.01;
        }
        EXPECT_EQ(item->pattern->number == 19 ? 1 : item->GetEndCount(), sized)
            << "pattern " << item->pattern->number;
    }
    EXPECT_EQ(1, bends);
    EXPECT_EQ(1, terminals);
}

namespace {

// A main along x from the origin with a branch square to it at each of the
// given nodes (alternately to either side, or upwards); lines of the shape,
// the main's size up to the first branch, then the out size, and the
// branches' size.
DesignObj* MakeBranchedMain(int32_t serviceId, int32_t shape, int32_t branches, double main,
                            double mainDepth, double out, double outDepth, double branch,
                            double branchDepth, bool upwards)
{
    DesignObj* design = new DesignObj();
    design->serviceId = serviceId;
    auto node = [&](double x, double y, double z) {
        LineNode* n = new LineNode();
        n->Position = Point3D(x, y, z);
        n->Number = design->nodes.Count();
        design->nodes.InsertAt(n, -1);
        return n->Number;
    };
    auto line = [&](int32_t from, int32_t to, double size, double depth) {
        LineSection* s = new LineSection();
        s->StartNodeNumber = from;
        s->EndNodeNumber = to;
        s->SetShape(shape);
        if (shape == LineSection::ShapeRound) {
            s->SetDiameter(size, 0xF0000);
        } else {
            s->SetWidth(size, 0xF0000);
            s->SetDepth(depth, 0xF0000);
        }
        design->sections.InsertAt(s, -1);
    };
    for (int32_t i = 0; i <= branches + 1; ++i)
        node(6000.0 * i, 0, 2700);
    for (int32_t i = 0; i <= branches; ++i)
        line(i, i + 1, i == 0 ? main : out, i == 0 ? mainDepth : outDepth);
    for (int32_t i = 1; i <= branches; ++i)
        line(i, upwards ? node(6000.0 * i, 0, 5700) : node(6000.0 * i, i % 2 ? 4000 : -4000, 2700),
             branch, branchDepth);
    design->PrepareNetwork();
    design->ClassifyChangedNodes();
    return design;
}

// The node's tee serves its inlet and branch and, directly or through the
// reducer after it, its run; each end serving a line lies on the line's
// axis facing along it, has its size and meets a straight of the line there.
void ExpectTeeAtNode(LineNode* node, int32_t pattern, bool reducer)
{
    const NodeExpansion& e = node->Expansion;
    ASSERT_EQ(reducer ? 2 : 1, e.ItemCount());
    ItemStruct* tee = e.GetItem(0);
    ASSERT_NE(nullptr, tee);
    EXPECT_EQ(pattern, tee->GetPatternNumber());
    EXPECT_EQ(3, tee->GetEndCount());
    for (int32_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        int64_t id;
        int32_t end = -1;
        ItemStruct* holder = nullptr;
        const LineSection* line = c == 0 ? node->GetInlet(0) : node->GetOutlet(c - 1);
        if (c == 0)
            e.GetInletItem(0, id, end, holder);
        else
            e.GetOutletItem(c - 1, id, end, holder);
        ASSERT_EQ(c == 1 && reducer ? e.GetItem(1) : tee, holder);
        ASSERT_NE(nullptr, line);
        const Point3D along = line->GetDirection().Unit().Times(c == 0 ? -1 : 1);
        const Point3D facing = holder->GetEndUpPoint(end).Unit();
        EXPECT_GT(facing.Dot(along), 0.999);
        const Point3D off = holder->GetEndPoint(end).Minus(node->GetPosition());
        EXPECT_LT(off.Minus(along.Times(off.Dot(along))).Length(), 0.01);
        // The straight of the line that meets this end.
        const NodeExpansion& straights = line->Expansion;
        ItemStruct* met = nullptr;
        int32_t metEnd = -1;
        for (int32_t k = 0; k < straights.ItemCount() && !met; ++k) {
            ItemStruct* s = straights.GetItem(k);
            for (int32_t j = 0; s && j < s->GetEndCount() && !met; ++j)
                if (s->GetEndPoint(j).IsNear(holder->GetEndPoint(end), 0.01)) {
                    met = s;
                    metEnd = j;
                }
        }
        ASSERT_NE(nullptr, met);
        EXPECT_LT(met->GetEndUpPoint(metEnd).Unit().Dot(facing), -0.999);
        // The end has the line's size (a body laid on its side for a branch
        // upwards has it the other way round) and the tee's body stands as
        // high as the straights of the size it carries.
        const bool round = line->GetShape() == LineSection::ShapeRound;
        const double w = round ? 0 : line->GetWidth(0xF0000);
        const double d = round ? 0 : line->GetDepth(0xF0000);
        const double r = round ? line->GetDiameter(0xF0000) : 0;
        EXPECT_TRUE(holder->SetEndSize(end, w, d, r, true, line->GetShape()) ||
                    (c < 2 && holder->SetEndSize(end, d, w, r, true, line->GetShape())));
        if (c < 2 && holder == tee)
            EXPECT_NEAR(met->GetBox(false).SizeZ(), tee->GetBox(false).SizeZ(), 0.5);
    }
    if (reducer) {
        // The reducer starts where the tee's run ends, facing it.
        int32_t s = 0, f = 1, rs = 0, rf = 1;
        tee->GetMainEnds(s, f);
        e.GetItem(1)->GetMainEnds(rs, rf);
        EXPECT_TRUE(tee->GetEndPoint(f).IsNear(e.GetItem(1)->GetEndPoint(rs), 0.01));
        EXPECT_LT(tee->GetEndUpPoint(f).Unit().Dot(e.GetItem(1)->GetEndUpPoint(rs).Unit()), -0.999);
    }
}

} // namespace

TEST(StarterDesign, BranchedMainsGetATeeAtEachBranchAndAReducerWhereTheRunNarrows)
{
    StarterConfig::RegisterItemWriting();
    StarterInstall install(StarterWide(VOK_STARTER_CONFIG));
    VokDatabase& database = install.database;
    ASSERT_TRUE(database.LoadAll(nullptr));
    RegisterDesignClasses();
    RegisterJobClasses();
    ServiceType* service = database.services->services.GetAt(0);
    ASSERT_NE(nullptr, service);

    // Rectangular mains with two branches to their sides or upwards, round
    // ones with one; a main that leaves its first tee smaller gets a reducer
    // there.
    const struct
    {
        int32_t shape, branches;
        double main, mainDepth, out, outDepth, branch, branchDepth;
        bool upwards;
        int32_t pattern;
    } cases[] = {{LineSection::ShapeRectangular, 2, 600, 400, 600, 400, 300, 200, false, 1},
                 {LineSection::ShapeRectangular, 2, 600, 400, 600, 400, 300, 200, true, 1},
                 {LineSection::ShapeRectangular, 2, 600, 400, 450, 300, 300, 200, false, 1},
                 {LineSection::ShapeRound, 1, 400, 0, 400, 0, 250, 0, false, 48},
                 {LineSection::ShapeRound, 1, 400, 0, 315, 0, 250, 0, false, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        SCOPED_TRACE(c.upwards);
        SCOPED_TRACE(c.out);
        DesignObj* design =
            MakeBranchedMain(service->id, c.shape, c.branches, c.main, c.mainDepth, c.out,
                             c.outDepth, c.branch, c.branchDepth, c.upwards);
        ManualNestJob job;
        JobDesignInterface di(&job);
        ASSERT_EQ(1, di.AddDesignObjectToJob(design));
        // The view fills, and the ends are read, with the sizes from their connectors.
        LocalSettingGuard endSizes(7, 1);
        di.FillDesignObject(design);
        int32_t tees = 0;
        for (int32_t i = 0; i < job.items.Count(); ++i)
            tees += static_cast<ItemStruct*>(job.items.Items()[i])->GetEndCount() == 3;
        EXPECT_EQ(c.branches, tees);
        for (int32_t i = 1; i <= c.branches; ++i) {
            SCOPED_TRACE(i);
            LineNode* node = design->nodes.Items()[i];
            EXPECT_EQ(1, node->Expansion.TestFlags(1)) << StarterNarrow(node->Expansion.Message);
            ExpectTeeAtNode(node, c.pattern, i == 1 && c.out != c.main);
        }
    }
}

TEST(StarterDesign, ASizedSupplyMainOfEitherShapeIsFilledAtEveryNode)
{
    StarterConfig::RegisterItemWriting();
    StarterInstall install(StarterWide(VOK_STARTER_CONFIG));
    ASSERT_TRUE(install.database.LoadAll(nullptr));
    RegisterDesignClasses();
    RegisterJobClasses();
    ServiceType* service = install.database.services->services.GetAt(0);
    ASSERT_NE(nullptr, service);
    // The shape codes of the constraint set: rectangular, round.
    for (int32_t shape : {3, 1}) {
        SCOPED_TRACE(shape);
        // A source, two tees, a bend and three terminals; the lines sized
        // from the terminals' flows, so that the run narrows at the tees.
        DesignObj* design = new DesignObj();
        design->serviceId = service->id;
        auto node = [&](LineNode* n, double x, double y) {
            n->Position.Set(x, y, 2700);
            n->Number = design->nodes.Count();
            design->nodes.InsertAt(n, -1);
        };
        auto terminal = [](double flow) {
            DesignTerminal* t = new DesignTerminal(nullptr, nullptr, 0, u"Grille");
            t->SetTerminalFlow(flow);
            return t;
        };
        node(new LineNode(), 0, 0);
        node(new LineNode(), 6000, 0);
        node(new LineNode(), 12000, 0);
        node(new LineNode(), 12000, -6000);
        node(terminal(0.4), 6000, 4000);
        node(terminal(0.4), 12000, -10000);
        node(terminal(0.4), 16000, -6000);
        DesignConstraints* sizing = new DesignConstraints();
        sizing->name = u"Main";
        sizing->shape = shape;
        sizing->SetVelocityRange(REALRange(6, 2, REALRange::Unset));
        sizing->SetPressureGradientRange(REALRange(1, REALRange::Unset, REALRange::Unset));
        design->AddConstraintSet(sizing);
        const struct
        {
            int32_t start, end;
            double flow;
        } lines[] = {{0, 1, 1.2}, {1, 2, 0.8}, {1, 4, 0.4}, {2, 3, 0.8}, {3, 5, 0.4}, {3, 6, 0.4}};
        for (const auto& l : lines) {
            LineSection* s = new LineSection();
            s->StartNodeNumber = l.start;
            s->EndNodeNumber = l.end;
            s->Flow = l.flow;
            s->ConstraintIndex = 0;
            design->sections.InsertAt(s, -1);
        }
        for (double d : {160.0, 200.0, 250.0, 315.0, 355.0, 400.0, 450.0, 500.0, 560.0, 630.0})
            design->AddStandardDiameter(d);
        for (double w : {300.0, 450.0, 600.0, 750.0, 900.0})
            design->AddStandardRectSize(w, w / 1.5);
        design->PrepareNetwork();
        design->RunCalculation(nullptr);
        design->ClassifyChangedNodes();
        ManualNestJob job;
        JobDesignInterface di(&job);
        ASSERT_EQ(1, di.AddDesignObjectToJob(design));
        LocalSettingGuard endSizes(7, 1);
        di.FillDesignObject(design);

        // Every node but the open source holds its fittings, in the job.
        for (int32_t i = 1; i < design->nodes.Count(); ++i) {
            SCOPED_TRACE(i);
            const NodeExpansion& e = design->nodes.Items()[i]->Expansion;
            EXPECT_EQ(1, e.TestFlags(1)) << StarterNarrow(e.Message);
            ASSERT_GT(e.ItemCount(), 0);
            for (int32_t k = 0; k < e.ItemCount(); ++k)
                EXPECT_NE(nullptr, job.FindItemById(int64_t(e.GetItem(k)->handle), -1));
        }
        for (int32_t i = 0; i < design->sections.Count(); ++i)
            EXPECT_GT(design->sections.Items()[i]->Expansion.ItemCount(), 0) << "line " << i;
    }
}
