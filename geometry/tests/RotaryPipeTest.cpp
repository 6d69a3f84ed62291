#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/profile/rotary/RotaryPipe.h"
#include "geometry/tests/FlatTestParts.h"

namespace {

const double kRpPi = 3.14159265358979323846;

DynArray<double> RpList(std::vector<double> values)
{
    DynArray<double> list;
    for (double v : values)
        list.InsertAt(v, -1);
    return list;
}

std::unique_ptr<RotaryPipe> RpRoundTrip(RotaryPipe& pipe)
{
    Part::RegisterStoredClass();
    ByteBuffer bytes;
    StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&pipe, bytes));
    StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(bytes);
    EXPECT_EQ(0u, in.ErrorBits());
    return std::unique_ptr<RotaryPipe>(dynamic_cast<RotaryPipe*>(made));
}

TEST(RotaryPipeTest, EndsTheirAreasSlopesAndSetBacks)
{
    RotaryPipe pipe;
    EXPECT_EQ(12, pipe.NSC);
    EXPECT_EQ(RotaryEnd::Complex, pipe.End1.Type);
    EXPECT_EQ(1, pipe.End2.Kerf);
    EXPECT_EQ(2, pipe.End1.treatmentValue);
    EXPECT_DOUBLE_EQ(0, pipe.GetArea());

    // A complex end of four set-backs of 1 on a tube of 10 removes 10 pi; a
    // flat end removes nothing whatever its profile holds.
    pipe.SetSize(10, 100, 4);
    EXPECT_EQ(4, pipe.SetEndProfile(1, RpList({1, 1, 1, 1})));
    EXPECT_EQ(4, pipe.SetEndProfile(2, RpList({1, 1, 1, 1})));
    pipe.End2.Type = RotaryEnd::Flat;
    // The first area was kept: new profiles count once the caches go.
    EXPECT_NEAR(kRpPi * 10 * 100, pipe.GetArea(), 1e-9);
    pipe.ClearCaches();
    EXPECT_NEAR(-10 * kRpPi, pipe.End1.GetArea(), 1e-9);
    EXPECT_DOUBLE_EQ(0, pipe.End2.GetArea());
    EXPECT_NEAR(kRpPi * 10 * 100 - 10 * kRpPi, pipe.GetArea(), 1e-9);
    // A list of the wrong length and an unknown end are refused.
    EXPECT_EQ(0, pipe.SetEndProfile(1, RpList({5, 5, 5})));
    EXPECT_EQ(0, pipe.SetEndProfile(3, RpList({5, 5, 5, 5})));
    EXPECT_DOUBLE_EQ(1, pipe.End1.GetSetBackAt(2, 0));

    // The slope starts at the smallest set-back; a repeated last station
    // does not count as a station of its own.
    struct Case
    {
        std::vector<double> profile;
        double slope, start;
    };
    const Case cases[] = {
        {{3, 2, 0, 2, 4}, 45, 144},
        {{3, 2, 0, 2, 3, 3}, 45, 144},
        {{3, 2, 0, 2, 4}, 0, 0},
    };
    for (const Case& c : cases) {
        RotaryEnd end;
        end.SetDiameterAndCount(10, int32_t(c.profile.size()));
        for (size_t i = 0; i < c.profile.size(); ++i)
            end.Profile.At(int32_t(i)) = c.profile[i];
        end.SetType(RotaryEnd::Sloped, c.slope);
        EXPECT_DOUBLE_EQ(c.slope, end.SlopeAngle);
        EXPECT_DOUBLE_EQ(c.start, end.SlopeStartAngle);
    }

    // Counted backwards, station 0 is station 0 and station 3 of 12 is 9.
    RotaryPipe sloped;
    sloped.SetSize(100, 500, 12);
    std::vector<double> first(12, 5), second(12, 7);
    first[3] = 0;
    for (int32_t i = 0; i < 12; ++i)
        second[size_t(i)] = i;
    sloped.SetEndProfile(1, RpList(first));
    sloped.SetEndProfile(2, RpList(second));
    EXPECT_DOUBLE_EQ(0, sloped.End2.GetSetBackAt(0, 1));
    EXPECT_DOUBLE_EQ(9, sloped.End2.GetSetBackAt(3, 1));
    // End 1's first zero at station 3 turns both profiles by 3.
    sloped.End1.Type = RotaryEnd::Sloped;
    sloped.AlignSlopedEnds();
    EXPECT_DOUBLE_EQ(0, sloped.End1.GetSetBackAt(0, 0));
    EXPECT_DOUBLE_EQ(3, sloped.End2.GetSetBackAt(0, 0));
    // A zero already at station 0 of end 1 leaves the choice to end 2,
    // which is not sloped: nothing turns.
    sloped.AlignSlopedEnds();
    EXPECT_DOUBLE_EQ(3, sloped.End2.GetSetBackAt(0, 0));
}

