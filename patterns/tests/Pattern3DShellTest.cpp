#include "testing/VokTest.h"
#include "patterns/model3d/Pattern3D.h"

#include "geometry/kernel/Point3DArray.h"
#include "geometry/kernel/Rect3D.h"
#include "geometry/shell/Shell3D.h"
#include "database/VokDatabase.h"
#include "database/cad/MelquorInfo.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Annotate3D.h"
#include "patterns/model3d/Def3D.h"
#include "patterns/model3d/Quadstrip3D.h"

namespace {

const Point3D kS1(0, 0, 0), kS2(10, 0, 0), kS3(10, 10, 0), kS4(0, 10, 0);

// A model drawing into a shell of its own that keeps quads whole.
void GiveShell(Pattern3D& model)
{
    Shell3D* shell = new Shell3D(0);
    shell->SetBuildOptions(Shell3D::OptionKeepQuads, false);
    model.SetDisplayShell(shell, 1);
}

int32_t DrawnEdges(const Shell3D* shell)
{
    int32_t n = 0;
    for (int32_t s = 0; s < shell->EdgeChainCount(); ++s)
        for (const EdgeChain* c = shell->EdgeChainAt(s); c && c->next; c = c->next)
            ++n;
    return n;
}

bool HasVertexAt(Shell3D* shell, const Point3D& p)
{
    return shell->FindVertex(p) >= 0;
}

int32_t ShellFacets(Pattern3D& model, int32_t group)
{
    Shell3D* s = model.GetShell(group, 0);
    return s ? s->FacetCount() : 0;
}

} // namespace

TEST(Pattern3DShell, FacesGoIntoNumberedGroupsWithTheirEdges)
{
    Pattern owner;
    Pattern3D model(&owner);
    GiveShell(model);
    // Edges p1-p2 (first set) and p3-p4 (third set) are drawn, p2-p3 of the
    // second set is not.
    EXPECT_EQ(1, model.AddQuad(kS1, kS2, kS3, kS4, 0x1, 0x2, 0, 0x4));
    EXPECT_EQ(0, model.Faces().Count());
    Shell3D* first = model.GetShell(1, 0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, first->FacetCount());
    EXPECT_EQ(2, DrawnEdges(first));
    EXPECT_TRUE(first->IsEdge(first->FindVertex(kS1), first->FindVertex(kS2)));
    EXPECT_FALSE(first->IsEdge(first->FindVertex(kS2), first->FindVertex(kS3)));

    owner.secondSkinPass = 1;
    model.AddTriangle(kS1, kS2, kS3, 7);
    owner.secondSkinPass = 0;
    EXPECT_EQ(1, ShellFacets(model, 2));
    EXPECT_EQ(1, ShellFacets(model, 1));

    Point3D min, max, mid;
    model.GetBounds(min, max, mid, nullptr);
    EXPECT_TRUE(max.IsNear(Point3D(10, 10, 0), 1e-9));
    EXPECT_TRUE(min.IsNear(kS1, 1e-9));

    // A temporary of this pattern draws into a shell of its own with the
    // same display mode, and frees it itself.
    owner.model3D = new Pattern3D(&owner);
    GiveShell(*owner.model3D);
    Pattern3D temp(&owner);
    ASSERT_NE(nullptr, temp.GetDisplayShell());
    EXPECT_NE(owner.model3D->GetDisplayShell(), temp.GetDisplayShell());
    EXPECT_EQ(Shell3D::OptionKeepQuads, temp.GetDisplayShell()->GetBuildOptions());
    EXPECT_EQ(nullptr, Pattern3D().GetDisplayShell());
}

TEST(Pattern3DShell, GroupMovesMoveOnlyTheGroupsShellPart)
{
    Pattern3D model;
    GiveShell(model);
    model.AddQuad(kS1, kS2, kS3, kS4, 0);
    model.BeginGroup();
    ASSERT_NE(nullptr, model.GetGroupShell());
    model.AddQuad(kS1, kS2, kS3, kS4, 0);
    // Until the group ends its faces are kept apart from the display shell.
    EXPECT_EQ(1, ShellFacets(model, 1));
    model.TranslateGroup(Point3D(0, 0, 5));
    model.RotateGroup(Point3D(0, 0, 5), 0, 0, 90, 0);
    model.EndGroup();
    EXPECT_EQ(nullptr, model.GetGroupShell());

    Shell3D* shell = model.GetShell(1, 0);
    ASSERT_NE(nullptr, shell);
    EXPECT_EQ(2, shell->FacetCount());
    // The earlier face stays; the group's face is lifted and turned.
    EXPECT_TRUE(HasVertexAt(shell, kS2));
    EXPECT_TRUE(HasVertexAt(shell, Point3D(0, 10, 5)));
    EXPECT_TRUE(HasVertexAt(shell, Point3D(-10, 10, 5)));
    EXPECT_FALSE(HasVertexAt(shell, Point3D(10, 0, 5)));

    // Whole-model moves take the shell along.
    model.Translate(Point3D(1, 0, 0));
    EXPECT_TRUE(HasVertexAt(shell, Point3D(11, 0, 0)));
    EXPECT_FALSE(HasVertexAt(shell, kS2));
}

