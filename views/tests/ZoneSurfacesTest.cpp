/*
 * Checks that ZoneSurfaces keeps one tag for each edge of an outline while the outline changes,
 * and that its lists can be stored and read. Outline connects a ZoneShape to its surfaces, so
 * edits to the shape reach the tags as events, though some tests also send events by hand. Name
 * puts a named item on an edge and Names prints a contour's tags as one short line, which makes a
 * shifted or lost tag easy to see. For the stream tests, SurfaceHolder wraps the lists in an
 * object that the archive can store.
 */
#include "testing/VokTest.h"

#include <cstring>
#include <string>

#include "core/ByteBuffer.h"
#include "persist/ArchiveMonitor.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "views/zones/ZoneClasses.h"
#include "views/zones/ZoneShape.h"
#include "views/zones/ZoneSurfaces.h"

namespace {

// Gives a square for 4 corners and a triangle for any other number, both clockwise from the
// origin.
DynArray<Point2D> Polygon(int32_t corners, double size)
{
    DynArray<Point2D> points;
    points.InsertAt(Point2D(0, 0), -1);
    points.InsertAt(Point2D(0, size), -1);
    points.InsertAt(Point2D(size, size), -1);
    if (corners == 4)
        points.InsertAt(Point2D(size, 0), -1);
    return points;
}

// An outline of a 4-edge and a 3-edge contour with its surfaces listening.
struct Outline
{
    Outline()
    {
        // The listener has to be set before the contours are added, because the tags are made in
        // answer to those events.
        shape.listener = &surfaces;
        DynArray<Point2D> square = Polygon(4, 10);
        DynArray<Point2D> triangle = Polygon(3, 5);
        shape.AddContourFromPoints(square, 0, true);
        shape.AddContourFromPoints(triangle, 0, true);
    }
    ZoneShape shape;
    ZoneSurfaces surfaces;
};

// Adds a new item on each call. Names shows just the first item of a tag, so a second name on the
// same edge would not appear there.
void Name(ZoneSurfaces& surfaces, int32_t contour, int32_t edge, const char16_t* name)
{
    SurfaceItem* item = surfaces.AddSurfaceItem(contour, edge);
    ASSERT_NE(nullptr, item);
    item->name = name;
}

// The first item's name of each tag of a contour, "-" for a blank tag.
std::string Names(ZoneSurfaces& surfaces, int32_t contour)
{
    std::string out;
    for (int32_t e = 0;; ++e) {
        // The first edge without a tag ends the list, so a contour that does not exist gives an
        // empty string.
        SurfaceTag* tag = surfaces.TagAt(contour, e);
        if (!tag)
            break;
        if (!out.empty())
            out += ",";
        out += tag->items.Count() ? VokTestNarrow(tag->items.At(0).name.CStr()) : "-";
    }
    return out;
}

TEST(ZoneSurfacesTest, OutlineEventsKeepOneTagPerEdgeInPlace)
{
    Outline zone;
    EXPECT_EQ("-,-,-,-", Names(zone.surfaces, 0));
    EXPECT_EQ("-,-,-", Names(zone.surfaces, 1));
    Name(zone.surfaces, 0, 0, u"A");
    Name(zone.surfaces, 0, 1, u"B");
    Name(zone.surfaces, 0, 2, u"C");

    // The new vertex on edge 1 puts a blank tag at index 1 and moves B and C up by one. Removing
    // vertex 0 then drops the tag of edge 0, and A goes with it.
    zone.shape.InsertVertex(0, 1, Point2D(0, 5));
    EXPECT_EQ("A,-,B,C,-", Names(zone.surfaces, 0));
    zone.shape.RemoveVertex(0, 0);
    EXPECT_EQ("-,B,C,-", Names(zone.surfaces, 0));

    // Sent by hand, so the shape knows nothing of it. Index 9 is past the end and the list is
    // appended as number 2, which has to go again before the shape's next edit so that both sides
    // match.
    zone.surfaces.ContourAdded(9, 5);
    ASSERT_EQ(3, zone.surfaces.ContourCount());
    EXPECT_EQ("-,-,-,-,-", Names(zone.surfaces, 2));
    zone.surfaces.ContourRemoved(2);
    // The triangle's list moves down to index 0, as the triangle does in the shape.
    zone.shape.RemoveContour(0);
    ASSERT_EQ(1, zone.surfaces.ContourCount());
    EXPECT_EQ("-,-,-", Names(zone.surfaces, 0));

    // Events for a contour that is not there change nothing.
    zone.surfaces.VertexInserted(5, 0);
    zone.surfaces.VertexRemoved(-1, 0);
    EXPECT_EQ("-,-,-", Names(zone.surfaces, 0));
}

TEST(ZoneSurfacesTest, RebuildKeepsLeadingTagsAndFitsTheCounts)
{
    Outline zone;
    Name(zone.surfaces, 0, 0, u"A");
    Name(zone.surfaces, 0, 2, u"C");
    Name(zone.surfaces, 0, 3, u"D");
    // The last edge of the first contour goes without an event.
    zone.shape.listener = nullptr;
    zone.shape.RemoveVertex(0, 3);
    // One list too many on top of one tag too many. The rebuild cuts both to the shape's counts
    // from the end, so D is lost while A and C keep their places.
    zone.surfaces.ContourAdded(2, 2);
    zone.surfaces.ShapeReplaced(&zone.shape);
    ASSERT_EQ(2, zone.surfaces.ContourCount());
    EXPECT_EQ("A,-,C", Names(zone.surfaces, 0));
    EXPECT_EQ("-,-,-", Names(zone.surfaces, 1));

    // With no shape to fit, all lists go.
    zone.surfaces.ShapeReplaced(nullptr);
    EXPECT_EQ(0, zone.surfaces.ContourCount());
}

TEST(ZoneSurfacesTest, TagLookupAndItemsAtTheEdgesOfTheLists)
{
    Outline zone;
    ZoneSurfaces& s = zone.surfaces;
    // Whether a lookup at this position gives a tag, and whether an item can be added there. An
    // edge of -1 gives a tag even when the contour is -1 too, but no item can be added to it.
    struct Case
    {
        int32_t contour, edge;
        bool tag, item;
    };
    const Case cases[] = {
        {0, 3, true, true},  {0, 4, false, false}, {2, 0, false, false},
        {-1, 0, false, false}, {0, -1, true, false}, {-1, -1, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.tag, s.TagAt(c.contour, c.edge) != nullptr) << c.contour << "," << c.edge;
        SurfaceItem* item = s.AddSurfaceItem(c.contour, c.edge);
        EXPECT_EQ(c.item, item != nullptr) << c.contour << "," << c.edge;
        if (item) {
            EXPECT_EQ(0.0, item->width);
            EXPECT_TRUE(item->name.IsEmpty());
        }
    }
    // The refused additions must have left no item behind on the tag for edge -1.
    EXPECT_EQ(0, s.TagAt(0, -1)->items.Count());

    Name(s, 1, 2, u"Door");
    // The copy has tags and items of its own, so renaming its door leaves the source alone. The
    // caller deletes it.
    ZoneSurfaces* copy = s.Copy();
    ASSERT_NE(nullptr, copy);
    copy->TagAt(1, 2)->items.At(0).name = u"Window";
    EXPECT_EQ("-,-,Door", Names(s, 1));
    EXPECT_EQ("-,-,Window", Names(*copy, 1));
    delete copy;
}

// The zone's stream, reduced to its surfaces.
class SurfaceHolder : public Storable
{
public:
    // The same number is used for the registration in Written, and the two have to agree.
    uint32_t ClassId() const override { return 1200798; }
    void Serialise(StoreArchive& archive) override
    {
        // The surfaces write straight into the holder's record, so the holder closes it with
        // EndObject.
        surfaces.Serialise(archive);
        archive.EndObject();
    }
    ZoneSurfaces surfaces;
    static Storable* Create() { return new SurfaceHolder(); }
};

ByteBuffer Written(Storable& object)
{
    RegisterZoneClasses();
    StorableRegistry* registry = StorableRegistry::Instance();
    // Several tests call this and the registry is shared, so the holder is registered on the first
    // call only.
    if (!registry->HasClass(1200798))
        RegisterStorableClass(registry, &SurfaceHolder::Create, 1200798, u"SurfaceHolder");
    ByteBuffer block;
    StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(writer.WriteObjectToBuffer(&object, block));
    return block;
}

bool ReadInto(Storable& object, const ByteBuffer& block)
{
    ArchiveMonitor quiet;
    quiet.SetQuiet(true);
    StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeDefault);
    reader.SetMonitor(&quiet);
    return reader.ReadIntoObjectFromBuffer(&object, block) && reader.HasError() == 0;
}

