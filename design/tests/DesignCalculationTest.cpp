// The main road of the design calculations: a supply main with branches, a
// bend, tees and terminals is sized in one run, classified, and stored and
// read back equal; the sizes agree with a table worked by hand. Also the
// run's settings and the sizes it gives sections left without one.
#include <memory>

#include "design/ButtonLookupTable.h"
#include "design/DesignObj.h"
#include "design/FittingKind.h"
#include "design/tests/DesignTestSupport.h"
#include "testing/VokTest.h"

namespace {

// Builds small networks by hand, runs the calculation and compares the sections with known
// results. SupplyMain is the shared network, and the rows of kHandSizes refer to its sections by
// the order in which they were added. The first test also classifies the nodes and compares a
// stored copy, while the others extend SupplyMain or build a network of their own. A
// DesignDatabase comes first in each test, so it is there before the design and outlives it.
// PrepareNetwork follows the last change to nodes or sections and precedes the run.
const double kNone = REALRange::Unset;

// A node's number is its place in the order of the Node calls, and sections name their ends by it,
// so a node put in the middle would shift the ends of the sections after it.
struct SupplyMain
{
    SupplyMain()
    {
        Node(new LineNode(), 0, 0);                                      // 0 source end
        Node(new LineNode(), 6000, 0);                                   // 1 tee
        Node(new LineNode(), 12000, 0);                                  // 2 bend
        Node(new LineNode(), 12000, -6000);                              // 3 tee
        Node(Terminal(0.4), 6000, 4000);                                 // 4
        Node(Terminal(0.4), 12000, -10000);                              // 5
        Node(Terminal(0.4), 16000, -6000);                               // 6
        DesignConstraints* main = new DesignConstraints();
        main->name = u"Main";
        main->shape = 3;
        // REALRange takes the maximum, the minimum and the default in that order; kNone leaves a
        // bound open. Here the velocity may lie between 2 and 6, with no preferred value.
        main->SetVelocityRange(REALRange(6, 2, kNone));
        main->SetPressureGradientRange(REALRange(1, kNone, kNone));
        design.AddConstraintSet(main);
        DesignConstraints* branch = new DesignConstraints();
        branch->name = u"Branch";
        branch->shape = 1;
        branch->SetVelocityRange(REALRange(5, 2, kNone));
        branch->SetPressureGradientRange(REALRange(1, kNone, kNone));
        design.AddConstraintSet(branch);
        // The flows are given, not summed from the terminals, and must balance by hand: 1.2 enters
        // node 1 and leaves as 0.8 and 0.4, and the 0.8 splits into two of 0.4 at node 3.
        Section(0, 1, 1.2, 0);
        Section(1, 2, 0.8, 0);
        Section(1, 4, 0.4, 1);
        Section(2, 3, 0.8, 0);
        Section(3, 5, 0.4, 1);
        Section(3, 6, 0.4, 1);
        for (double d : {100.0, 125.0, 160.0, 200.0, 250.0, 315.0, 355.0, 400.0, 450.0, 500.0,
                         560.0, 630.0, 710.0, 800.0, 900.0, 1000.0})
            design.AddStandardDiameter(d);
        // Depth follows from width at the aspect 1.5, which gives 300 x 200, 450 x 300, 600 x 400
        // and so on.
        for (double w : {300.0, 450.0, 600.0, 750.0, 900.0, 1050.0, 1200.0})
            design.AddStandardRectSize(w, w / 1.5);
        design.PrepareNetwork();
    }

    static LineNode* Terminal(double flow)
    {
        DesignTerminal* t = new DesignTerminal(nullptr, nullptr, 0, u"Grille");
        t->SetTerminalFlow(flow);
        return t;
    }
    void Node(LineNode* node, double x, double y)
    {
        node->Position.Set(x, y, 2700);
        design.nodes.InsertAt(node, -1);
    }
    void Section(int32_t start, int32_t end, double flow, int32_t set)
    {
        LineSection* s = new LineSection();
        s->StartNodeNumber = start;
        s->EndNodeNumber = end;
        s->Flow = flow;
        s->ConstraintIndex = set;
        design.sections.InsertAt(s, -1);
    }