TEST(Pattern3DShell, AppendMergesShellsGroupByGroup)
{
    Pattern owner;
    Pattern3D other(&owner);
    GiveShell(other);
    other.AddQuad(kS1, kS2, kS3, kS4, 15);
    owner.secondSkinPass = 1;
    other.AddTriangle(kS1, kS2, kS3, 0);
    owner.secondSkinPass = 0;

    // Copy: the other model keeps its shell.
    Pattern3D copy;
    GiveShell(copy);
    copy.Append(&other, 0);
    EXPECT_EQ(1, ShellFacets(copy, 1));
    EXPECT_EQ(1, ShellFacets(copy, 2));
    EXPECT_EQ(4, DrawnEdges(copy.GetShell(1, 0)));
    EXPECT_EQ(1, ShellFacets(other, 1));

    // Move: taken over, the other's shell is left empty.
    Pattern3D moved;
    GiveShell(moved);
    moved.AddQuad(Point3D(0, 0, 1), Point3D(10, 0, 1), Point3D(10, 10, 1), Point3D(0, 10, 1), 0);
    moved.Append(&other, 1);
    EXPECT_EQ(2, ShellFacets(moved, 1));
    EXPECT_EQ(1, ShellFacets(moved, 2));
    EXPECT_TRUE(other.GetDisplayShell()->IsEmpty(true));

    // A model with an open group gives that group's shell only.
    Pattern3D grouped;
    GiveShell(grouped);
    grouped.AddQuad(kS1, kS2, kS3, kS4, 0);
    grouped.BeginGroup();
    grouped.AddQuad(Point3D(0, 0, 7), Point3D(10, 0, 7), Point3D(10, 10, 7), Point3D(0, 10, 7), 0);
    Pattern3D target;
    GiveShell(target);
    target.Append(&grouped, 1);
    Shell3D* shell = target.GetShell(1, 0);
    ASSERT_NE(nullptr, shell);
    EXPECT_EQ(1, shell->FacetCount());
    EXPECT_TRUE(HasVertexAt(shell, Point3D(10, 10, 7)));
    grouped.EndGroup();

    // A model without a shell ignores the other's shell.
    Pattern3D plain;
    plain.Append(&copy, 0);
    EXPECT_EQ(nullptr, plain.GetDisplayShell());
}

TEST(Pattern3DShell, EdgesAlongALineAreMarked)
{
    Pattern3D model;
    GiveShell(model);
    // Two quads side by side with no edges drawn.
    model.AddQuad(kS1, kS2, kS3, kS4, 0);
    model.AddQuad(kS2, Point3D(20, 0, 0), Point3D(20, 10, 0), kS3, 0);
    Shell3D* shell = model.GetShell(1, 0);
    ASSERT_NE(nullptr, shell);
    ASSERT_EQ(0, DrawnEdges(shell));

    struct Case
    {
        Point3D a, b;
        int32_t added;
    };
    const Case cases[] = {
        { Point3D(0, 10.01, 0), Point3D(20, 10.01, 0), 0 }, // parallel, too far
        { Point3D(0, 0, 0), Point3D(20, 0.5, 0), 0 },       // crossing, not along
        { Point3D(30, 0, 0), Point3D(40, 0, 0), 0 },        // on the line, beyond it
        { Point3D(-5, 0, 0), Point3D(5, 0, 0), 1 },         // overlaps the first quad's edge
        { Point3D(10, 0, 0), Point3D(10, 10, 0), 1 },       // the shared edge, once
    };
    int32_t expected = 0;
    for (const Case& c : cases) {
        model.MarkEdgesAlong(c.a, c.b, 1);
        expected += c.added;
        EXPECT_EQ(expected, DrawnEdges(shell));
    }
    EXPECT_TRUE(shell->IsEdge(shell->FindVertex(kS1), shell->FindVertex(kS2)));

    // Pairs ended by -1; an index outside the array is passed over.
    Point3DArray points;
    points.InsertAt(new Point3D(0, 10, 0), -1);
    points.InsertAt(new Point3D(20, 10, 0), -1);
    const int32_t pairs[] = { 0, 1, 0, 9, -1 };
    model.MarkEdgesAlongPairs(points, pairs, 1);
    EXPECT_EQ(expected + 2, DrawnEdges(shell));

    // No group, no shell: nothing made, nothing drawn.
    model.MarkEdgesAlong(kS1, kS2, 5);
    EXPECT_EQ(nullptr, model.GetShell(5, 0));
    Pattern3D plain;
    plain.MarkEdgesAlong(kS1, kS2, 1);
    EXPECT_EQ(0, plain.FlushFacesToShell(1, 1));
}

