// Island: nearest element, point and corner; whether a point lies inside;
// crossings with elements, with other Islands and with itself.
#include "geometry/flat/Island.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/ValueArray.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/BoxTree.h"
#include "geometry/flat/ElementCrossing.h"

namespace {

const int32_t ProximityContourFilter = 0x2EF;
const double NotFound = 2147483647.0;
// How many elements of a walk are read at a time where the walk is streamed.
const int32_t WalkPiece = 64;

double UnitTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

bool SamePoint(const Point2D& a, const Point2D& b, double tolerance)
{
    Point2D p(a);
    p.SetTolerance(tolerance);
    return p.Equals(b);
}

void Place(ElementCursor& out, Island* island, const ElementCursor& at)
{
    out.anchor = nullptr;
    out.island = island;
    out.sectionIndex = at.sectionIndex;
    out.elementIndex = at.elementIndex;
}

// Whether the first two letters of the Section's tool are in the list.
bool ToolListed(Section* section, const wchar_t* tools)
{
    if (!section || section->toolNames.Count() == 0)
        return false;
    const char16_t* name = section->ToolName(0).CStr();
    if (!name || !name[0] || !name[1])
        return false;
    for (const wchar_t* t = tools; t[0] && t[1]; ++t) {
        if (char16_t(t[0]) == name[0] && char16_t(t[1]) == name[1])
            return true;
    }
    return false;
}

// Appends the confirmed crossing points of e with the other element, the
// one nearer e's start first.
void AddCrossings(const ElementCursor& at, Def* e, int32_t n, Point2D p1, Point2D p2,
                  CrossingList& crossings)
{
    const double t = UnitTolerance();
    bool ok1 = n >= 1 && e->NearestPoint(p1).DistanceTo(p1) <= t;
    bool ok2 = n >= 2 && e->NearestPoint(p2).DistanceTo(p2) <= t;
    if (ok1 && ok2) {
        Point2D a(p1), b(p2);
        Def* before1 = e->PieceAt(a, true);
        Def* before2 = e->PieceAt(b, true);
        const double l1 = before1 ? before1->Length() : 0;
        if ((before2 && l1 > before2->Length()) || (!before2 && l1 > 0)) {
            Point2D swap(p1);
            p1 = p2;
            p2 = swap;
        }
        delete before1;
        delete before2;
    }
    if (ok1)
        crossings.InsertAt(new (std::nothrow) ElementCrossing(at, p1, nullptr), -1);
    if (ok2)
        crossings.InsertAt(new (std::nothrow) ElementCrossing(at, p2, nullptr), -1);
}

} // namespace

double Island::NearestElement(const Point2D& point, ElementCursor& out, int32_t stopAtTolerance,
                              int32_t filter)
{
    const double stop = stopAtTolerance ? UnitTolerance() : 0;
    double best = NotFound;
    ElementCursor walk(uint32_t(filter), this, 0);
    if (!walk.IsValid())
        return best;
    do {
        const double d = walk.Current()->DistanceTo(point);
        if (d < best) {
            best = d;
            Place(out, this, walk);
        }
        if (best <= stop)
            break;
    } while (!walk.Next());
    return best;
}

void Island::NearestPoint(Point2D& out, ElementCursor& cursor, const Point2D& point)
{
    out.Assign(point);
    cursor.SetIsland(this, 0);
    if (!cursor.IsValid())
        return;
    if (NearestElement(point, cursor, 0, ProximityContourFilter) == NotFound)
        return;
    Section* section = SectionAt(cursor.sectionIndex);
    if (Def* d = section ? section->ElementAt(cursor.elementIndex) : nullptr)
        out.Assign(d->NearestPoint(point));
}

double Island::NearestCorner(const Point2D& point, ElementCursor& out)
{
    ElementCursor walk(ProximityContourFilter, this, 0);
    if (!walk.IsValid())
        return NotFound;
    double best = NotFound;
    if (IsClosed(0)) {
        bool afterBridge = false;
        do {
            Section* section = walk.CurrentSection();
            const bool bridge = section->type == Section::TypeBridgeIn ||
                                section->type == Section::TypeBridgeOut;
            if (!bridge && !afterBridge) {
                const double d = walk.Current()->StartPoint().DistanceTo(point);
                if (d < best) {
                    best = d;
                    Place(out, this, walk);
                }
            }
            afterBridge = bridge;
        } while (!walk.Next());
        return best;
    }
    ElementCursor last(walk);
    last.ToLast();
    const double ds = walk.Current()->StartPoint().DistanceTo(point);
    const double de = last.Current()->EndPoint().DistanceTo(point);
    if (ds <= de) {
        Place(out, this, walk);
        return ds;
    }
    Place(out, this, last);
    return de;
}

