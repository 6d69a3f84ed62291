// The design-line section: sizes and their units, marks, reversal, copies,
// walks and the stored form.
#include <memory>

#include "design/FallData.h"
#include "design/tests/DesignTestSupport.h"
#include "persist/StoreArchive.h"
#include "testing/VokTest.h"

namespace {

// A section written before its sizes carried a unit byte: the same layout
// without the byte at the end of its second section.
class OlderSection : public Storable
{
public:
    // Answering with the section's own class id lets this layout be read into a LineSection.
    uint32_t ClassId() const override { return LineSection::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        // Start node 1 comes first and the constraint index 5 last; the tests below look for both
        // after reading.
        int32_t numbers[4] = {1, 2, 0, 5};
        for (int32_t& n : numbers)
            archive.Transfer(n);
        archive.NextSection();
        // Width and depth lead the nine values, in metres: 0.2 and 0.1 read later as 200 and 100
        // in a metric base unit.
        double values[9] = {width, 0.1, 0, 0, 0, 0, 0, 0, 0};
        for (double& v : values)
            archive.TransferDouble(v);
        NodeExpansion expansion;
        archive.TransferObject(&expansion);
        int32_t flags = 0;
        archive.Transfer(flags);
        Point3D orientation;
        archive.TransferObject(&orientation);
        int32_t justification = 9;
        archive.Transfer(justification);
        DesignItemInfo info;
        archive.TransferObject(&info);
        // Ending the object here, with no unit byte written, is what makes the reader take the
        // sizes as metres.
        archive.EndObject();
    }
    double width = 0.2;
};

} // namespace

TEST(LineSection, SizesHeldInMetresReadInTheBaseUnit)
{
    DesignDatabase database;
    OlderSection older;
    LineSection section;
    EXPECT_EQ(0u, DesignRoundTrip(older, section));
    EXPECT_EQ(5, section.ConstraintIndex);
    EXPECT_NEAR(200, section.GetWidth(0xF0000), 1e-9);
    // The same width asked for through two unit codes: 0xF0000 gives 200 and 0x20000100 gives the
    // 0.2 that was stored.
    EXPECT_NEAR(0.2, section.GetWidth(0x20000100), 1e-12);
    // Setting a size must also replace the unit it is held in. If the section still took its value
    // as metres, 200 would read back as 200000.
    section.SetWidth(200, 0xF0000);
    EXPECT_NEAR(200, section.GetWidth(0xF0000), 1e-9);

    // The database made last decides the base unit, even with the metric one still alive. The same
    // 0.2 m now reads as 200 / 25.4, about 7.87 inches.
    DesignDatabase imperial(true);
    LineSection inInches;
    EXPECT_EQ(0u, DesignRoundTrip(older, inInches));
    EXPECT_NEAR(200 / 25.4, inInches.GetWidth(0xF0000), 1e-9);
}

TEST(LineSection, ChangeMarksFollowRealChanges)
{
    DesignDatabase database;
    LineSection s;
    s.SetWidth(300, 0xF0000);
    // Cleared so that the checks below see only marks raised by the calls that follow.
    s.NeedsUpdate = 0;
    // A difference of 0.0005 is within the tolerance for sizes and does not count as a change.
    s.SetWidth(300.0005, 0xF0000);
    EXPECT_EQ(0, s.NeedsUpdate);
    s.SetShape(3);
    EXPECT_EQ(0, s.NeedsUpdate) << "a first shape is no change";
    // SetShape returns the shape it replaces, here 3, and replacing one set shape by another does
    // raise the mark.
    EXPECT_EQ(3, s.SetShape(4));
    EXPECT_EQ(1, s.NeedsUpdate);

    s.SetFillMark(1);
    EXPECT_EQ(1, s.IsFillMarkFirst());
    // The two fill marks exclude each other, so setting the second takes the first away.
    s.SetFillMark(2);
    EXPECT_EQ(0, s.IsFillMarkFirst());
    EXPECT_EQ(1, s.IsFillMarkSecond());
    s.NeedsUpdate = 0;
    // A value that is no fill mark is ignored altogether: the second mark survives, as the last
    // check shows, and no update is asked for.
    s.SetFillMark(7);
    EXPECT_EQ(0, s.NeedsUpdate);
    s.SetNoHangers(1);
    EXPECT_EQ(1, s.IsNoHangers());
    EXPECT_EQ(1, s.IsFillMarkSecond());
}