TEST(RotaryPipeTest, LengthsCompareWithinTheToleranceAndSurviveTheStream)
{
    RotaryPipe pipe;
    pipe.SetSize(200, 1000, 8);
    pipe.End1.Type = RotaryEnd::Flat;
    pipe.End2.Type = RotaryEnd::Flat;
    pipe.End1.SetConnector(3, 2, 0);
    pipe.ExtendEnd(1, 0.0005);   // within the tolerance: nothing
    EXPECT_DOUBLE_EQ(1000, pipe.Length);
    pipe.ExtendEnd(2, 25);
    EXPECT_DOUBLE_EQ(1025, pipe.Length);

    std::unique_ptr<Island> hole(flattest::Rectangle(Island::Inner, 0, 0, 20, 10));
    const Point2D inset(300, 90);
    pipe.AddHole(new RotaryHole(hole.get(), &inset));
    pipe.AddHole(new RotaryHole(nullptr, nullptr));
    EXPECT_NEAR(kRpPi * 200 * 1025 + hole->GetArea(), pipe.GetArea(), 1e-6);

    std::unique_ptr<RotaryPipe> copy(pipe.Clone());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->Equals(&pipe, 0));
    copy->Diameter += 0.0005;
    EXPECT_TRUE(copy->Equals(&pipe, 0));
    copy->Diameter += 0.0015;
    EXPECT_FALSE(copy->Equals(&pipe, 0));
    copy->Diameter = pipe.Diameter;
    copy->End1.SetConnector(4, 2, 0);
    EXPECT_FALSE(copy->Equals(&pipe, 1));
    EXPECT_TRUE(copy->End1.Equals(pipe.End1, 1));
    // A hole moved along the pipe differs unless any hole will do.
    std::unique_ptr<RotaryPipe> moved(pipe.Clone());
    moved->Holes.Items()[0]->Inset.Set(301, 90);
    EXPECT_FALSE(moved->Equals(&pipe, 0));
    EXPECT_TRUE(moved->Equals(&pipe, 1));
    EXPECT_TRUE(moved->Holes.Items()[0]->Equals(pipe.Holes.Items()[0], 1));

    std::unique_ptr<RotaryPipe> read = RpRoundTrip(pipe);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->Equals(&pipe, 0));
    ASSERT_EQ(2, read->Holes.Count());
    ASSERT_TRUE(read->Holes.Items()[0]->Contour);
    EXPECT_NEAR(hole->GetArea(), read->Holes.Items()[0]->GetArea(), 1e-9);
    EXPECT_EQ(8, read->End2.GetProfileCount());

    // A part with a pipe is the pipe's surface, and its copy keeps the pipe.
    Part part;
    part.rotaryPipe = pipe.Clone();
    EXPECT_NEAR(pipe.GetArea(), part.GetArea(), 1e-9);
    Part::RegisterStoredClass();
    std::unique_ptr<Part> cloned(part.Clone(0));
    ASSERT_TRUE(cloned);
    auto* kept = dynamic_cast<RotaryPipe*>(cloned->rotaryPipe);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->Equals(&pipe, 0));
}

} // namespace
