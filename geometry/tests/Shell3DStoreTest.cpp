/*
 * Checks that a Shell3D comes back whole from its stored form and that damaged data is reported.
 * Data takes two routes: a shell from Fill is written and read back, or RawShell writes the same
 * layout by hand and the bytes are read as a Shell3D. ExpectSameContent then compares the members,
 * with Chains turning linked edge chains into plain vectors. The fixture has to run before each
 * test, since it registers the stored class and replaces the message handler with one that counts.
 * Cloning, memory size, loading from disk and facet tags are covered as well.
 */
#include "testing/VokTest.h"
#include "geometry/shell/Shell3D.h"
#include "core/ByteBuffer.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/shell/VokAnnotation.h"
#include "geometry/shell/VokPropertySet.h"
#include "core/UiMessage.h"
#include "persist/StoreArchive.h"
#include "testing/VokStreamCuts.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Writes the stored layout of a shell field by field, so that a test can put
// in what a shell never writes itself: legacy run lists, other end record
// sizes, lone edge marks and counts that lie.
struct RawShell : public Storable
{
    // The defaults describe an empty shell numbered 7. FreshShellLayout compares them byte for
    // byte with Shell3D(7), so changing a default breaks that test.
    int32_t id = 7;
    std::vector<float> vertices; // x, y, z per vertex
    int32_t vertexCount = -1;    // -1: the true count
    std::vector<int32_t> legacyFacets, triangles, triStrips, quadStrips, fans;
    // Kept apart from endBytes, so a test can claim more records than it supplies.
    int32_t endCount = 0;
    int32_t endSize = 72;
    std::vector<uint8_t> endBytes;
    // The number of edge chains. Their vertices stand one after another in edgeValues, each chain
    // closed by -2, and neither member is checked against the other.
    int32_t edgeSlots = 0;
    std::vector<int32_t> edgeValues;
    int32_t subShellCount = 0;

    // Borrowing the shell's class id makes the reader build a Shell3D from bytes this struct
    // wrote.
    uint32_t ClassId() const override { return Shell3D::ClassIdValue; }

    // Writes the number of integers, not of facets, and then their raw bytes. An empty list is
    // just the count 0. The const_cast is needed because TransferBytes takes a pointer to
    // non-const data; nothing is changed while writing.
    static void Ints(StoreArchive& a, const std::vector<int32_t>& v)
    {
        int32_t n = int32_t(v.size());
        a.TransferInt32(n);
        if (n)
            a.TransferBytes(const_cast<int32_t*>(v.data()), uint32_t(n * 4));
    }

    // The order of the calls is the format itself. It has to follow what a shell writes, section
    // breaks included, or the reader takes one member's bytes for another's. Only writing makes
    // sense here, because counts and data come from separate members.
    void Serialise(StoreArchive& a) override
    {
        int32_t zero = 0, weight = -3;
        uint64_t word = 0;
        // The cosine of 45 degrees, given with enough digits to produce the same double as a fresh
        // shell's default; the layout test would notice a single differing bit.
        double crease = 0.70710678118654752440;
        VokText empty;
        a.TransferInt32(id);
        a.TransferInt32(zero);
        a.NextSection();
        a.TransferInt32(zero);
        a.TransferInt32(zero);
        a.TransferText(empty);
        a.TransferText(empty);
        a.TransferInt32(zero);
        a.Transfer(word);
        a.Transfer(word);
        a.TransferInt32(weight);
        a.TransferText(empty);
        a.TransferText(empty);
        a.TransferText(empty);
        a.TransferDouble(crease);
        a.TransferText(empty);
        a.NextSection();
        // The same floats serve for both passes, so the two counts always agree, even when the
        // count is a lie.
        for (int k = 0; k < 2; ++k) { // vertices, then as many normals
            // Three floats make a vertex: the 15 floats of AddSquareVertices give 5.
            int32_t n = vertexCount != -1 ? vertexCount : int32_t(vertices.size() / 3);
            a.TransferInt32(n);
            // The bytes follow the real data, not the claimed count, so a count that is too high
            // runs into whatever comes next in the stream.
            if (!vertices.empty())
                a.TransferBytes(vertices.data(), uint32_t(vertices.size() * 4));
        }
        Ints(a, legacyFacets);
        Ints(a, {}); // quads
        Ints(a, triangles);
        Ints(a, triStrips);
        Ints(a, quadStrips);
        Ints(a, fans);
        for (int k = 0; k < 4; ++k) // arcs, vertex info, lines, polylines
            a.TransferInt32(zero);
        a.TransferInt32(zero);      // state flags
        a.TransferInt32(zero);      // silhouette edges
        a.TransferInt32(endCount);
        // The record size is present only when there are records, so an empty list takes up just
        // its count.
        if (endCount) {
            a.TransferInt32(endSize);
            if (!endBytes.empty())
                a.TransferBytes(endBytes.data(), uint32_t(endBytes.size()));
        }
        a.NextSection();
        a.TransferInt32(edgeSlots);
        // No length goes before these values; a reader finds the end of each chain only by its -2.
        for (int32_t v : edgeValues)
            a.TransferInt32(v);
        a.NextSection();
        // Only the count is written and never a sub-shell, so any value but 0 promises data that
        // does not follow.
        a.TransferInt32(subShellCount);
        a.NextSection();
        for (int k = 0; k < 4; ++k)
            a.TransferInt32(zero);
        a.EndObject();
    }
};