// Reading takes the lists as stored, without knowing the outline, and replaces the seven tags held
// before. ShapeReplaced then fits them to the outline's two contours, so the third list goes and
// the door with it.
TEST(ZoneSurfacesTest, StreamReadsEveryListThenTheRebuildFitsTheOutline)
{
    SurfaceHolder stored;
    stored.surfaces.ContourAdded(0, 4);
    stored.surfaces.ContourAdded(1, 3);
    stored.surfaces.ContourAdded(2, 2);
    Name(stored.surfaces, 0, 1, u"Window");
    Name(stored.surfaces, 2, 1, u"Door");
    ByteBuffer block = Written(stored);

    SurfaceHolder back;
    back.surfaces.ContourAdded(0, 7);
    Name(back.surfaces, 0, 6, u"Stale");
    ASSERT_TRUE(ReadInto(back, block));
    ASSERT_EQ(3, back.surfaces.ContourCount());
    EXPECT_EQ("-,Window,-,-", Names(back.surfaces, 0));
    EXPECT_EQ("-,Door", Names(back.surfaces, 2));

    Outline zone;
    back.surfaces.ShapeReplaced(&zone.shape);
    ASSERT_EQ(2, back.surfaces.ContourCount());
    EXPECT_EQ("-,Window,-,-", Names(back.surfaces, 0));

    // A stream with no lists also replaces what was there.
    SurfaceHolder none;
    ASSERT_TRUE(ReadInto(back, Written(none)));
    EXPECT_EQ(0, back.surfaces.ContourCount());
}