double Island::NearestSectionElement(const Point2D& point, int32_t& sectionIndex,
                                     int32_t& elementIndex)
{
    sectionIndex = -1;
    elementIndex = -1;
    double best = NotFound;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            Def* d = section->ElementAt(e);
            if (!d)
                continue;
            const double dist = d->DistanceTo(point);
            if (dist < best) {
                best = dist;
                sectionIndex = s;
                elementIndex = e;
            }
        }
    }
    return best;
}

bool Island::ContainsPoint(const Point2D& point, const Point2D* offset)
{
    if (cutSide == Central)
        return false;
    Point2D q(point);
    if (offset)
        q += *offset;
    RayResult rays[4];
    const ElementCursor walk(ProximityContourFilter, this, 0);
    ElementCursor::WalkedElement piece[WalkPiece];
    ElementCursor::WalkPlace from;
    int32_t n = WalkPiece;
    while (n == WalkPiece) {
        n = walk.GatherWalk(piece, WalkPiece, from);
        for (int32_t i = 0; i < n; ++i) {
            Def* d = piece[i].element;
            if (!BoxTree::IsBoxed(d)) {
                for (int32_t dir = 0; dir < 4; ++dir)
                    RayProbe(d, q, dir, rays[dir]);
                continue;
            }
            // A line, arc or circle meets a vertical ray only across its x
            // extent and a horizontal one only across its y extent.
            d->UpdateBounds();
            const Box2D& b = d->bounds;
            if (!(q.X() < b.MinX() || q.X() > b.MaxX())) {
                RayProbe(d, q, 0, rays[0]);
                RayProbe(d, q, 1, rays[1]);
            }
            if (!(q.Y() < b.MinY() || q.Y() > b.MaxY())) {
                RayProbe(d, q, 2, rays[2]);
                RayProbe(d, q, 3, rays[3]);
            }
        }
    }
    int32_t count = 0;
    for (int32_t dir = 0; dir < 4; ++dir) {
        const RayResult& r = rays[dir];
        if (r.ambiguous) {
            count = 4;
            break;
        }
        if (r.distance == -2147483647.0)
            ++count;
        else if (r.element)
            return true;
    }
    return count == 4 && cutSide == Inner;
}

bool Island::SkipOtherTools(ElementCursor& cursor, const wchar_t* tools)
{
    if (!tools || !cursor.IsValid())
        return false;
    const int32_t limit = sections.Count();
    for (int32_t i = 0; i <= limit; ++i) {
        if (ToolListed(cursor.CurrentSection(), tools))
            return false;
        if (cursor.NextSection())
            return true;
    }
    return true;
}

bool Island::IntersectsElement(Def& element, double clearance, CrossingList* crossings,
                               const wchar_t* tools, const Point2D* offset, int32_t noIslandTest)
{
    Box2D saved(box);
    const int32_t filter = LeadFilter(noIslandTest, clearance);
    Box2D own;
    GetBounds(own, filter, offset ? offset->X() : 0, offset ? offset->Y() : 0);
    element.UpdateBounds();
    ElementCursor walk(uint32_t(filter), this, 0);
    if (!own.Overlaps(element.Bounds()) || !walk.IsValid()) {
        box.Assign(saved);
        return false;
    }
    bool found = false;
    for (;;) {
        if (SkipOtherTools(walk, tools))
            break;
        Def* e = walk.Current();
        if (e != &element) {
            Def* moved = nullptr;
            if (offset) {
                moved = e->Clone();
                if (moved)
                    moved->Move(*offset);
            }
            Def* test = moved ? moved : e;
            Point2D p1, p2;
            const int32_t n = test->Intersect(element, &p1, &p2, true);
            if (n > 0) {
                found = true;
                if (crossings)
                    AddCrossings(walk, test, n, p1, p2, *crossings);
            }
            delete moved;
            if (found && !crossings)
                break;
        }
        if (walk.Next())
            break;
    }
    box.Assign(saved);
    return found;
}

