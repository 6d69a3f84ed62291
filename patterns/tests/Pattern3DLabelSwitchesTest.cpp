/*
 * Checks that the labels a Pattern3D model builds follow switches held in the database. Connector
 * labels take their name and size switches from one of two pairs, picked by whether the model is a
 * private build, and dimension labels change between a letter and a caption. The fixture holds a
 * probe with one connector record in a bench item and sets the cached-build switch to 0. The
 * cache, the setup and the take-off record are shared by the whole process, so whatever a test
 * changes there has to be put back.
 */
#include "testing/VokTest.h"
#include "patterns/model3d/Pattern3D.h"

#include "app/TextHolder.h"
#include "database/SetupInfo.h"
#include "database/TakeOffInfo.h"
#include "database/VokDatabase.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternCache.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/Annotate3D.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// A probe straight on the bench database whose first end has a 400 x 200
// rectangular connector; annotations are let through the cache gate.
class Pattern3DLabelSwitchesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cache = PatternCache::Instance();
        savedCached = cache->cachedBuild;
        cache->cachedBuild = 0;
        probe = new ProbeStraight(1);
        held = new BenchItem(probe);
        ConnDef* rect = new ConnDef(bench.rectangularConnector);
        rect->shape = 1;
        rect->width = 400;
        rect->depth = 200;
        held->GetItem()->connectors.InsertAt(rect, -1);
    }
    void TearDown() override
    {
        delete held;
        cache->cachedBuild = savedCached;
    }

    // The connector label of end 1 in a model built privately or not.
    const Annotate3D* Label(Pattern3D& model)
    {
        // End 1 is passed explicitly. The search then runs backwards, so the newest text is found,
        // and the kind is checked before the cast because the list can hold other primitives and
        // null entries.
        model.AddConnectorLabel(Point3D(), 63, 0, 0, 0, 1, 0, 0);
        const Pattern3D::PrimitiveList& list = model.Primitives();
        for (int32_t i = list.Count() - 1; i >= 0; --i)
            if (const Def3D* d = list.At(i))
                if (d->GetKind() == Def3D::KindText)
                    return static_cast<const Annotate3D*>(d);
        return nullptr;
    }

    BenchDatabase bench;
    ProbeStraight* probe = nullptr;
    BenchItem* held = nullptr;
    PatternCache* cache = nullptr;
    int32_t savedCached = 0;
};

} // namespace

TEST_F(Pattern3DLabelSwitchesTest, ConnectorLabelsShowNamesAndSizesAsTheBuildsPairSays)
{
    SetupInfo& setup = VokDatabase::Get()->setup;
    EXPECT_EQ(1, setup.ShowsConnectorNames(0));
    EXPECT_EQ(1, setup.ShowsConnectorSizes(1));
    struct Case
    {
        // For example, the fourth row turns pair 0 off, yet a private build still shows the name
        // and 400 x 200, because it reads pair 1, which stays on.
        int32_t pair, names, sizes, privateBuild;
        bool nameShown;
        double width, depth;
    } cases[] = {
        {0, 1, 1, 0, true, 400, 200},
        {0, 0, 1, 0, false, 400, 200},
        {0, 1, 0, 0, true, 0, 0},
        {0, 0, 0, 1, true, 400, 200},    // a private build reads the second pair
        {1, 0, 0, 0, true, 400, 200},
        {1, 0, 1, 1, false, 400, 200},
        {1, 1, 0, 1, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pair << c.names << c.sizes << c.privateBuild);
        // The guard has to exist before the label is built. It ends with each pass of the loop, so
        // the next case starts from restored switches.
        ConnectorLabelSwitches switches(setup, c.pair, c.names, c.sizes);
        Pattern3D model(probe);
        model.SetPrivateBuild(c.privateBuild);
        const Annotate3D* label = Label(model);
        ASSERT_NE(nullptr, label);
        EXPECT_EQ(c.nameShown ? "Bench Slip" : "", VokTestNarrow(label->secondText.CStr()));
        EXPECT_EQ(c.width, label->value1);
        EXPECT_EQ(c.depth, label->value2);
    }
    // The guard puts both pairs back.
    EXPECT_EQ(1, setup.showConnectorNames);
    EXPECT_EQ(1, setup.showConnectorSizes);
    EXPECT_EQ(1, setup.showConnectorNames2);
    EXPECT_EQ(1, setup.showConnectorSizes2);
}

TEST_F(Pattern3DLabelSwitchesTest, TakeOffSwitchShowsCaptionsOutsideTheCaptionRange)
{
    const int32_t caption = 998461;
    TextHolder::Instance()->AddText(u"Wd", caption);
    probe->GetDim(0)->letterIndex = 0;
    probe->GetDim(0)->captionTextId = caption;
    probe->dimCaptionFlag = 1;
    probe->number = 7;
    TakeOffInfo& takeOff = VokDatabase::Get()->takeOff;
    EXPECT_EQ(0, takeOff.dimCaptionLabels);
    Pattern3D model(probe);
    const VokText letter(VokText().AppendChar(probe->GetDim(0)->GetLetter()));
    EXPECT_TRUE(model.GetDimLabel(0).EqualsExact(letter));
    // The model was built before this change, so the new label shows that GetDimLabel reads the
    // switch at the time of the call. The caption needs both this switch and the probe's
    // dimCaptionFlag.
    takeOff.dimCaptionLabels = 1;
    EXPECT_TRUE(model.GetDimLabel(0).EqualsExact(VokText(u"Wd")));
    probe->dimCaptionFlag = 0;
    EXPECT_TRUE(model.GetDimLabel(0).EqualsExact(letter)) << "the pattern's switch still rules";
    // The fixture does not save this switch, so the test resets it itself.
    takeOff.dimCaptionLabels = 0;
}
