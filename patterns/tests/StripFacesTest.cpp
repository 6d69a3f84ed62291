#include "testing/VokTest.h"
#include "patterns/model3d/Pattern3D.h"

#include "geometry/kernel/Matrix3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3DMeshWriter.h"
#include "patterns/model3d/Quadstrip3D.h"
#include "patterns/model3d/Trifan3D.h"

namespace {

// A closed unit box: four sides round the Z axis and a cap at each end.
const Point3D kBottom[4] = {Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(1, 1, 0),
                            Point3D(0, 1, 0)};
const Point3D kTop[4] = {Point3D(0, 0, 1), Point3D(1, 0, 1), Point3D(1, 1, 1),
                         Point3D(0, 1, 1)};
const Point3D kBottomCentre(0.5, 0.5, 0);
const Point3D kTopCentre(0.5, 0.5, 1);

// The box as one quad strip and two fans, as strip mode builds it.
void BoxOfStrips(Pattern3D& model)
{
    Quadstrip3D* sides = new Quadstrip3D;
    for (int32_t i = 0; i <= 4; ++i)
        sides->AddPair(kBottom[i % 4], kTop[i % 4]);
    model.AddDef3D(sides);
    Trifan3D* bottom = new Trifan3D;
    Trifan3D* top = new Trifan3D;
    bottom->AddPoint(kBottomCentre);
    top->AddPoint(kTopCentre);
    for (int32_t i = 0; i <= 4; ++i) {
        bottom->AddPoint(kBottom[(4 - i) % 4]);
        top->AddPoint(kTop[i % 4]);
    }
    model.AddDef3D(bottom);
    model.AddDef3D(top);
}

// The same box from single faces.
void BoxOfFaces(Pattern3D& model)
{
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t j = (i + 1) % 4;
        model.AddQuad(kBottom[i], kTop[i], kTop[j], kBottom[j], 15);
        model.AddTriangle(kBottomCentre, kBottom[j], kBottom[i], 1);
        model.AddTriangle(kTopCentre, kTop[i], kTop[j], 1);
    }
}

} // namespace

TEST(StripFacesTest, StripBuiltModelWritesAndChecksAsItsFaces)
{
    Pattern3D strips;
    BoxOfStrips(strips);
    ASSERT_EQ(0, strips.Faces().Count());
    ASSERT_EQ(3, strips.Primitives().Count());
    Pattern3D faces;
    BoxOfFaces(faces);
    ASSERT_EQ(12, faces.Faces().Count());

    Pattern3DMeshWriter fromStrips(strips, Matrix3D(), false);
    Pattern3DMeshWriter fromFaces(faces, Matrix3D(), false);
    ASSERT_TRUE(fromStrips.IsReady());
    EXPECT_EQ(fromFaces.FaceCount(), fromStrips.FaceCount());
    EXPECT_EQ(fromFaces.PointCount(), fromStrips.PointCount());

    ModelCheckInput closed;
    closed.closed = true;
    ModelCheckResult a, b;
    CheckModel(strips, closed, a);
    CheckModel(faces, closed, b);
    EXPECT_TRUE(a.Passed());
    EXPECT_EQ(0, a.openEdges);
    EXPECT_NEAR(6.0, a.AreaOfTag(0), 1e-9);
    EXPECT_NEAR(b.AreaOfTag(0), a.AreaOfTag(0), 1e-9);

    // Writing and checking leave the model as it was.
    EXPECT_EQ(0, strips.Faces().Count());
    EXPECT_EQ(3, strips.Primitives().Count());

    // A box with a side missing is caught through the strips too.
    Pattern3D open;
    BoxOfStrips(open);
    open.Primitives().items.RemoveAt(2, true);
    ModelCheckResult c;
    CheckModel(open, closed, c);
    EXPECT_EQ(4, c.openEdges);
}