namespace {

// The elements of an Island that IntersectsElement walks for any element
// (the filter's elements of the listed tools) read once into a flat table in
// walk order, each with its place and its copy moved by the offset, and a
// box tree over the boxes the elements or their copies have.
class WalkedContour
{
public:
    WalkedContour(Island& island, int32_t filter, const wchar_t* tools, const Point2D* offset)
        : start(uint32_t(filter), &island, 0), walked(start.TotalElements()),
          moved(offset ? walked.Count() : 0), count(0), tree(nullptr),
          complete(walked.Count() == start.TotalElements() && (!offset || moved.Count() == walked.Count()))
    {
        if (!complete)
            return;
        tree = new (std::nothrow) BoxTree(walked.Count());
        if (!tree || !tree->Valid())
            return;
        // In pieces, so that each element is still at hand when its box is set.
        ElementCursor::WalkedElement* w = walked.Items();
        ElementCursor::WalkPlace from;
        for (;;) {
            // Every element the walk has yet to give fits after those kept.
            const int32_t room = std::min(WalkPiece, walked.Count() - count);
            const int32_t n = room > 0 ? start.GatherWalk(w + count, room, from) : 0;
            const int32_t end = count + n;
            for (int32_t i = count; i < end; ++i) {
                if (tools && !ToolListed(island.SectionAt(w[i].sectionIndex), tools))
                    continue;
                w[count] = w[i];
                Def* tested = w[i].element;
                if (offset) {
                    tested = tested->Clone();
                    if (!tested) {
                        complete = false;
                        return;
                    }
                    tested->Move(*offset);
                    moved.Items()[count] = tested;
                }
                tree->SetElement(count++, tested);
            }
            if (n < room || room == 0)
                break;
        }
        // The numbers past the walk's end hold nothing.
        for (int32_t i = count; i < walked.Count(); ++i)
            tree->SetNowhere(i);
        tree->BuildInOrder();
    }
    ~WalkedContour()
    {
        delete tree;
        for (int32_t i = 0; i < moved.Count(); ++i)
            delete moved.Items()[i];
    }
    WalkedContour(const WalkedContour&) = delete;
    WalkedContour& operator=(const WalkedContour&) = delete;

    // False when memory ran out: the caller then walks the plain way.
    bool Ready() const { return complete && tree && tree->Valid(); }
    int32_t Count() const { return count; }
    Def* Element(int32_t i) const { return walked.Items()[i].element; }
    Def* Tested(int32_t i) const { return moved.Count() ? moved.Items()[i] : Element(i); }
    // A cursor on element i, as the walk stood there.
    ElementCursor CursorAt(int32_t i) const
    {
        ElementCursor at(start);
        at.sectionIndex = walked.Items()[i].sectionIndex;
        at.elementIndex = walked.Items()[i].elementIndex;
        return at;
    }

    ElementCursor start;
    ValueArray<ElementCursor::WalkedElement> walked;
    ValueArray<Def*> moved;
    int32_t count;
    BoxTree* tree;
    bool complete;
};

// The crossings of elements with a walked contour, element after element:
// each element's are those IntersectsElement of the contour finds, in the
// same order, but only the elements whose boxes come near are tested, and
// runs of neighbouring elements share one search of the tree.
class WalkedCrossings
{
public:
    WalkedCrossings(WalkedContour& contour, const Box2D& contourBox, CrossingList* list)
        : theirs(contour), box(contourBox), crossings(list), tree(*contour.tree),
          grow(BoxTree::CrossingMargin()), runSize(0), found(false)
    {
    }

    // Adds the element's crossings; true once the search may stop (a crossing
    // is found and none are to be kept). The element lives until Flush.
    bool Add(Def& element)
    {
        element.UpdateBounds();
        if (theirs.Count() == 0 || !box.Overlaps(element.Bounds()))
            return false;
        if (BoxTree::IsBoxed(&element)) {
            const Box2D& b = element.Bounds();
            Member& m = run[runSize];
            m.element = &element;
            m.minX = b.MinX() - grow;
            m.minY = b.MinY() - grow;
            m.maxX = b.MaxX() + grow;
            m.maxY = b.MaxY() + grow;
            if (!std::isnan(m.minX) && !std::isnan(m.minY) && !std::isnan(m.maxX) && !std::isnan(m.maxY))
                return ++runSize == RunSize && Flush();
        }
        // An element one search cannot share goes on its own, after the run.
        if (Flush())
            return true;
        if (!BoxTree::IsBoxed(&element)) {
            for (int32_t i = 0; i < theirs.Count(); ++i) {
                if (Test(element, i))
                    return true;
            }
            return false;
        }
        const int32_t hits = tree.Query(element.Bounds(), grow, true);
        for (int32_t h = 0; h < hits; ++h) {
            if (Test(element, tree.Hit(h)))
                return true;
        }
        return false;
    }