bool Write(Storable& object, ByteBuffer& bytes)
{
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    return writer.WriteObjectToBuffer(&object, bytes);
}

// Reads a shell back; the stream's error bits are left in errors.
std::unique_ptr<Shell3D> Read(const ByteBuffer& bytes, uint32_t* errors = nullptr)
{
    StoreArchive reader(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = reader.ReadObjectFromBuffer(bytes);
    // The bits have to be fetched while the reader still exists. They are reported apart from the
    // object, so a caller can check both.
    if (errors)
        *errors = reader.ErrorBits();
    // The result is null when nothing was made or when the object is not a shell, so callers test
    // the pointer before using it.
    return std::unique_ptr<Shell3D>(dynamic_cast<Shell3D*>(made));
}

// The write is expected to succeed even for damaged content, so the error bits tell of the reading
// alone.
std::unique_ptr<Shell3D> ReadRaw(RawShell& raw, uint32_t* errors = nullptr)
{
    ByteBuffer bytes;
    EXPECT_TRUE(Write(raw, bytes));
    return Read(bytes, errors);
}

void AddSquareVertices(RawShell& raw)
{
    // Vertices 0 to 3 go round a unit square and vertex 4 stands above vertex 0. Valid indexes are
    // therefore 0 to 4, and tests use 9, 77 and 99 as missing ones.
    raw.vertices = { 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1 };
}

// A shell with something in every stored member.
void Fill(Shell3D& s)
{
    const Point3D corners[4] = { { 0, 0, 0 }, { 2, 0, 0 }, { 2, 1, 0 }, { 0, 1, 0 } };
    // Set before the first polygon, so that the four-corner one is kept as a quad; otherwise it
    // would be split into triangles and the quads list would have nothing to compare.
    s.SetBuildOptions(Shell3D::OptionKeepQuads, false);
    s.AddPolygon(corners, 4, 0, nullptr, 0, nullptr, true);
    const Point3D tri[3] = { { 0, 0, 1 }, { 1, 0, 1 }, { 0, 1, 1 } };
    s.AddPolygon(tri, 3, 1, nullptr, 0, nullptr, false);
    s.lines.Append(ShellLine{ 0, 4 });
    s.arcs.Append(ShellArc{ 0, 1, 2, 0 });
    s.polylines.Append(2);
    s.polylines.Append(1);
    s.polylines.Append(3);
    s.silhouetteEdges.Append(5);
    ShellEnd end;
    // SameArray compares ends as raw memory, so the fields not set below need a known value.
    end.Clear();
    end.position[0] = 1.5f;
    end.axisC[2] = -1;
    end.shape = 2;
    end.size1 = 250;
    s.AddEnd(end);
    s.SetSurfaceColour(RGBColour(10, 20, 30));
    s.SetLineColour(RGBColour(1, 2, 3), false);
    s.SetFontName(u"Arial", false);
    s.SetLineStyle(u"DASHED", false);
    Matrix3D m;
    m.SetRotationZ(30);
    m.SetOrigin(Point3D(5, 6, 7));
    s.SetTransform(m);
    s.SetGlobalId(ShellGlobalId{ 0x1122334455667788ull, 0x99aabbccddeeff00ull });
    s.SetLineWeight(4, false);
    s.SetTag(u"T-1");
    s.SetDescription(u"Branch");
    s.SetTextStyleName(u"Standard", false);
    s.creaseCosine = 0.5;
    s.SetLayerName(u"Ducts", false);
    s.AddAnnotation(u"Duct", u"400x200", Point3D(1, 2, 3), Point3D(0, 0, 0), Point3D(0, 0, 1), 12,
                    45, 63, 2, 400, 200, 0);
    VokDimension* d = new VokDimension(3, 63, Point3D(0, 0, 0), Point3D(2, 0, 0),
                                       Point3D(0, 1, 0), Point3D(2, 1, 0), 0, u"W");
    Point3D dir(0, 0, 2);
    d->SetTextDirection(&dir);
    s.dimensions.InsertAt(d, -1);
    VokPropertySet* set = new VokPropertySet(u"Pset_Duct", 1);
    VokProperty* p = new VokProperty(u"Width", 12);
    p->value.Set(VokText(u"400"));
    set->properties.InsertAt(p, -1);
    s.propertySets.InsertAt(set, -1);
    // ExpectSameContent leaves out points and layer names, so a test that cares about them has to
    // check them itself.
    s.points.InsertAt(Point3D(9, 8, 7), -1);
    // The sub-shell makes ExpectSameContent go down a level, with a layer name of its own to be
    // checked.
    Shell3D* sub = s.GetSubShell(3, false);
    sub->AddPolygon(tri, 3, 0, nullptr, 0, nullptr, true);
    sub->SetLayerName(u"Sub", false);
}

// Compares the elements as bytes, so floats must match bit for bit, and 0.0 differs from -0.0. The
// count is tested first, which keeps memcmp from running past the shorter array and from being
// called on an empty one.
template <class T>
bool SameArray(const ShellArray<T>& a, const ShellArray<T>& b)
{
    return a.count == b.count
           && (a.count == 0 || memcmp(a.data, b.data, size_t(a.count) * sizeof(T)) == 0);
}

// A slot without a chain becomes an empty vector instead of being left out, so comparing two
// results also compares the positions of free slots.
std::vector<std::vector<int32_t>> Chains(const Shell3D& s)
{
    std::vector<std::vector<int32_t>> out;
    for (int32_t i = 0; i < s.EdgeChainCount(); ++i) {
        out.emplace_back();
        for (const EdgeChain* p = s.EdgeChainAt(i); p; p = p->next)
            out.back().push_back(p->vertex);
    }
    return out;
}

// The members a shell stores, compared; layerName is compared by the caller.
void ExpectSameContent(const Shell3D& a, const Shell3D& b)
{
    // An ASSERT that fails here ends only this function, not the test that called it. They guard
    // the steps that follow: presence is compared before a pointer is used, and counts before the
    // items are walked.
    EXPECT_EQ(a.shellId, b.shellId);
    EXPECT_EQ(a.buildOptions, b.buildOptions);
    EXPECT_TRUE(SameArray(a.vertices, b.vertices));
    EXPECT_TRUE(SameArray(a.normals, b.normals));
    EXPECT_TRUE(SameArray(a.triangles, b.triangles));
    EXPECT_TRUE(SameArray(a.quads, b.quads));
    EXPECT_TRUE(SameArray(a.vertexInfo, b.vertexInfo));
    EXPECT_TRUE(SameArray(a.lines, b.lines));
    EXPECT_TRUE(SameArray(a.arcs, b.arcs));
    EXPECT_TRUE(SameArray(a.polylines, b.polylines));
    EXPECT_TRUE(SameArray(a.silhouetteEdges, b.silhouetteEdges));
    EXPECT_TRUE(SameArray(a.ends, b.ends));
    EXPECT_EQ(Chains(a), Chains(b));
    EXPECT_EQ(a.stateFlags, b.stateFlags);
    ASSERT_EQ(a.HasSurfaceColour(), b.HasSurfaceColour());
    if (a.HasSurfaceColour()) {
        EXPECT_EQ(a.GetSurfaceColour(), b.GetSurfaceColour());
    }
    ASSERT_EQ(a.lineColour != nullptr, b.lineColour != nullptr);
    if (a.lineColour) {
        EXPECT_EQ(*a.lineColour, *b.lineColour);
    }
    ASSERT_EQ(a.HasTransform(), b.HasTransform());
    if (a.HasTransform()) {
        // A tolerance of 0 asks for exactly equal values.
        EXPECT_TRUE(a.transform->IsNear(*b.transform, 0));
    }
    EXPECT_EQ(a.globalId.low, b.globalId.low);
    EXPECT_EQ(a.globalId.high, b.globalId.high);
    EXPECT_EQ(a.lineWeight, b.lineWeight);
    EXPECT_EQ(a.creaseCosine, b.creaseCosine);
    EXPECT_TRUE(a.fontName == b.fontName);
    EXPECT_TRUE(a.lineStyle == b.lineStyle);
    EXPECT_TRUE(a.textStyleName == b.textStyleName);
    EXPECT_TRUE(a.tag == b.tag);
    EXPECT_TRUE(a.description == b.description);
    ASSERT_EQ(a.texts.Count(), b.texts.Count());
    for (int32_t i = 0; i < a.texts.Count(); ++i)
        EXPECT_TRUE(a.texts.Items()[i]->IsEqual(*b.texts.Items()[i]));
    ASSERT_EQ(a.dimensions.Count(), b.dimensions.Count());
    for (int32_t i = 0; i < a.dimensions.Count(); ++i)
        EXPECT_TRUE(a.dimensions.Items()[i]->IsEqual(*b.dimensions.Items()[i]));
    ASSERT_EQ(a.propertySets.Count(), b.propertySets.Count());
    for (int32_t i = 0; i < a.propertySets.Count(); ++i) {
        const VokPropertySet* x = a.propertySets.Items()[i];
        const VokPropertySet* y = b.propertySets.Items()[i];
        // The two shells must hold separate objects, so comparing a shell with itself fails here
        // and at the sub-shells.
        EXPECT_NE(x, y);
        EXPECT_TRUE(x->name == y->name);
        EXPECT_EQ(x->kind, y->kind);
        ASSERT_EQ(x->properties.Count(), y->properties.Count());
        for (int32_t k = 0; k < x->properties.Count(); ++k)
            EXPECT_TRUE(x->properties.Items()[k]->Equals(*y->properties.Items()[k]));
    }
    ASSERT_EQ(a.SubShellCount(), b.SubShellCount());
    for (int32_t i = 0; i < a.SubShellCount(); ++i) {
        EXPECT_NE(a.subShells.Items()[i], b.subShells.Items()[i]);
        // Recurses, so sub-shells are compared to any depth.
        ExpectSameContent(*a.subShells.Items()[i], *b.subShells.Items()[i]);
    }
}

int g_boxes = 0;

// Answers as if OK had been pressed, so the reporting code carries on without waiting for a user.
int32_t CountBox(const UiMessageRequest&)
{
    ++g_boxes;
    return IDOK;
}

} // namespace