TEST(ZoneSurfacesTest, StoredCountsPastTheStreamFail)
{
    SurfaceHolder stored;
    stored.surfaces.ContourAdded(0, 2);
    ByteBuffer block = Written(stored);
    std::string bytes(reinterpret_cast<const char*>(block.Data()), block.Size());
    // The contour count (1) is followed by the first list's tag count (2).
    const int32_t words[] = {1, 2};
    // Searching for both words together makes a chance match less likely than looking for one
    // small number.
    size_t at = bytes.find(std::string(reinterpret_cast<const char*>(words), 8));
    ASSERT_NE(std::string::npos, at);
    // Damages the contour count first, then the tag count four bytes later. A negative contour
    // count reads as no lists and succeeds, but a negative tag count fails, as does a huge value
    // in either place.
    for (size_t word : {at, at + 4}) {
        for (int32_t value : {0x7FFFFFFF, -3}) {
            std::string copy = bytes;
            std::memcpy(&copy[word], &value, 4);
            ByteBuffer damaged;
            damaged.Assign(copy.data(), copy.size());
            SurfaceHolder back;
            const bool read = ReadInto(back, damaged);
            if (word == at && value < 0) {
                // No lists at all is a valid stream.
                EXPECT_TRUE(read);
                EXPECT_EQ(0, back.surfaces.ContourCount());
                continue;
            }
            EXPECT_FALSE(read) << word - at << " " << value;
            // With a huge contour count the one list that is really there may still be read before
            // the stream runs out.
            EXPECT_LE(back.surfaces.ContourCount(), 1);
        }
    }
}

}  // namespace