    // Tests the run: each element of it against the hits of one search over
    // all their boxes that its own search would find, in order.
    bool Flush()
    {
        if (runSize == 0)
            return false;
        double minX = run[0].minX, minY = run[0].minY, maxX = run[0].maxX, maxY = run[0].maxY;
        for (int32_t r = 1; r < runSize; ++r) {
            minX = std::min(minX, run[r].minX);
            minY = std::min(minY, run[r].minY);
            maxX = std::max(maxX, run[r].maxX);
            maxY = std::max(maxY, run[r].maxY);
        }
        const int32_t size = runSize;
        runSize = 0;
        const int32_t hits = tree.Query(minX, minY, maxX, maxY, true);
        if (hits == 0)
            return false;
        HitBox kept[KeptHits];
        const bool keep = hits <= KeptHits;
        for (int32_t h = 0; keep && h < hits; ++h)
            kept[h] = BoxOf(tree.Hit(h));
        for (int32_t r = 0; r < size; ++r) {
            const Member& m = run[r];
            for (int32_t h = 0; h < hits; ++h) {
                const HitBox b = keep ? kept[h] : BoxOf(tree.Hit(h));
                // A placed box outside the member's search box is not its hit.
                if (b.placed && (b.maxX < m.minX || b.minX > m.maxX || b.maxY < m.minY || b.minY > m.maxY))
                    continue;
                if (Test(*m.element, tree.Hit(h)))
                    return true;
            }
        }
        return false;
    }

    bool Found() const { return found; }

private:
    static const int32_t RunSize = 8;
    static const int32_t KeptHits = 128;
    struct Member {
        Def* element;
        double minX, minY, maxX, maxY;
    };
    struct HitBox {
        double minX, minY, maxX, maxY;
        bool placed;
    };

    // The box the tree holds for element i of the contour, and whether it
    // is placed (or overlaps everything).
    HitBox BoxOf(int32_t i) const
    {
        Def* d = theirs.Tested(i);
        if (!BoxTree::IsBoxed(d))
            return HitBox{0, 0, 0, 0, false};
        const Box2D& b = d->bounds;
        return HitBox{b.MinX(), b.MinY(), b.MaxX(), b.MaxY(), b.MinX() <= b.MaxX() && b.MinY() <= b.MaxY()};
    }

    // Tests element against element i of the contour; true to stop.
    bool Test(Def& element, int32_t i)
    {
        if (theirs.Element(i) == &element)
            return false;
        Def* tested = theirs.Tested(i);
        Point2D p1, p2;
        const int32_t n = tested->Intersect(element, &p1, &p2, true);
        if (n <= 0)
            return false;
        found = true;
        if (!crossings)
            return true;
        AddCrossings(theirs.CursorAt(i), tested, n, p1, p2, *crossings);
        return false;
    }

    WalkedContour& theirs;
    const Box2D& box;
    CrossingList* crossings;
    BoxTree& tree;
    const double grow;
    Member run[RunSize];
    int32_t runSize;
    bool found;
};

} // namespace