class Shell3DStore : public ::testing::Test
{
protected:
    // Stream errors are counted instead of shown in a box.
    void SetUp() override
    {
        // Needed before any read, so that the class id in the stream can be turned into a Shell3D.
        // It runs before each test, so it has to stand being repeated.
        Shell3D::RegisterStoredClass();
        // The old handler is kept and put back in TearDown, so that tests outside this fixture are
        // not left with the counting one.
        m_previous = SetUiMessageHandler(&CountBox);
        g_boxes = 0;
    }
    void TearDown() override { SetUiMessageHandler(m_previous); }

    UiMessageHandler m_previous = nullptr;
};

TEST_F(Shell3DStore, StoredShellReadsBackEqual)
{
    Shell3D shell(5);
    Fill(shell);
    // Without this check, two shells with no chains at all would compare equal and the edge data
    // would go untested.
    ASSERT_GT(shell.EdgeChainCount(), 0);
    ByteBuffer bytes;
    ASSERT_TRUE(Write(shell, bytes));
    // Starts at 1 so that the check for 0 fails if Read does not fill it in.
    uint32_t errors = 1;
    std::unique_ptr<Shell3D> read = Read(bytes, &errors);
    EXPECT_EQ(0u, errors);
    ASSERT_NE(nullptr, read);
    ExpectSameContent(shell, *read);
    EXPECT_TRUE(read->GetLayerName() == u"Ducts");
    EXPECT_TRUE(read->subShells.Items()[0]->GetLayerName() == u"Sub");
    ASSERT_EQ(1, read->points.Count());
    EXPECT_TRUE(read->points.At(0) == Point3D(9, 8, 7));
}

