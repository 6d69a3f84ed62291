#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/cladding/CladdingCornerTool.h"
#include "patterns/cladding/CladdingPanel.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

struct CpSetting
{
    int32_t index;
    double value;
    bool option;
};

void CpApply(Pattern* p, const std::vector<CpSetting>& settings)
{
    for (const CpSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

void ExpectPoint(const Point3D& p, double x, double y, double z)
{
    EXPECT_NEAR(x, p.x, 1e-9);
    EXPECT_NEAR(y, p.y, 1e-9);
    EXPECT_NEAR(z, p.z, 1e-9);
}

} // namespace

TEST(CladdingPanel, DefaultPanelCorners)
{
    BenchDatabase database;
    BenchItem item(966);
    CladdingPanel* p = dynamic_cast<CladdingPanel*>(item.GetPattern());
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(32, p->GetDimCount());
    EXPECT_EQ(16, p->GetOptionCount());
    EXPECT_EQ(6, p->paramVersion);
    p->Calculate(0);
    ExpectPoint(p->cornerTopLeft, 1, 399, 0);
    ExpectPoint(p->cornerTopRight, 499, 399, 0);
    ExpectPoint(p->cornerBottomLeft, 1, 1, 0);
    ExpectPoint(p->cornerBottomRight, 499, 1, 0);
    EXPECT_NEAR(498, p->faceWidth, 1e-9);
    EXPECT_NEAR(398, p->faceHeight, 1e-9);
    EXPECT_NEAR(83, p->topFlangeLength, 1e-9);
    EXPECT_NEAR(41, p->bottomFlangeLength, 1e-9);
    EXPECT_NEAR(47, p->leftFlangeLength, 1e-9);
    EXPECT_NEAR(47, p->rightFlangeLength, 1e-9);
    EXPECT_NEAR(592, p->blankWidth, 1e-9);
    EXPECT_NEAR(522, p->blankHeight, 1e-9);
    EXPECT_EQ(-1, p->CheckDims(0));
}

TEST(CladdingPanel, DevelopsPlainBlank)
{
    BenchDatabase database;
    BenchItem item(966);
    CladdingPanel* p = dynamic_cast<CladdingPanel*>(item.GetPattern());
    ASSERT_NE(nullptr, p);
    ASSERT_TRUE(item.Develop());
    DevelopmentCheckInput input;
    input.surfaceArea = p->FacesArea();
    input.facetError = 1e-9;
    EXPECT_EQ("", FaultText(CheckDevelopment(*p, input)));
    EXPECT_TRUE(WritePartsPicture(p->parts, "cladding-plain.png"));
}