TEST(Pattern3DShell, PrimitivesAreRoutedIntoGroupsByKindAndStyle)
{
    ItemStruct item;
    Pattern owner(&item);
    Pattern3D model(&owner);
    GiveShell(model);
    auto lines = [&](int32_t group) {
        Shell3D* s = model.GetShell(group, 0);
        return s ? s->lines.count : 0;
    };

    // Annotation styles go to group 3; a plain surface line (style 1) has
    // no group unless the item asks for detail lines.
    model.AddLine(kS1, kS2, 63, 0x8);
    model.AddCircle(5, kS3, 63, 8);
    EXPECT_EQ(1, lines(3));
    EXPECT_EQ(0, lines(1));
    item.SetOptionBit(true, 4);
    model.AddCircle(5, kS3, 63, 8);
    EXPECT_EQ(8, lines(1));
    item.SetOptionBit(false, 4);

    // In the second skin an annotation line is dropped unless it is a centre
    // line added while the centre-line mode is on.
    owner.secondSkinPass = 1;
    model.AddLine(kS1, kS3, 63, 0x8);
    model.AddLine(kS1, kS4, 63, 0x8008);
    EXPECT_EQ(1, lines(3));
    model.SetCentreLineMode(1);
    model.AddLine(kS1, kS4, 63, 0x8008);
    EXPECT_EQ(2, lines(3));
    owner.secondSkinPass = 0;

    // Texts become shell texts; strips become facets of their skin's group.
    model.AddText(VokText(u"T1"), kS2, 63);
    ASSERT_NE(nullptr, model.GetShell(3, 0));
    EXPECT_EQ(1, model.GetShell(3, 0)->texts.Count());
    Quadstrip3D* strip = new Quadstrip3D();
    strip->AddPair(kS1, kS4);
    strip->AddPair(kS2, kS3);
    strip->SetSecondGroup(1);
    model.AddDef3D(strip);
    EXPECT_EQ(1, ShellFacets(model, 2));
    EXPECT_EQ(0, model.Primitives().Count());

    // Lines of style 4 of a model without annotations go to group 4 when the
    // CAD settings ask for it, and are not shown otherwise.
    MelquorInfo& cad = *VokDatabase::Get()->cadInfo;
    const int32_t kept = cad.group4LinesWithoutAnnotations;
    model.SetShowAnnotations(0);
    cad.group4LinesWithoutAnnotations = 1;
    model.AddLine(kS1, kS2, 63, 0x4);
    EXPECT_EQ(1, lines(4));
    cad.group4LinesWithoutAnnotations = 0;
    model.AddLine(kS1, kS3, 63, 0x4);
    EXPECT_EQ(1, lines(4));
    model.SetShowAnnotations(1);
    cad.group4LinesWithoutAnnotations = 1;
    model.AddLine(kS1, kS4, 63, 0x4);
    EXPECT_EQ(1, lines(4));
    cad.group4LinesWithoutAnnotations = kept;

    // Without a shell everything stays in the list.
    Pattern3D plain(&owner);
    plain.AddCircle(5, kS3, 63, 8);
    EXPECT_EQ(1, plain.Primitives().Count());
}

TEST(Pattern3DShell, CentroidAndBoxComeFromTheShell)
{
    Pattern3D model;
    GiveShell(model);
    Point3D c;
    EXPECT_FALSE(model.GetCentroid(c));
    model.AddQuad(kS1, kS2, kS3, kS4, 15);
    model.AddQuad(kS1.Plus(Point3D(0, 0, 20)), kS2.Plus(Point3D(0, 0, 20)),
                  kS3.Plus(Point3D(0, 0, 20)), kS4.Plus(Point3D(0, 0, 20)), 15);
    ASSERT_TRUE(model.GetCentroid(c));
    EXPECT_TRUE(c.IsNear(Point3D(5, 5, 10), 1e-6));
    Rect3D box;
    ASSERT_TRUE(model.GetShellBox(box));
    EXPECT_TRUE(box.MaxCorner().IsNear(Point3D(10, 10, 20), 1e-6));
    EXPECT_TRUE(box.MinCorner().IsNear(kS1, 1e-6));
    EXPECT_FALSE(Pattern3D().GetShellBox(box));
}