TEST_F(Shell3DStore, ReadingReplacesWhatTheShellHeld)
{
    Shell3D empty(2);
    ByteBuffer bytes;
    ASSERT_TRUE(Write(empty, bytes));
    Shell3D target(9);
    // The target starts full, so whatever reading fails to replace or clear shows up below: the id
    // must go from 9 to 2, and lists, colour, transform and global id must end up empty.
    Fill(target);
    StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
    ASSERT_TRUE(reader.ReadIntoObjectFromBuffer(&target, bytes));
    EXPECT_EQ(2, target.shellId);
    EXPECT_TRUE(target.IsEmpty(true));
    EXPECT_EQ(0, target.PropertySetCount());
    EXPECT_EQ(0, target.EndCount());
    EXPECT_EQ(0, target.points.Count());
    EXPECT_FALSE(target.HasSurfaceColour());
    EXPECT_FALSE(target.HasTransform());
    EXPECT_EQ(0u, target.globalId.high);
}

// A fresh shell writes its defaults and every count as zero, and nothing else.
TEST_F(Shell3DStore, FreshShellLayout)
{
    Shell3D fresh(7);
    RawShell raw;
    ByteBuffer a, b;
    ASSERT_TRUE(Write(fresh, a));
    ASSERT_TRUE(Write(raw, b));
    // The sizes are compared first and stop the test if they differ, because memcmp reads the same
    // number of bytes from both buffers.
    ASSERT_EQ(b.Size(), a.Size());
    EXPECT_EQ(0, memcmp(a.Data(), b.Data(), size_t(a.Size())));
}