TEST(LineSection, SizeQueriesByShape)
{
    DesignDatabase database;
    LineSection s;
    s.SetShape(3);
    s.SetDepth(200, 0xF0000);
    int32_t flag = -1;
    // The -7s tell an output that was left alone from one that was set to 0.
    double w = -7, d = -7, dia = -7;
    // The shape fits but the width is missing, so the query fails with the flag at 1 and the width
    // untouched. For shape 4 it fails too, but sets both sizes to 0.
    EXPECT_EQ(0, s.GetRectangularSize(flag, w, d));
    EXPECT_EQ(1, flag);
    EXPECT_EQ(-7, w);
    s.SetShape(4);
    EXPECT_EQ(0, s.GetRectangularSize(flag, w, d));
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, d);
    s.SetDiameter(250, 0xF0000);
    EXPECT_EQ(1, s.GetRoundSize(flag, dia));
    EXPECT_EQ(250, dia);
}

// Reversing swaps the nodes together with their numbers, and exchanges side-dependent values in
// pairs, 5 with 6 and 3 with 4, which is why a second call restores them.
TEST(LineSection, ReverseTwiceRestoresTheSection)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* a = net.Node(0, 0);
    LineNode* b = net.Node(10, 0);
    LineSection* s = net.Link(a, b);
    s->Justification = 5;
    s->OffsetSide = 3;
    s->Reverse();
    EXPECT_EQ(b, s->StartNode);
    EXPECT_EQ(0, s->EndNodeNumber);
    EXPECT_EQ(6, s->Justification);
    EXPECT_EQ(4, s->OffsetSide);
    s->Reverse();
    EXPECT_EQ(a, s->StartNode);
    EXPECT_EQ(5, s->Justification);
    EXPECT_EQ(3, s->OffsetSide);
}

// CopyDesignValues takes sizes, flow and fall but leaves out the offset side, which stays 0. Clone
// also takes the offset side and the node numbers.
TEST(LineSection, CopiesOfDesignValues)
{
    DesignDatabase database;
    OlderSection older;
    LineSection metres;
    DesignRoundTrip(older, metres);
    metres.Flow = 0.4;
    metres.Fall = new FallData(FallData::KindRatio, 50);
    metres.OffsetSide = 2;

    LineSection copy;
    copy.CopyDesignValues(metres);
    // The size held in metres is taken in the base unit on both sides.
    EXPECT_NEAR(200, copy.GetWidth(0xF0000), 1e-9);
    EXPECT_NEAR(200, metres.GetWidth(0xF0000), 1e-9);
    EXPECT_NEAR(100, copy.GetDepth(0xF0000), 1e-9);
    EXPECT_EQ(0.4, copy.Flow);
    ASSERT_NE(nullptr, copy.Fall);
    // The fall is copied as an object of its own, so changing one section's fall leaves the
    // other's alone.
    EXPECT_NE(metres.Fall, copy.Fall);
    EXPECT_EQ(0, copy.OffsetSide);

    std::unique_ptr<LineSection> clone(metres.Clone(0));
    EXPECT_EQ(1, clone->StartNodeNumber);
    EXPECT_EQ(2, clone->OffsetSide);
    // A ratio of 50 means 1 in 50, hence 1 / 50 = 0.02.
    EXPECT_DOUBLE_EQ(0.02, clone->Fall->GetGradient());
}

TEST(LineSection, StoredFormReadsBack)
{
    DesignDatabase database;
    LineSection s;
    s.StartNodeNumber = 3;
    s.EndNodeNumber = 4;
    s.ConstraintIndex = 1;
    s.SetWidth(400, 0xF0000);
    s.SetDepth(200, 0xF0000);
    s.Flow = 0.8;
    s.LossRate = 1.2;
    s.Velocity = 10;
    s.Flags = 0x21;
    s.Orientation.Set(0, 400, 0);
    s.Justification = 7;
    s.Fall = new FallData(FallData::KindAngle, 2);
    // Cleared after the size setters, which can raise it; the plain assignments that follow do
    // not.
    s.NeedsUpdate = 0;
    s.LabelOffset.Set(1, 2, 3);
    s.OffsetSide = 4;
    s.Shape = 3;
    s.Suppression = 2;

    LineSection back;
    // The target already holds a fall of another kind, so the read has to replace its contents.
    back.Fall = new FallData();
    EXPECT_EQ(0u, DesignRoundTrip(s, back));
    EXPECT_EQ(3, back.StartNodeNumber);
    EXPECT_EQ(4, back.EndNodeNumber);
    EXPECT_EQ(1, back.ConstraintIndex);
    EXPECT_EQ(400, back.GetWidth(0xF0000));
    EXPECT_EQ(200, back.GetDepth(0xF0000));
    EXPECT_EQ(0.8, back.Flow);
    EXPECT_EQ(1.2, back.LossRate);
    EXPECT_EQ(10, back.Velocity);
    EXPECT_EQ(0x21, back.Flags);
    EXPECT_TRUE(back.Orientation == s.Orientation);
    EXPECT_EQ(7, back.Justification);
    ASSERT_NE(nullptr, back.Fall);
    EXPECT_EQ(FallData::KindAngle, back.Fall->Kind);
    EXPECT_EQ(0, back.NeedsUpdate);
    EXPECT_TRUE(back.LabelOffset == s.LabelOffset);
    EXPECT_EQ(4, back.OffsetSide);
    EXPECT_EQ(0, back.Shape) << "the shape comes from the constraints again";
    EXPECT_EQ(0, back.Suppression);

    LineSection noFall;
    // Reading a section without a fall must remove the one left from the read above, not keep it.
    EXPECT_EQ(0u, DesignRoundTrip(noFall, back));
    EXPECT_EQ(nullptr, back.Fall);
}