    DesignObj design;
};

// Worked by hand: velocity limit 6 m/s (main) or 5 m/s (branch) gives the
// round diameter 2 sqrt(Q / (pi v)); a main at aspect 1.5 then takes the
// smallest standard rectangle covering its sides; velocity and friction
// (Colebrook, 0.15 mm, 1.204 kg/m3, 1.51e-5 m2/s) follow from the
// equivalent diameter (32 (ab)^3 / (pi^2 (a + b)))^(1/5) of the size taken.
struct HandSize
{
    int32_t section;
    // The section's own shape code, which differs from the set's: a set of shape 1 gives sections
    // of shape 4, while shape 3 stays 3.
    int32_t shape;
    // Width and depth are 0 in the round rows and are not compared there.
    double width;
    double depth;
    // The equivalent diameter for a rectangle, the diameter itself for a round section.
    double diameter;
    // Taken over the circle of the equivalent diameter, not the face of the rectangle: 1.2 through
    // 537.4 mm gives 5.29, where the 600 x 400 face would give 5.0.
    double velocity;
    double gradient;
};

// Sizes go up to the next standard one. 319.2 is just over 315, so it takes 355; 460 is just over
// 450, so the main stays at 600 x 400 even after the flow drops to 0.8.
const HandSize kHandSizes[] = {
    // 1.2 m3/s: 504.6 -> 563.4 x 375.6 -> 600 x 400, De 537.40 mm
    {0, 3, 600, 400, 537.399, 5.29051, 0.555604},
    // 0.8 m3/s: 412.0 -> 460.0 x 306.7 -> 600 x 400
    {1, 3, 600, 400, 537.399, 3.52701, 0.260791},
    // 0.4 m3/s: 319.2 -> 355
    {2, 4, 0, 0, 355, 4.04123, 0.557852},
    {3, 3, 600, 400, 537.399, 3.52701, 0.260791},
    {4, 4, 0, 0, 355, 4.04123, 0.557852},
    {5, 4, 0, 0, 355, 4.04123, 0.557852},
};

} // namespace

TEST(DesignCalculation, SupplyMainIsSizedClassifiedAndStored)
{
    DesignDatabase database;
    SupplyMain main;
    DesignObj& design = main.design;
    design.RunCalculation(nullptr);

    for (const HandSize& h : kHandSizes) {
        const LineSection* s = design.sections.Items()[h.section];
        EXPECT_EQ(h.shape, s->GetShape()) << h.section;
        if (h.shape == 3) {
            EXPECT_NEAR(h.width, s->GetWidth(0xF0000), 1e-6) << h.section;
            EXPECT_NEAR(h.depth, s->GetDepth(0xF0000), 1e-6) << h.section;
        }
        // The tolerances match the decimals written in the table: three for the diameter, five for
        // velocity and gradient.
        EXPECT_NEAR(h.diameter, s->GetDiameter(0xF0000), 1e-3) << h.section;
        EXPECT_NEAR(h.velocity, s->Velocity, 1e-5) << h.section;
        EXPECT_NEAR(h.gradient, s->LossRate, 1e-5) << h.section;
        const DesignConstraints* set = design.GetSectionConstraints(h.section);
        // Rounding up slows the air, so the lower limit matters too: 3.53 in the main still lies
        // above 2.
        EXPECT_TRUE(set->velocityRange.Allows(s->Velocity)) << h.section;
        EXPECT_TRUE(set->pressureGradientRange.Allows(s->LossRate)) << h.section;
    }
    EXPECT_EQ(0, design.SelectedSectionCount());

    design.ClassifyChangedNodes();
    // Node 0 has a single section, and at node 2 the main turns from +x to -y. Nodes 1 and 3 each
    // have one outlet straight on and one to the side.
    const int32_t kinds[] = {FittingOpenEnd, FittingRedILTee, FittingBend, FittingRedILTee,
                             FittingTerminal, FittingTerminal, FittingTerminal};
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(kinds[i], design.nodes.Items()[i]->FittingType) << i;
    LineNode* tee = design.nodes.Items()[1];
    EXPECT_EQ(design.sections.Items()[0], tee->GetInlet(0));
    // Outlet 0 is the run straight on and outlet 1 the branch.
    EXPECT_EQ(design.sections.Items()[1], tee->GetOutlet(0));
    EXPECT_EQ(design.sections.Items()[2], tee->GetOutlet(1));

    // The service's button lookups resolve the kinds by their names.
    ButtonLookupTable lookups;
    // These four names cover the kinds of all seven nodes, so a lookup that returns null means a
    // node's name does not match its kind.
    for (const char16_t* kind : {u"Bend", u"RedILTee", u"Terminal", u"OpenEnd"}) {
        ButtonLookupEntry* entry = new ButtonLookupEntry();
        entry->name = kind;
        entry->AddMapping(u"BUTTON");
        lookups.entries.InsertAt(entry, -1);
    }
    for (int32_t i = 0; i < design.nodes.Count(); ++i) {
        // Kept in a local so that the pointer from CStr stays valid during the lookup.
        const VokText name = design.nodes.Items()[i]->GetName();
        EXPECT_NE(nullptr, lookups.FindNext(name.CStr(), nullptr, true)) << i;
    }

    // The smart pointer owns the copy; back only borrows it and is null if another class was read.
    std::unique_ptr<Storable> made(DesignStreamCopy(design));
    DesignObj* back = dynamic_cast<DesignObj*>(made.get());
    ASSERT_NE(nullptr, back);
    // The copy is prepared and classified like the original but not calculated, so the sizes
    // compared below come from the stored data and not from a second run.
    back->PrepareNetwork();
    back->ClassifyChangedNodes();
    // Stops the test on a difference, since the loop indexes both arrays with one count.
    ASSERT_EQ(design.nodes.Count(), back->nodes.Count());
    for (int32_t i = 0; i < design.nodes.Count(); ++i) {
        const LineNode* a = design.nodes.Items()[i];
        const LineNode* b = back->nodes.Items()[i];
        EXPECT_EQ(a->ClassId(), b->ClassId()) << i;
        EXPECT_TRUE(a->Position == b->Position) << i;
        EXPECT_EQ(a->FittingType, b->FittingType) << i;
        EXPECT_EQ(a->GetTerminalFlow(), b->GetTerminalFlow()) << i;
        EXPECT_EQ(a->GetInletCount(), b->GetInletCount()) << i;
        EXPECT_EQ(a->GetOutletCount(), b->GetOutletCount()) << i;
    }
    ASSERT_EQ(design.sections.Count(), back->sections.Count());
    for (int32_t i = 0; i < design.sections.Count(); ++i) {
        const LineSection* a = design.sections.Items()[i];
        const LineSection* b = back->sections.Items()[i];
        EXPECT_EQ(a->StartNodeNumber, b->StartNodeNumber) << i;
        EXPECT_EQ(a->EndNodeNumber, b->EndNodeNumber) << i;
        EXPECT_EQ(a->ConstraintIndex, b->ConstraintIndex) << i;
        // Compared exactly, without a tolerance: storing must not change a single bit of the
        // value.
        EXPECT_EQ(a->GetWidth(0xF0000), b->GetWidth(0xF0000)) << i;
        EXPECT_EQ(a->GetDepth(0xF0000), b->GetDepth(0xF0000)) << i;
        EXPECT_EQ(a->GetDiameter(0xF0000), b->GetDiameter(0xF0000)) << i;
        EXPECT_EQ(a->Flow, b->Flow) << i;
        EXPECT_EQ(a->Velocity, b->Velocity) << i;
        EXPECT_EQ(a->LossRate, b->LossRate) << i;
    }
    // Equals leaves the flow range out, so a change there would not show here.
    ASSERT_EQ(2, back->constraints.Count());
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_TRUE(back->constraints.Items()[i]->Equals(*design.constraints.Items()[i]));
}