TEST_F(Shell3DStore, DamagedCountsAreRefused)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*damage)(RawShell&);
    };
    // 0x10000000 vertices of 12 bytes would need 3221225472 bytes, and 0x7000000 ends of 72 bytes
    // more than 32 bits can count, while the stream holds only a few. The index cases name
    // vertices 9 and 77 where 0 to 4 exist, and the broken triangle list has two corners where
    // three are needed.
    const Case cases[] = {
        { "huge vertex count", [](RawShell& r) { r.vertexCount = 0x10000000; } },
        { "negative vertex count", [](RawShell& r) { r.vertexCount = -5; } },
        { "huge end count",
          [](RawShell& r) { r.endCount = 0x7000000; r.endBytes.assign(72, 0); } },
        { "zero end record size",
          [](RawShell& r) { r.endCount = 1; r.endSize = 0; } },
        { "huge edge slot count", [](RawShell& r) { r.edgeSlots = 0x20000000; } },
        { "edge chain without its end mark",
          [](RawShell& r) { r.edgeSlots = 1; r.edgeValues = { 0, 1 }; } },
        { "huge sub-shell count", [](RawShell& r) { r.subShellCount = 0x1000000; } },
        { "facet naming a missing vertex", [](RawShell& r) { r.triangles = { 0, 1, 9 }; } },
        { "edge naming a missing vertex",
          [](RawShell& r) { r.edgeSlots = 1; r.edgeValues = { 0, 77, -2 }; } },
        { "broken triangle list", [](RawShell& r) { r.triangles = { 0, 1 }; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawShell raw;
        // Each case starts from the same sound vertices and spoils one thing, so an error has a
        // single cause.
        AddSquareVertices(raw);
        c.damage(raw);
        uint32_t errors = 0;
        std::unique_ptr<Shell3D> read = ReadRaw(raw, &errors);
        // Either bit will do, since a false count may be caught by a check or by running out of
        // data. What is returned is not tested, so callers should go by the error bits.
        EXPECT_NE(0u, errors & (StoreArchive::ErrorDamaged | StoreArchive::ErrorReadShort));
    }
}

TEST_F(Shell3DStore, EndRecordsOfAnotherSize)
{
    // One size below the 72 bytes of a shell's own record and one above.
    for (int32_t size : { 64, 80 }) {
        SCOPED_TRACE(size);
        RawShell raw;
        raw.endCount = 2;
        raw.endSize = size;
        // Byte k of every record holds 1 + k, at most 80, so a record read from the wrong offset
        // shows at its first byte.
        for (int32_t i = 0; i < 2 * size; ++i)
            raw.endBytes.push_back(uint8_t(1 + i % size));
        uint32_t errors = 1;
        std::unique_ptr<Shell3D> read = ReadRaw(raw, &errors);
        EXPECT_EQ(0u, errors);
        ASSERT_NE(nullptr, read);
        ASSERT_EQ(2, read->EndCount());
        for (int32_t i = 0; i < 2; ++i) {
            // With 64 stored bytes, bytes 64 to 71 must be zero. With 80, the last 8 are dropped
            // and record 1 must start at stream byte 80, not 72.
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&read->EndAt(i));
            for (int32_t k = 0; k < 72; ++k)
                ASSERT_EQ(k < size ? 1 + k : 0, bytes[k]) << "record " << i << " byte " << k;
        }
    }
}

