// Hose lines: chains of hose-mode lines become one hose through the chain's
// nodes, cut into pieces of the hose's maximum length.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "design/DesignFitting.h"
#include "design/DesignObj.h"
#include "design/HoseLines.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/tests/FillTestSupport.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternOption.h"
#include "patterns/specials/HosePipe.h"
#include "testing/VokTest.h"

namespace {

const double kHlPi = 3.14159265358979323846;

// A service whose only button is a hose of 200 with the given maximum piece
// length (0: none).
// Its ends may carry connectors (0: none).
struct HoseService : FillService
{
    explicit HoseService(double maximum, int32_t startConnector = 0, int32_t endConnector = 0)
        : maximum(maximum), startConnector(startConnector), endConnector(endConnector)
    {
        ScriptCmds* button = AddButton(u"HOSE", 0, 0, 4);
        BenchItem made(1108);
        EXPECT_TRUE(made.IsMade());
        made.GetPattern()->SetInputDimValue(0, 200);
        made.GetPattern()->GetOptionValue(2) = maximum;
        made.GetItem()->number = button->code;
        const std::u16string path = folder.Path(u"hose.ITM");
        EXPECT_TRUE(made.GetItem()->SaveFile(path.c_str(), 0xFFFFFFFFu));
        CacheItem* entry = new CacheItem();
        entry->path = path.c_str();
        entry->name = u"hose.ITM";
        entry->patternNumber = 1108;
        entry->flags = 0 | (4 << CacheItem::ShapeShift);
        button->items.InsertAt(entry, -1);
    }

    static void SetConnectors(ItemStruct* item, int32_t start, int32_t end)
    {
        if (start == 0 && end == 0)
            return;
        DynPtrArray<ConnDef>& list = item->GetConnectorList(true);
        while (list.Count() < 2)
            item->AddConnector(2, nullptr, 0);
        list.Items()[0]->connector = start;
        list.Items()[1]->connector = end;
        list.Items()[0]->locked = 1;
        list.Items()[1]->locked = 1;
    }

    // The item files keep no connectors: the interface's item cache gets
    // the items with theirs.
    void Prime(DesignInterface& di)
    {
        BenchItem hose(1108);
        hose.GetPattern()->SetInputDimValue(0, 200);
        hose.GetPattern()->GetOptionValue(2) = maximum;
        SetConnectors(hose.GetItem(), startConnector, endConnector);
        di.itemCache.Store(folder.Path(u"hose.ITM").c_str(), hose.GetItem());
        if (adaptorFrom == 0 && adaptorTo == 0)
            return;
        BenchItem adaptor(40);
        adaptor.GetPattern()->SetInputDimValue(0, 200);
        adaptor.GetPattern()->SetInputDimValue(1, 100);
        SetConnectors(adaptor.GetItem(), adaptorFrom, adaptorTo);
        di.itemCache.Store(folder.Path(u"adaptor.ITM").c_str(), adaptor.GetItem());
    }

    double maximum;
    int32_t startConnector, endConnector;
    int32_t adaptorFrom = 0, adaptorTo = 0;