TEST(DesignCalculation, UnsizedSectionsTakeUpstreamOrDefaultSizes)
{
    DesignDatabase database;
    SupplyMain main;
    DesignObj& design = main.design;
    DesignConstraints* oval = new DesignConstraints();
    oval->shape = 2;
    // SupplyMain already holds sets 0 and 1, so this one is number 2.
    design.AddConstraintSet(oval);
    // A run after the last tee: its set gives no sizing rule.
    LineNode* end = new LineNode();
    end->Position.Set(12000, -14000, 2700);
    design.nodes.InsertAt(end, -1);
    LineSection* after = new LineSection();
    // Node 5 is the terminal at the end of section 4, which the run sizes at 355; that is the size
    // this section should take over.
    after->StartNodeNumber = 5;
    after->EndNodeNumber = design.nodes.Count() - 1;
    after->ConstraintIndex = 2;
    design.sections.InsertAt(after, -1);
    // A loose run no section feeds, and one without a set.
    LineNode* a = new LineNode();
    LineNode* b = new LineNode();
    a->Position.Set(50000, 0, 0);
    b->Position.Set(51000, 0, 0);
    design.nodes.InsertAt(a, -1);
    design.nodes.InsertAt(b, -1);
    LineSection* loose = new LineSection();
    loose->StartNodeNumber = design.nodes.Count() - 2;
    loose->EndNodeNumber = design.nodes.Count() - 1;
    // Only sets 0 to 2 exist, so 7 refers to none.
    loose->ConstraintIndex = 7;
    design.sections.InsertAt(loose, -1);
    // SupplyMain prepared the network before these nodes and sections were added, so it is done
    // again.
    design.PrepareNetwork();
    design.RunCalculation(nullptr);

    // A set of shape 2 gives section shape 5, so the shape comes from the section's own set and
    // only the size from upstream.
    EXPECT_EQ(5, after->GetShape());
    EXPECT_EQ(355, after->GetDiameter(0xF0000)) << "the sizes of the run feeding it";
    // No set: the shape code of the section handled before it.
    EXPECT_EQ(5, loose->GetShape());
    EXPECT_EQ(DesignDefaultSectionSize(), loose->GetWidth(0xF0000));
    EXPECT_EQ(DesignDefaultSectionSize(), loose->GetDepth(0xF0000));
}