TEST_F(Shell3DStore, LoneEdgeMarkIsAFreeSlot)
{
    RawShell raw;
    AddSquareVertices(raw);
    raw.edgeSlots = 3;
    // Read as 0, 1, 2 closed by -2, then a lone -2, then 3, 0 closed by -2: three slots with the
    // middle one free.
    raw.edgeValues = { 0, 1, 2, -2, -2, 3, 0, -2 };
    std::unique_ptr<Shell3D> read = ReadRaw(raw);
    ASSERT_NE(nullptr, read);
    std::vector<std::vector<int32_t>> expected = { { 0, 1, 2 }, {}, { 3, 0 } };
    EXPECT_EQ(expected, Chains(*read));
    EXPECT_EQ(nullptr, read->EdgeChainAt(1));
    // Written again, the free slot keeps its place.
    ByteBuffer bytes;
    ASSERT_TRUE(Write(*read, bytes));
    std::unique_ptr<Shell3D> again = Read(bytes);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(expected, Chains(*again));
}

TEST_F(Shell3DStore, LegacyRunListsBecomeFacets)
{
    RawShell raw;
    AddSquareVertices(raw);
    // Each run is its length followed by that many vertices: 3 for 0, 1, 2; 4 for 0, 1, 2, 3; 5
    // for the next five; 3 for 0, 1, 99.
    raw.legacyFacets = { 3, 0, 1, 2, 4, 0, 1, 2, 3, 5, 0, 1, 2, 3, 4, 3, 0, 1, 99 };
    uint32_t errors = 1;
    std::unique_ptr<Shell3D> read = ReadRaw(raw, &errors);
    // Runs that cannot be used are skipped without an error, unlike the triangles list, where a
    // missing vertex counts as damage.
    EXPECT_EQ(0u, errors);
    ASSERT_NE(nullptr, read);
    // One triangle, the quad split in two; the five-corner run and the run
    // naming a missing vertex add nothing.
    std::vector<int32_t> tri(read->triangles.data, read->triangles.data + read->triangles.count);
    EXPECT_EQ((std::vector<int32_t>{ 0, 1, 2, 0, 1, 2, 2, 3, 0 }), tri);

    RawShell strips;
    AddSquareVertices(strips);
    // Gives 0, 1, 2 and then 3, 2, 1: the second triangle is turned round so that both face the
    // same way.
    strips.triStrips = { 4, 0, 1, 2, 3 };
    // The first vertex, 4, is shared by all triangles of the fan: 4, 0, 1 and 4, 1, 2.
    strips.fans = { 4, 4, 0, 1, 2 };
    // A quad strip lists its corners in pairs, so 0, 1 and 3, 2 become the quad 0, 1, 2, 3, which
    // is split into 0, 1, 2 and 2, 3, 0.
    strips.quadStrips = { 4, 0, 1, 3, 2 };
    std::unique_ptr<Shell3D> s = ReadRaw(strips);
    ASSERT_NE(nullptr, s);
    std::vector<int32_t> got(s->triangles.data, s->triangles.data + s->triangles.count);
    // Quad strips first (0, 1, 2, 3 split), then strips, then fans.
    EXPECT_EQ((std::vector<int32_t>{ 0, 1, 2, 2, 3, 0,  0, 1, 2, 3, 2, 1,  4, 0, 1, 4, 1, 2 }),
              got);
}