bool Island::IntersectsIsland(Island& other, double clearance, CrossingList* crossings,
                              const wchar_t* tools, const Point2D* otherOffset,
                              const Point2D* thisOffset, int32_t noIslandTest)
{
    Box2D savedThis(box), savedOther(other.box);
    const int32_t filter = LeadFilter(noIslandTest, clearance);
    const int32_t otherFilter = other.LeadFilter(noIslandTest, clearance);
    Box2D a, b;
    GetBounds(a, filter, thisOffset ? thisOffset->X() : 0, thisOffset ? thisOffset->Y() : 0);
    other.GetBounds(b, otherFilter, otherOffset ? otherOffset->X() : 0,
                    otherOffset ? otherOffset->Y() : 0);
    bool found = false;
    ElementCursor walk(uint32_t(filter), this, 0);
    if (a.Overlaps(b) && walk.IsValid()) {
        WalkedContour theirs(other, otherFilter, tools, otherOffset);
        if (theirs.Ready()) {
            // This island's walk in pieces, each element moved by the offset.
            WalkedCrossings search(theirs, b, crossings);
            ElementCursor::WalkedElement piece[WalkPiece];
            Def* copies[WalkPiece];
            ElementCursor::WalkPlace from;
            bool stop = false;
            while (!stop) {
                const int32_t n = walk.GatherWalk(piece, WalkPiece, from);
                int32_t made = 0;
                for (int32_t i = 0; i < n && !stop; ++i) {
                    if (tools && !ToolListed(SectionAt(piece[i].sectionIndex), tools))
                        continue;
                    Def* e = piece[i].element;
                    Def* moved = thisOffset ? e->Clone() : nullptr;
                    if (moved) {
                        moved->Move(*thisOffset);
                        copies[made++] = moved;
                    }
                    stop = search.Add(moved ? *moved : *e);
                }
                stop = stop || search.Flush() || n < WalkPiece;
                for (int32_t i = 0; i < made; ++i)
                    delete copies[i];
            }
            found = search.Found();
        } else {
            // Short of memory: each element against the other island.
            for (;;) {
                if (SkipOtherTools(walk, tools))
                    break;
                Def* e = walk.Current();
                Def* moved = nullptr;
                if (thisOffset) {
                    moved = e->Clone();
                    if (moved)
                        moved->Move(*thisOffset);
                }
                Def& element = moved ? *moved : *e;
                if (other.IntersectsElement(element, clearance, crossings, tools, otherOffset, noIslandTest))
                    found = true;
                delete moved;
                if (found && !crossings)
                    break;
                if (walk.Next())
                    break;
            }
        }
    }
    box.Assign(savedThis);
    other.box.Assign(savedOther);
    return found;
}

bool Island::FindSelfIntersections(int32_t filter, CrossingList* crossings)
{
    ElementCursor d(uint32_t(filter), this, 0);
    if (!d.IsValid())
        return false;
    const double t = 10 * UnitTolerance();
    ValueArray<ElementCursor::WalkedElement> walked(d.TotalElements());
    const int32_t n = d.GatherWalk(walked.Items(), walked.Count());
    BoxTree boxes(n);
    for (int32_t i = 0; i < n; ++i)
        boxes.SetElement(i, walked.Items()[i].element);
    boxes.BuildInOrder();
    const double grow = BoxTree::CrossingMargin();

    // Each element is tested against the others from the one after it round
    // to the one before it; only those whose boxes come near can cross it.
    bool found = false;
    int32_t i = 0;
    do {
        Def* de = d.Current();
        const int32_t at = i++;
        if (de->Length() < t)
            continue;
        const Point2D s = de->StartPoint();
        const Point2D e = de->EndPoint();
        const int32_t hits = boxes.Query(de->Bounds(), grow, true);
        // Hits after at first, then those before it, as the walk meets them.
        int32_t split = 0;
        while (split < hits && boxes.Hit(split) <= at)
            ++split;
        for (int32_t k = 0; k < hits; ++k) {
            const int32_t h = boxes.Hit((split + k) % hits);
            if (h == at)
                continue;
            Def* he = walked.Items()[h].element;
            const bool hFollows = h == (at + 1) % n;
            const bool dFollows = at == (h + 1) % n;
            Point2D q1, q2;
            int32_t c = de->Intersect(*he, &q1, &q2, true);
            if (c == 2 && ((hFollows && SamePoint(q2, e, t)) || (dFollows && SamePoint(q2, s, t))))
                c = 1;
            if (c >= 1 && ((hFollows && SamePoint(q1, e, t)) || (dFollows && SamePoint(q1, s, t)))) {
                q1 = q2;
                --c;
            }
            if (c > 0) {
                found = true;
                if (!crossings)
                    return true;
                crossings->InsertAt(new (std::nothrow) ElementCrossing(d, q1, he), -1);
                if (c == 2)
                    crossings->InsertAt(new (std::nothrow) ElementCrossing(d, q2, he), -1);
            }
        }
    } while (!d.Next());
    return found;
}