TEST(DesignCalculation, EveryFifthSuppressedRunUpstreamIsLookedAt)
{
    DesignDatabase database;
    DesignObj design;
    const int32_t runs = 6;
    // Seven sections, 0 to 6, in one line need eight nodes, hence the extra one.
    for (int32_t i = 0; i <= runs + 1; ++i) {
        LineNode* n = new LineNode();
        n->Position.Set(1000.0 * i, 0, 0);
        design.nodes.InsertAt(n, -1);
    }
    for (int32_t i = 0; i <= runs; ++i) {
        LineSection* s = new LineSection();
        s->StartNodeNumber = i;
        s->EndNodeNumber = i + 1;
        design.sections.InsertAt(s, -1);
    }
    design.PrepareNetwork();
    // Sections 1..5 are suppressed, the fifth of them (1) sized; 6 is unsized.
    LineSection* sized = design.sections.Items()[1];
    sized->SetShape(3);
    sized->SetWidth(500, 0xF0000);
    sized->SetDepth(250, 0xF0000);
    for (int32_t i = 1; i <= 5; ++i)
        design.sections.Items()[i]->Suppression = 2;
    // Only section 6 is marked. The search goes back from it through 5, 4, 3 and 2, which have
    // been given no size, and takes 500 x 250 from section 1.
    for (int32_t i = 0; i < design.sections.Count(); ++i)
        design.sections.Items()[i]->NeedsUpdate = i == runs ? 1 : 0;
    design.RunCalculation(nullptr);
    EXPECT_EQ(500, design.sections.Items()[runs]->GetWidth(0xF0000));
    EXPECT_EQ(250, design.sections.Items()[runs]->GetDepth(0xF0000));
}

TEST(DesignCalculation, SettingsOutOfRangeFallBackToDefaults)
{
    DesignDatabase database;
    DatabaseFolder folder(u"design");
    // The aspect ratio 3 is accepted and differs from the default 1.5, which shows the file was
    // read. The other two values are refused one by one, without dropping the good one.
    folder.Write(u"DESIGN.INI",
                 "[SIZING_ATTRIBUTES]\r\nDEFAULT_ASPECT_RATIO=3\r\nROUND_TO_NEAREST_MM=-5\r\n"
                 "MERGE_REDUCER_FACTOR=500\r\n");
    DesignObj design;
    VokText report;
    design.ReadSizingSettings(folder.Path(u"DESIGN.INI").c_str(), &report);
    EXPECT_EQ(3, design.defaultAspectRatio);
    EXPECT_EQ(25, design.roundingStepMetric);
    // Not in the file, so it has its default.
    EXPECT_EQ(1, design.roundingStepImperial);
    EXPECT_EQ(1.5, design.mergeReducerFactor);
    // A string cannot be built from a null pointer, so an empty report is turned into empty text
    // first.
    const std::u16string text(report.CStr() ? report.CStr() : u"");
    EXPECT_NE(std::u16string::npos, text.find(u"ROUND_TO_NEAREST_MM"));
    EXPECT_NE(std::u16string::npos, text.find(u"MERGE_REDUCER_FACTOR"));
    EXPECT_EQ(std::u16string::npos, text.find(u"DEFAULT_ASPECT_RATIO"));

    DesignObj missing;
    // A value from before the call, to show that reading resets the settings even when there is no
    // file; a missing file is not reported.
    missing.defaultAspectRatio = 9;
    VokText none;
    missing.ReadSizingSettings(folder.Path(u"NONE.INI").c_str(), &none);
    EXPECT_EQ(1.5, missing.defaultAspectRatio);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(DesignCalculation, ARingOfUnsizedRunsTakesTheDefaultSize)
{
    DesignDatabase database;
    DesignObj design;
    for (int32_t i = 0; i < 3; ++i) {
        LineNode* n = new LineNode();
        // The middle node is moved off the line, so the ring is a triangle and no two sections lie
        // on each other.
        n->Position.Set(1000.0 * i, 500.0 * (i % 2), 0);
        design.nodes.InsertAt(n, -1);
    }
    for (int32_t i = 0; i < 3; ++i) {
        LineSection* s = new LineSection();
        s->StartNodeNumber = i;
        // The last section goes from node 2 back to node 0. Each section is therefore fed by
        // another unsized one, and the search upstream has to stop by itself before the default
        // size can be given.
        s->EndNodeNumber = (i + 1) % 3;
        design.sections.InsertAt(s, -1);
    }
    design.PrepareNetwork();
    design.RunCalculation(nullptr);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(DesignDefaultSectionSize(), design.sections.Items()[i]->GetDiameter(0xF0000));
}