TEST(LineSection, WalksEndOnBranchesAndLoops)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* a = net.Node(0, 0);
    LineNode* b = net.Node(10, 0);
    LineNode* c = net.Node(20, 0);
    LineNode* d = net.Node(20, 10);
    LineSection* ab = net.Link(a, b);
    LineSection* bc = net.Link(b, c);
    LineSection* cd = net.Link(c, d);
    DynPtrArray<LineSection> run(false);
    // The run lists only the sections strictly between the two ends: from ab to cd that is bc
    // alone.
    EXPECT_EQ(1, ab->FindSingleRunTo(cd, run, nullptr));
    ASSERT_EQ(1, run.Count());
    EXPECT_EQ(bc, run.Items()[0]);
    // The walk goes downstream only, so an upstream target is not found, and the failed search
    // also empties the list that held bc.
    EXPECT_EQ(0, bc->FindSingleRunTo(ab, run, nullptr));
    EXPECT_EQ(0, run.Count());

    // A loop back to the start: the walk and the upstream test both end.
    LineSection* da = net.Link(d, a);
    // With no target to meet, the walk would circle a, b, c, d for good unless it noticed the
    // loop; it reports failure instead.
    EXPECT_EQ(0, ab->FindSingleRunTo(nullptr, run, nullptr));
    EXPECT_EQ(1, LineSection::IsUpstreamOf(ab, cd));
    EXPECT_EQ(0, LineSection::IsUpstreamOf(nullptr, cd));
    EXPECT_EQ(da, ab->GetPreviousSection());

    // A second outlet at b stops the single run.
    net.Link(b, net.Node(10, -10));
    EXPECT_EQ(0, ab->FindSingleRunTo(cd, run, nullptr));
}

TEST(LineSection, SizeChangeAtTheEndNode)
{
    DesignDatabase database;
    TestNetwork net;
    LineSection* s = net.Link(net.Node(0, 0), net.Node(10, 0));
    s->EndNode->FittingType = 8;
    EXPECT_EQ(0, s->EndsAtSizeChange(0));
    // Type 8 counts as a size change only with a nonzero argument. Type 2 counts even with 0, and
    // type 7 does not count even with 1.
    EXPECT_EQ(1, s->EndsAtSizeChange(1));
    s->EndNode->FittingType = 2;
    EXPECT_EQ(1, s->EndsAtSizeChange(0));
    s->EndNode->FittingType = 7;
    EXPECT_EQ(0, s->EndsAtSizeChange(1));
}

TEST(FallData, GradientsByKind)
{
    DesignDatabase database;
    // A ratio of 0 would divide by zero, so the largest 32-bit integer stands in. The next value
    // shows that this is a near-zero test, not a cap: 1 / -0.00001 is only -100000, yet the
    // negative limit comes back.
    EXPECT_EQ(2147483647.0, FallData(FallData::KindRatio, 0).GetGradient());
    EXPECT_EQ(-2147483647.0, FallData(FallData::KindRatio, -0.00001).GetGradient());
    EXPECT_DOUBLE_EQ(0.02, FallData(FallData::KindRatio, 50).GetGradient());
    // An angle is in degrees and gives its tangent, 1 for 45.
    EXPECT_NEAR(1, FallData(FallData::KindAngle, 45).GetGradient(), 1e-12);
    // A kind of 0 gives a level gradient whatever the value, here 3.
    EXPECT_EQ(0, FallData(0, 3).GetGradient());
    EXPECT_EQ(0.5, FallData(FallData::KindGradient, 0.5).GetGradient());
}