TEST_F(Shell3DStore, FacetRecords)
{
    Shell3D s(0);
    // Integer division lays the vertices on a 2 by 2 grid: (0,0), (1,0), (0,1), (1,1). The record
    // 0, 1, 3, 2 therefore goes round the square without crossing itself.
    for (int32_t i = 0; i < 4; ++i)
        s.AddVertex(Point3D(i % 2, i / 2, 0), Point3D(), 0, 0);
    const int32_t record[4] = { 0, 1, 3, 2 };
    // The result is the number of triangles added: 1 for three corners, 2 for a split quad, 0 for
    // an unsupported corner count.
    EXPECT_EQ(1, s.AddFacetRecord(record, 3, false, nullptr, 0));
    EXPECT_EQ(2, s.AddFacetRecord(record, 4, false, nullptr, 0));
    EXPECT_EQ(0, s.AddFacetRecord(record, 5, false, nullptr, 0));
    // The count is of indexes, not facets: three triangles of three corners.
    EXPECT_EQ(9, s.triangles.count);
}

TEST_F(Shell3DStore, CloneIsDeepAndKeepsTheGlobalId)
{
    Shell3D shell(5);
    Fill(shell);
    std::unique_ptr<Shell3D> copy(shell.Clone());
    ASSERT_NE(nullptr, copy);
    ExpectSameContent(shell, *copy);
    // A clone leaves out the layer name and the points, although a stored shell keeps both.
    EXPECT_TRUE(copy->GetLayerName().IsEmpty());
    EXPECT_EQ(0, copy->points.Count());
    EXPECT_NE(shell.transform, copy->transform);
    EXPECT_NE(shell.texts.Items()[0], copy->texts.Items()[0]);
    EXPECT_NE(shell.EdgeChainAt(0), copy->EdgeChainAt(0));
    // Changing the copy leaves the source alone.
    copy->EdgeChainAt(0)->vertex = 3;
    copy->texts.Items()[0]->label = u"other";
    copy->subShells.Items()[0]->vertices[0].x = 100;
    EXPECT_NE(3, shell.EdgeChainAt(0)->vertex);
    EXPECT_TRUE(shell.texts.Items()[0]->label == u"Duct");
    EXPECT_EQ(0.0f, shell.subShells.Items()[0]->vertices[0].x);
}

TEST_F(Shell3DStore, MemorySize)
{
    Shell3D fresh(0);
    EXPECT_EQ(672, fresh.MemorySize());
    Shell3D s(0);
    // No vertex is added, so the size has to come from the capacity reserved, not from the count.
    s.vertices.SetCapacity(10);
    s.ends.SetCapacity(1);
    s.edges.Append(EdgeChain::Make(0));
    s.edges[0]->next = EdgeChain::Make(1);
    s.SetSurfaceColour(RGBColour(1, 1, 1));
    s.SetTransform(Matrix3D());
    s.AddAnnotation(u"ab", u"c", Point3D(), Point3D(), Point3D(), 0, 0, 0, 0, 0, 0, 0);
    s.dimensions.InsertAt(new VokDimension(), -1);
    s.GetSubShell(1, false);
    // The bracket counts four-byte words: 18 for one end of 72 bytes, 30 for ten vertices of three
    // floats, 2 for each reserved edge slot. Outside it, 2 * 16 covers the two chain links and 2 *
    // 3 the three characters of "ab" and "c".
    const int64_t own = 4 * (18 + 30 + 2 * s.edges.capacity + 166) + 2 * 16 + 4 + 176 + 8
                        + (164 + 2 * 3) + 248;
    // The sub-shell is empty and adds the size of a fresh shell, the 672 checked at the top.
    EXPECT_EQ(own + 672, s.MemorySize());
}