    // A short round adaptor (entry kind 0) from one connector to another.
    void AddAdaptor(int32_t from, int32_t to)
    {
        ScriptCmds* button = AddButton(u"ADAPT", 0, 0, 4);
        BenchItem made(40);
        made.GetPattern()->SetInputDimValue(0, 200);
        made.GetPattern()->SetInputDimValue(1, 100);
        made.GetItem()->number = button->code;
        adaptorFrom = from;
        adaptorTo = to;
        const std::u16string path = folder.Path(u"adaptor.ITM");
        EXPECT_TRUE(made.GetItem()->SaveFile(path.c_str(), 0xFFFFFFFFu));
        CacheItem* entry = new CacheItem();
        entry->path = path.c_str();
        entry->name = u"adaptor.ITM";
        entry->patternNumber = 40;
        entry->flags = 0 | (4 << CacheItem::ShapeShift);
        button->items.InsertAt(entry, -1);
    }
};

// Nodes at the points, joined in order by round lines of 200; the lines
// listed in hose are hose-mode; reversed lines run from their later node.
DesignObj* MakeHoseNetwork(int32_t serviceId, const std::vector<Point3D>& points,
                           const std::vector<int32_t>& hose, const std::vector<int32_t>& reversed = {},
                           LineNode* firstNode = nullptr, LineNode* lastNode = nullptr)
{
    DesignObj* design = new DesignObj();
    design->serviceId = serviceId;
    for (size_t i = 0; i < points.size(); ++i) {
        LineNode* n = i == 0 && firstNode                   ? firstNode
                      : i + 1 == points.size() && lastNode ? lastNode
                                                           : new LineNode();
        n->Position = points[i];
        n->Number = design->nodes.Count();
        design->nodes.InsertAt(n, -1);
    }
    for (int32_t i = 0; i + 1 < int32_t(points.size()); ++i) {
        LineSection* s = new LineSection();
        const bool back = std::find(reversed.begin(), reversed.end(), i) != reversed.end();
        s->StartNodeNumber = back ? i + 1 : i;
        s->EndNodeNumber = back ? i : i + 1;
        s->SetShape(LineSection::ShapeRound);
        s->SetDiameter(200, 0xF0000);
        if (std::find(hose.begin(), hose.end(), i) != hose.end())
            s->SetFillMarkFirst();
        design->sections.InsertAt(s, -1);
    }
    design->PrepareNetwork();
    design->ClassifyChangedNodes();
    return design;
}

const std::vector<Point3D> kZigzag = {Point3D(0, 0, 2700), Point3D(3000, 0, 2700),
                                      Point3D(3000, 3000, 2700), Point3D(6000, 3000, 2700)};
// Straights of 2600, 2200 and 2600 between two quarter turns of radius 400.
const double kZigzagLength = 7400 + 2 * kHlPi * 400 / 2;

double PieceLength(ItemStruct* item)
{
    return static_cast<HosePipe*>(item->pattern)->GetPathLength();
}

} // namespace

// Three hose lines through two plain nodes are one hose bending at both,
// cut into pieces of 2000 end to end; the plain nodes take no fitting; a
// second fill gives the same items and removing the fill empties the job.
TEST(HoseLines, AChainIsOneHoseCutIntoPieces)
{
    HoseService svc(2000);
    FillJob fill(MakeHoseNetwork(svc.service->id, kZigzag, {0, 1, 2}));
    DesignObj& design = *fill.design;
    fill.di.FillDesignObject(&design);

    const NodeExpansion& first = design.sections.Items()[0]->Expansion;
    ASSERT_EQ(5, first.ItemCount());
    double sum = 0;
    Point3D at = kZigzag[0];
    for (int32_t i = 0; i < first.ItemCount(); ++i) {
        SCOPED_TRACE(i);
        ItemStruct* piece = first.GetItem(i);
        ASSERT_EQ(1108, piece->GetPatternNumber());
        EXPECT_NE(nullptr, fill.job.FindItemById(int64_t(piece->handle), -1));
        const double length = PieceLength(piece);
        EXPECT_GT(length, 1);
        EXPECT_LE(length, 2000 + 1e-6);
        if (i < 4)
            EXPECT_NEAR(2000, length, 1e-6);
        sum += length;
        int32_t a = 0, b = 1;
        piece->GetMainEnds(a, b);
        EXPECT_TRUE(piece->GetEndPoint(a).IsNear(at, 0.01));
        at = piece->GetEndPoint(b);
    }
    EXPECT_NEAR(kZigzagLength, sum, 1e-3);
    EXPECT_TRUE(at.IsNear(kZigzag[3], 0.01));
    // The later lines share the pieces.
    for (int32_t k = 1; k < 3; ++k) {
        const NodeExpansion& e = design.sections.Items()[k]->Expansion;
        ASSERT_EQ(5, e.ItemCount()) << k;
        for (int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(first.GetItem(i), e.GetItem(i));
            EXPECT_EQ(NodeExpansion::ItemShared, e.GetItemFlag(i));
        }
    }
    for (int32_t n = 0; n < 4; ++n) {
        EXPECT_EQ(0, design.nodes.Items()[n]->Expansion.ItemCount()) << n;
        EXPECT_TRUE(design.nodes.Items()[n]->Expansion.Message.IsEmpty()) << n;
    }
    EXPECT_EQ(5, fill.job.items.Count());

    const std::vector<FillSnapshot> once = JobItems(fill.job);
    fill.di.FillDesignObject(&design);
    const std::vector<FillSnapshot> twice = JobItems(fill.job);
    ASSERT_EQ(once.size(), twice.size());
    for (size_t i = 0; i < once.size(); ++i) {
        EXPECT_EQ(once[i].pattern, twice[i].pattern) << i;
        EXPECT_TRUE(once[i].start.IsNear(twice[i].start, 1e-6)) << i;
        EXPECT_TRUE(once[i].finish.IsNear(twice[i].finish, 1e-6)) << i;
    }
    int64_t id = 0;
    fill.di.RemoveFillItems(design.GetId(id));
    EXPECT_EQ(0, fill.job.items.Count());
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(0, design.sections.Items()[k]->Expansion.ItemCount());
}