TEST_F(Shell3DStore, ProxyFiles)
{
    WCHAR temp[MAX_PATH];
    // Windows ends this path with a backslash, so the file names can be added directly.
    GetTempPathW(MAX_PATH, temp);
    VokText folder(reinterpret_cast<const char16_t*>(temp));
    VokText path = folder + u"shellstore_test.V3D";
    VokText missing = folder + u"shellstore_missing.V3D";
    VokText other = folder + u"shellstore_point.V3D";
    Shell3D shell(5);
    Fill(shell);
    ASSERT_TRUE(shell.SaveToFile(path.CStr()));
    Shell3D loaded(0);
    ASSERT_TRUE(loaded.LoadFromFile(path.CStr()));
    ExpectSameContent(shell, loaded);

    // A missing file fails and is reported, not shown as a loaded shell.
    g_boxes = 0;
    Shell3D none(0);
    EXPECT_FALSE(none.LoadFromFile(missing.CStr()));
    EXPECT_EQ(1, g_boxes);
    // A stream holding another class is not read into a shell.
    {
        Point3D p(1, 2, 3);
        StoreArchive archive(other.CStr(), StoreArchive::Writing, 1, 0, nullptr, false,
                             StoreArchive::TextModeDefault);
        archive.WriteObject(&p);
        // The file must be closed before it is loaded, or the load could find it locked or
        // incomplete.
        ASSERT_TRUE(archive.CloseFile());
    }
    EXPECT_FALSE(none.LoadFromFile(other.CStr()));
    // The refused load must leave the shell empty, not partly filled.
    EXPECT_TRUE(none.IsEmpty(true));

    // Every cut and every damaged length word fails. A proxy shell is only
    // read: its file is written by whoever made the shell, never after a load.
    VokCheckStoredKind({"proxy shell",
                        [&shell](const std::u16string& at) { return shell.SaveToFile(at.c_str()); },
                        [](const std::u16string& at) {
                            // Each attempt gets a new shell, so nothing from an earlier load can
                            // pass for a success.
                            Shell3D read(0);
                            return read.LoadFromFile(at.c_str());
                        }},
                       path.CStr());
    // Only two files are removed, as the missing one was never created.
    DeleteFileW(reinterpret_cast<const WCHAR*>(path.CStr()));
    DeleteFileW(reinterpret_cast<const WCHAR*>(other.CStr()));
}

// Tags are not stored; a read or cloned shell that keeps tags still has one
// per facet, so a facet added later gets its tag at its own number.
TEST_F(Shell3DStore, FacetTagsStayInStep)
{
    Shell3D shell(1);
    // The option has to be on before the triangles are added, or their tags would not be kept.
    shell.SetBuildOptions(Shell3D::OptionKeepTags, false);
    for (int32_t i = 0; i < 4; ++i)
        shell.AddVertex(Point3D(i % 2, i / 2, 0), Point3D(), 0, 0);
    shell.AddTriangle(0, 1, 2, false, nullptr, 7);
    shell.AddTriangle(1, 3, 2, false, nullptr, 8);
    ByteBuffer bytes;
    ASSERT_TRUE(Write(shell, bytes));
    std::unique_ptr<Shell3D> read = Read(bytes);
    std::unique_ptr<Shell3D> copy(shell.Clone());
    // The read shell and the clone must behave alike, so the same checks run on both.
    for (Shell3D* s : { read.get(), copy.get() }) {
        ASSERT_NE(nullptr, s);
        ASSERT_EQ(2, s->triangleTags.count);
        // The tag was 8 in the source; only the place is kept, and its value becomes 0.
        EXPECT_EQ(0, s->triangleTags[1]);
        s->AddTriangle(0, 1, 3, false, nullptr, 9);
        ASSERT_EQ(3, s->triangleTags.count);
        // Facet 2 finds its tag at index 2. Had the list come back empty, 9 would have landed at
        // index 0 and belonged to the wrong facet.
        EXPECT_EQ(9, s->triangleTags[2]);
    }
}