// The piece count follows the cuts: a run just over two pieces gets a short
// third, one of exactly whole pieces no empty last piece, and a hose without
// a maximum length stays one piece.
TEST(HoseLines, PiecesFollowTheMaximumLength)
{
    struct Case
    {
        double maximum;
        double length;
        int32_t pieces;
    };
    const Case cases[] = {{2000, 4010, 3}, {2000, 4000, 2}, {2000, 1500, 1}, {0, 4010, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        SCOPED_TRACE(c.maximum);
        HoseService svc(c.maximum);
        FillJob fill(MakeHoseNetwork(svc.service->id,
                                     {Point3D(0, 0, 0), Point3D(c.length, 0, 0)}, {0}));
        fill.di.FillDesignObject(fill.design);
        const NodeExpansion& e = fill.design->sections.Items()[0]->Expansion;
        ASSERT_EQ(c.pieces, e.ItemCount());
        double sum = 0;
        for (int32_t i = 0; i < e.ItemCount(); ++i) {
            EXPECT_GT(PieceLength(e.GetItem(i)), 1) << i;
            sum += PieceLength(e.GetItem(i));
        }
        EXPECT_NEAR(c.length, sum, 1e-3);
    }
}

// A chain stops at a node where a line of another mode meets and at a
// fitting node, and follows lines that point against it.
TEST(HoseLines, ChainsStopWhereTheHoseModeEnds)
{
    HoseService svc(0);
    const std::vector<Point3D> points = {Point3D(0, 0, 0), Point3D(1000, 0, 0),
                                         Point3D(2000, 0, 0), Point3D(3000, 0, 0),
                                         Point3D(4000, 0, 0)};
    // Lines 0 to 2 in hose mode, line 1 pointing back; line 3 plain.
    FillJob fill(MakeHoseNetwork(svc.service->id, points, {0, 1, 2}, {1}));
    DesignObj& design = *fill.design;
    DynPtrArray<LineSection> list(false);
    for (int32_t k : {2, 0, 1})
        list.InsertAt(design.sections.Items()[k], -1);
    DynPtrArray<LineSection> chain(false);
    ASSERT_EQ(3, CollectHoseChain(fill.di, list, chain));
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(design.sections.Items()[0], chain.Items()[0]);
    EXPECT_EQ(design.sections.Items()[1], chain.Items()[1]);
    EXPECT_EQ(design.sections.Items()[2], chain.Items()[2]);
    EXPECT_FALSE(IsHosePassThrough(design.nodes.Items()[3]));
    EXPECT_TRUE(IsHosePassThrough(design.nodes.Items()[2]));

    DynPtrArray<LineSection> none(false);
    DynPtrArray<LineSection> empty(false);
    EXPECT_EQ(0, CollectHoseChain(fill.di, none, empty));

    // A terminal in the middle closes the chain on both sides.
    DesignObj* split = MakeHoseNetwork(svc.service->id, {points[0], points[1], points[2]}, {0, 1});
    FillJob other(split);
    LineNode* middle = split->nodes.Items()[1];
    middle->Kind = LineNode::KindTerminal;
    DynPtrArray<LineSection> both(false);
    both.InsertAt(split->sections.Items()[0], -1);
    both.InsertAt(split->sections.Items()[1], -1);
    DynPtrArray<LineSection> alone(false);
    EXPECT_EQ(1, CollectHoseChain(other.di, both, alone));
    EXPECT_EQ(1, both.Count());
}

// A terminal at the start with no item of its own: the hose leaves it along
// the terminal's direction for the larger of the diameter and 1; likewise it
// comes into a terminal at the end.
TEST(HoseLines, TerminalsGetALeadInAndALeadOut)
{
    HoseService svc(0);
    DesignTerminal* terminal = new DesignTerminal(nullptr, nullptr, 0, u"Grille");
    terminal->SetTerminalDirection(0, 0, -1);
    FillJob fill(MakeHoseNetwork(svc.service->id,
                                 {Point3D(0, 0, 3000), Point3D(2000, 0, 3000)}, {0}, {},
                                 terminal));
    ASSERT_TRUE(fill.design->nodes.Items()[0]->IsTerminal());
    fill.di.SetServiceFromDesignObject(fill.design);
    FillHoseLines(fill.di, fill.design, svc.systemDef, nullptr);
    const NodeExpansion& e = fill.design->sections.Items()[0]->Expansion;
    ASSERT_EQ(1, e.ItemCount());
    HosePipe* h = static_cast<HosePipe*>(e.GetItem(0)->pattern);
    ASSERT_EQ(3, h->nodes.Count());
    EXPECT_TRUE(h->nodes.At(1).IsNear(Point3D(0, 0, 2800), 1e-9));
    // Filled lines are not laid again.
    FillHoseLines(fill.di, fill.design, svc.systemDef, nullptr);
    EXPECT_EQ(1, e.ItemCount());
    delete e.GetItem(0);
    fill.design->sections.Items()[0]->Expansion.Clear();

    // At the end the hose arrives along the terminal's direction and ends
    // at the terminal, not beyond it.
    DesignTerminal* last = new DesignTerminal(nullptr, nullptr, 0, u"Grille");
    last->SetTerminalDirection(0, 0, -1);
    FillJob back(MakeHoseNetwork(svc.service->id, {Point3D(0, 0, 3000), Point3D(2000, 0, 3000)},
                                 {0}, {}, nullptr, last));
    back.di.SetServiceFromDesignObject(back.design);
    FillHoseLines(back.di, back.design, svc.systemDef, nullptr);
    NodeExpansion& f = back.design->sections.Items()[0]->Expansion;
    ASSERT_EQ(1, f.ItemCount());
    HosePipe* g = static_cast<HosePipe*>(f.GetItem(0)->pattern);
    ASSERT_EQ(3, g->nodes.Count());
    EXPECT_TRUE(g->nodes.At(1).IsNear(Point3D(2000, 0, 2800), 1e-9));
    EXPECT_TRUE(g->nodes.At(2).IsNear(Point3D(2000, 0, 3000), 1e-9));
    delete f.GetItem(0);
    f.Clear();
}

// Without a hose entry a chain gets nothing and the fill goes on.
TEST(HoseLines, NoHoseEntryLeavesTheChainEmpty)
{
    FillService bare;
    FillJob fill(MakeHoseNetwork(bare.service->id, kZigzag, {0, 1, 2}));
    fill.di.FillDesignObject(fill.design);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(0, fill.design->sections.Items()[k]->Expansion.ItemCount());
    EXPECT_EQ(0, fill.job.items.Count());
}

// Pieces whose ends do not mate are joined by the service's adaptor: the
// cuts leave room for it, and the pieces with their adaptor still cover the
// run end to end.
TEST(HoseLines, AdaptorsJoinPiecesThatDoNotMate)
{
    HoseService svc(2000, 7, 8);
    svc.AddAdaptor(8, 7);
    FillJob fill(MakeHoseNetwork(svc.service->id, {Point3D(0, 0, 0), Point3D(4010, 0, 0)}, {0}));
    svc.Prime(fill.di);
    fill.di.FillDesignObject(fill.design);
    const NodeExpansion& e = fill.design->sections.Items()[0]->Expansion;
    ASSERT_EQ(3, e.ItemCount());
    EXPECT_EQ(1108, e.GetItem(0)->GetPatternNumber());
    EXPECT_EQ(40, e.GetItem(1)->GetPatternNumber());
    EXPECT_EQ(1108, e.GetItem(2)->GetPatternNumber());
    EXPECT_NEAR(2000, PieceLength(e.GetItem(0)), 1e-6);
    EXPECT_NEAR(1910, PieceLength(e.GetItem(2)), 1e-3);
    Point3D at(0, 0, 0);
    for (int32_t i = 0; i < 3; ++i) {
        ItemStruct* item = e.GetItem(i);
        int32_t a = 0, b = 1;
        item->GetMainEnds(a, b);
        if (item->GetEndPoint(b).DistanceTo(at) < item->GetEndPoint(a).DistanceTo(at))
            std::swap(a, b);
        EXPECT_TRUE(item->GetEndPoint(a).IsNear(at, 0.01)) << i;
        at = item->GetEndPoint(b);
    }
    EXPECT_TRUE(at.IsNear(Point3D(4010, 0, 0), 0.01));
    EXPECT_EQ(3, fill.job.items.Count());

    // Without the adaptor the joint stays open and the pieces are plain.
    HoseService bare(2000, 7, 8);
    FillJob open(MakeHoseNetwork(bare.service->id, {Point3D(0, 0, 0), Point3D(4010, 0, 0)}, {0}));
    bare.Prime(open.di);
    open.di.FillDesignObject(open.design);
    const NodeExpansion& plain = open.design->sections.Items()[0]->Expansion;
    ASSERT_EQ(3, plain.ItemCount());
    EXPECT_EQ(1108, plain.GetItem(1)->GetPatternNumber());
}

// A line left unfilled gets no straights; the same line filled normally does.
TEST(HoseLines, AnUnfilledLineGetsNothing)
{
    for (bool unfilled : {false, true}) {
        SCOPED_TRACE(unfilled);
        DuctworkService supply;
        DesignObj* design =
            MakeHoseNetwork(supply.service->id, {Point3D(0, 0, 0), Point3D(3000, 0, 0)}, {});
        if (unfilled)
            design->sections.Items()[0]->SetFillMarkSecond();
        FillJob fill(design);
        fill.di.FillDesignObject(design);
        EXPECT_EQ(unfilled, IsUnfilledLine(design->sections.Items()[0]));
        EXPECT_EQ(unfilled ? 0 : 3, design->sections.Items()[0]->Expansion.ItemCount());
    }
}

// A hose line whose nodes coincide gets no hose of no length.
TEST(HoseLines, ARunOfNoLengthGetsNoHose)
{
    HoseService svc(0);
    FillJob fill(MakeHoseNetwork(svc.service->id, {Point3D(0, 0, 0), Point3D(0, 0, 0)}, {0}));
    fill.di.FillDesignObject(fill.design);
    EXPECT_EQ(0, fill.design->sections.Items()[0]->Expansion.ItemCount());
    EXPECT_EQ(0, fill.job.items.Count());
}

// A hose run the service has no hose for is recorded on its first line, once
// however often the fill runs, and the run beside it keeps its straights.
TEST(HoseLines, ARunThatCannotBeLaidIsRecordedOnItsLine)
{
    DuctworkService supply;
    FillJob fill(MakeHoseNetwork(supply.service->id,
                                 {Point3D(0, 0, 0), Point3D(3000, 0, 0), Point3D(3000, 3000, 0),
                                  Point3D(6000, 3000, 0)},
                                 {2}));
    DesignObj& design = *fill.design;
    fill.di.FillDesignObject(&design);
    const NodeExpansion& hose = design.sections.Items()[2]->Expansion;
    const NodeExpansion& plain = design.sections.Items()[0]->Expansion;
    EXPECT_EQ(0, hose.ItemCount());
    ASSERT_FALSE(hose.Message.IsEmpty());
    EXPECT_TRUE(hose.TestFlags(256));
    const int32_t straights = plain.ItemCount();
    EXPECT_GT(straights, 0);
    const std::vector<FillSnapshot> once = JobItems(fill.job);

    const VokText recorded = hose.Message;
    fill.di.FillDesignObject(&design);
    EXPECT_TRUE(hose.Message == recorded);
    EXPECT_EQ(straights, plain.ItemCount());
    const std::vector<FillSnapshot> twice = JobItems(fill.job);
    ASSERT_EQ(once.size(), twice.size());
    for (size_t i = 0; i < once.size(); ++i) {
        EXPECT_EQ(once[i].pattern, twice[i].pattern) << i;
        EXPECT_TRUE(once[i].start.IsNear(twice[i].start, 1e-6)) << i;
        EXPECT_TRUE(once[i].finish.IsNear(twice[i].finish, 1e-6)) << i;
    }
}

// A hose between the items already at its two nodes starts and ends on their
// ends, not on the nodes; laid again it gives the same pieces.
TEST(HoseLines, AHoseBetweenTwoItemEndsStartsAndEndsOnThem)
{
    HoseService svc(2000);
    BenchItem before(1108), after(1108);
    auto lay = [](BenchItem& item, Point3D a, Point3D b) {
        HosePipe* h = static_cast<HosePipe*>(item.GetPattern());
        h->pathPoints.RemoveAll();
        h->InsertRoutePoint(0, a, -1, -1);
        h->InsertRoutePoint(1, b, -1, -1);
        h->GetOptionValue(4) = 1;
        item.GetItem()->RebuildEnds();
        h->Calculate(0);
        h->MakeModel3D();
    };
    lay(before, Point3D(-1000, 0, 0), Point3D(100, 0, 0));
    lay(after, Point3D(3900, 0, 0), Point3D(5000, 0, 0));
    int32_t a0 = 0, a1 = 1, b0 = 0, b1 = 1;
    before.GetItem()->GetMainEnds(a0, a1);
    after.GetItem()->GetMainEnds(b0, b1);
    ASSERT_TRUE(before.GetItem()->GetEndPoint(a1).IsNear(Point3D(100, 0, 0), 1e-6));
    ASSERT_TRUE(after.GetItem()->GetEndPoint(b0).IsNear(Point3D(3900, 0, 0), 1e-6));

    FillJob fill(MakeHoseNetwork(svc.service->id, {Point3D(0, 0, 0), Point3D(4000, 0, 0)}, {0}));
    DesignObj& design = *fill.design;
    LineNode* n0 = design.nodes.Items()[0];
    LineNode* n1 = design.nodes.Items()[1];
    n0->Expansion.SetOutletItem(0, 1, before.GetItem(), a1);
    n1->Expansion.SetInletItem(0, 2, after.GetItem(), b0);
    fill.di.SetServiceFromDesignObject(&design);

    std::vector<std::pair<Point3D, Point3D>> laid[2];
    for (int32_t pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        FillHoseLines(fill.di, &design, svc.systemDef, nullptr);
        NodeExpansion& e = design.sections.Items()[0]->Expansion;
        ASSERT_EQ(2, e.ItemCount());
        for (int32_t i = 0; i < e.ItemCount(); ++i) {
            ItemStruct* piece = e.GetItem(i);
            int32_t s = 0, f = 1;
            piece->GetMainEnds(s, f);
            EXPECT_GT(PieceLength(piece), 1) << i;
            laid[pass].push_back({piece->GetEndPoint(s), piece->GetEndPoint(f)});
            delete piece;
        }
        e.Clear();
        EXPECT_TRUE(laid[pass].front().first.IsNear(Point3D(100, 0, 0), 0.01));
        EXPECT_TRUE(laid[pass].back().second.IsNear(Point3D(3900, 0, 0), 0.01));
    }
    ASSERT_EQ(laid[0].size(), laid[1].size());
    for (size_t i = 0; i < laid[0].size(); ++i) {
        EXPECT_TRUE(laid[0][i].first.IsNear(laid[1][i].first, 1e-6)) << i;
        EXPECT_TRUE(laid[0][i].second.IsNear(laid[1][i].second, 1e-6)) << i;
    }
    n0->Expansion.Clear();
    n1->Expansion.Clear();
}
