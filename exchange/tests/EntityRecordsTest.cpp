/*
 * Writes entity records into memory or a file and reads them back, both intact and deliberately
 * damaged. A record is a header, which holds its own size and the size of the body, followed by
 * the body. Reading takes the header first, makes an object to suit its kind and lets that object
 * read the body. Because the body size is known beforehand, a reader can pass over a record it
 * doesn't understand and still find the next one. Several tests patch single bytes at fixed
 * offsets, so a change to the layout has to be carried over to them.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "exchange/entity/EntityRecords.h"

namespace {

// Kinds are selected by bits in a mask; with all bits set no kind is left out.
const uint32_t AllKinds = 0xFFFFFFFFu;

// A stream over one megabyte of memory. The stream writes straight into bytes, so the vector must
// not be resized while the stream is in use.
struct Buffer {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(1 << 20);
    EntityStream stream;
    Buffer() { stream.AttachMemory(bytes.data(), bytes.size()); }
    // Copies just the part written so far; the rest of the buffer is zeros that a reader would
    // take for further input.
    std::vector<uint8_t> Written() const
    {
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + stream.GetPosition());
    }
};

// Header and record are kept as separate objects because the tests ask the header for shared
// values, such as layer number and colour, and the record for what is in the body.
struct ReadRecord {
    std::unique_ptr<Entity_Base> header;
    std::unique_ptr<Entity_Base> record;
    int result = 0;
};

// Reads until no further header can be had. The bytes are taken by value, so the stream has memory
// of its own to point to for the whole call.
std::vector<ReadRecord> ReadAll(std::vector<uint8_t> bytes, uint32_t wanted = AllKinds)
{
    std::vector<ReadRecord> out;
    EntityStream stream;
    stream.AttachMemory(bytes.data(), bytes.size());
    for (;;) {
        ReadRecord r;
        r.header.reset(new Entity_Base());
        if (!r.header->ReadHeader(stream))
            break;
        // An object comes back for unknown and unwanted kinds too, since Read is called on it
        // without a null check.
        r.record.reset(NewEntityForHeader(*r.header, wanted));
        // A result of 0 is stored and does not end the loop. This lets the tests see whether the
        // next record is still found after a bad one.
        r.result = r.record->Read(stream);
        out.push_back(std::move(r));
    }
    return out;
}

// Gives null when the record has another type, so it checks the kind as well as giving access to
// the fields.
template <typename T> T* As(ReadRecord& r)
{
    return dynamic_cast<T*>(r.record.get());
}

EntityPoint P(double x, double y, double z)
{
    return EntityPoint{ x, y, z };
}

// Compares exactly, without a tolerance: stored coordinates must come back unchanged.
bool Same(const EntityPoint& a, const EntityPoint& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

// Writes one record after another into the same buffer and reads them in one pass. The indices
// into got follow the order of writing, so a record added in the middle shifts the ones after it.
TEST(EntityRecords, EveryKindWritesAndReadsBackEqual)
{
    Buffer buf;
    Entity_Layer layer;
    layer.SetName(u"Walls");
    layer.m_number = 17;
    layer.SetTrueColour(uint8_t(10), uint8_t(20), uint8_t(30));
    layer.SetLineType(u"DASHED");
    layer.m_lineWeight = 25;
    ASSERT_EQ(layer.Write(buf.stream), 1);

    Entity_Page page;
    page.SetName(u"Layout1");
    page.m_pageIndex = 1;
    ASSERT_EQ(page.Write(buf.stream), 1);

    Entity_Polyline line;
    line.AllocatePoints(3);
    line.AddPoint(1, 2, 3);
    line.AddPoint(4, 5, 6);
    line.AddPoint(-7.5, 8.25, 0);
    line.m_closed = 1;
    line.m_layerNumber = 17;
    line.m_colourIndex = 3;
    ASSERT_EQ(line.Write(buf.stream), 1);

    Entity_Shell shell;
    shell.AllocateFacets(2);
    EntityFacet f1{ { P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 1, 0) }, 4 };
    // Uses three of its four corners. The last one is a filler, and the count of 3 has to survive
    // so that a triangle does not turn into a quadrilateral.
    EntityFacet f2{ { P(0, 0, 1), P(1, 0, 1), P(1, 1, 1), P(0, 0, 0) }, 3 };
    shell.AddFacet(f1);
    shell.AddFacet(f2);
    ASSERT_EQ(shell.Write(buf.stream), 1);

    // The end angle of 370 lies beyond a full turn and must be kept, not reduced to 10.
    Entity_Elliptical_Arc ellipse(1, 2, 5, 3, 10, 370, 30);
    ASSERT_EQ(ellipse.Write(buf.stream), 1);

    Entity_Text text;
    text.SetText(u"\u00D850 x");
    text.m_position = P(3, 4, 5);
    text.m_height = 2.5;
    // Differs from the exact height of 2.5 on purpose; TextHeight must later answer with 2.5.
    text.m_intHeight = 2;
    text.m_hAlign = 1;
    text.m_vAlign = -1;
    text.m_rotation = 45;
    text.m_flag = 1;
    ASSERT_EQ(text.Write(buf.stream), 1);

    Entity_Colour colour;
    colour.SetColour(uint32_t(0x11223300));
    ASSERT_EQ(colour.Write(buf.stream), 1);

    Entity_Circular_Arc arc;
    arc.m_centre = P(0, 0, 0);
    arc.m_start = P(1, 0, 0);
    arc.m_middle = P(0, 1, 0);
    arc.m_end = P(-1, 0, 0);
    arc.m_form = 1;
    ASSERT_EQ(arc.Write(buf.stream), 1);

    double values[16];
    // Sixteen different values, so that two exchanged matrix cells can't go unnoticed.
    for (int i = 0; i < 16; ++i)
        values[i] = i * 1.5;
    Entity_Matrix matrix(values);
    ASSERT_EQ(matrix.Write(buf.stream), 1);

    Entity_Font font;
    font.SetName(u"Arial Narrow");
    ASSERT_EQ(font.Write(buf.stream), 1);

    Entity_Raster raster;
    const uint8_t picture[5] = { 9, 8, 7, 6, 5 };
    raster.SetPicture(5, picture);
    raster.m_value1 = 1;
    raster.m_value2 = 2;
    raster.m_value3 = 3;
    raster.m_value4 = 4;
    raster.m_width = 640;
    raster.m_height = 480;
    raster.m_rotation = 0.5f;
    raster.m_value5 = 5.5f;
    raster.m_value6 = 6.5f;
    raster.m_value7 = 7;
    raster.m_value8 = 8;
    raster.m_value9 = 9;
    raster.m_value10 = 10;
    ASSERT_EQ(raster.Write(buf.stream), 1);

    Entity_Information info;
    // The result is the number of entries so far less one: adding 0 gives -1, adding 2 gives 1 and
    // adding 1 more gives 2. The total of 3 is checked after reading.
    EXPECT_EQ(info.AddEntries(0, u"x"), -1);
    EXPECT_EQ(info.AddEntries(2, u"note"), 1);
    EXPECT_EQ(info.AddEntries(1, u""), 2);
    ASSERT_EQ(info.Write(buf.stream), 1);

    Entity_Spline spline;
    spline.m_degree = 3;
    spline.m_rational = 1;
    spline.AllocateControlPoints(2);
    spline.AddControlPoint(1, 1, 0);
    spline.AddControlPoint(2, 3, 0);
    // A cubic curve with 2 control points would need 6 knots. Write accepts 3, so it does not
    // compare the counts with the degree.
    spline.AllocateKnots(3);
    spline.AddKnot(0);
    spline.AddKnot(0.5);
    spline.AddKnot(1);
    spline.AllocateWeights(2);
    spline.AddWeight(1);
    spline.AddWeight(0.5);
    spline.m_controlPointTolerance = 1e-10;
    spline.m_knotTolerance = 1e-9;
    ASSERT_EQ(spline.Write(buf.stream), 1);

    Entity_VOKClass stored;
    stored.SetClassName(u"ItemStruct");
    stored.SetData(new uint8_t[3]{ 1, 2, 3 }, 3);
    ASSERT_EQ(stored.Write(buf.stream), 1);

    Entity_Shell_2 mesh;
    mesh.AddVertex(0, 0, 0);
    mesh.AddVertex(1, 0, 0);
    mesh.AddVertex(0, 1, 0);
    // The face list is a count followed by that many vertex numbers: 3, 0, 1, 2 is one triangle.
    // An edge flag goes with each of the four entries.
    mesh.AddFaceEntry(3, 0);
    mesh.AddFaceEntry(0, 1);
    mesh.AddFaceEntry(1, 0);
    mesh.AddFaceEntry(2, 1);
    mesh.SetName(u"abc");
    Entity_Shell_2* sub = mesh.AddSubMesh();
    sub->AddVertex(5, 5, 5);
    sub->AddFaceEntry(1, 0);
    sub->AddFaceEntry(0, 1);
    ASSERT_EQ(mesh.Write(buf.stream), 1);

    Entity_CadNode node;
    node.m_origin = P(1, 2, 3);
    node.m_axis1 = P(1, 0, 0);
    node.m_normal = P(0, 0, 1);
    node.m_axis2 = P(0, 1, 0);
    node.m_width = 100;
    node.m_depth = 50;
    node.m_shape = 2;
    ASSERT_EQ(node.Write(buf.stream), 1);

    Entity_SubStart start;
    start.m_level = 2;
    ASSERT_EQ(start.Write(buf.stream), 1);
    Entity_SubEnd end;
    end.m_level = 2;
    ASSERT_EQ(end.Write(buf.stream), 1);
    Entity_Unknown unknown;
    ASSERT_EQ(unknown.Write(buf.stream), 1);

    std::vector<ReadRecord> got = ReadAll(buf.Written());
    // The nested mesh is read by its parent and does not count as a record of its own; otherwise
    // there would be 20.
    ASSERT_EQ(got.size(), 19u);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].result, 1) << i;

    Entity_Layer* l = As<Entity_Layer>(got[0]);
    ASSERT_TRUE(l);
    EXPECT_EQ(std::u16string(l->Name()), u"Walls");
    EXPECT_EQ(l->m_number, 17);
    // Red, green and blue fill the upper three bytes in that order: 10, 20 and 30 are 0A, 14 and
    // 1E, with 00 at the end.
    EXPECT_EQ(got[0].header->m_trueColour, 0x0A141E00u);
    EXPECT_EQ(std::u16string(got[0].header->m_lineType), u"DASHED");
    EXPECT_EQ(got[0].header->m_lineWeight, 25);
    // The layer's own number, 17, is in the body. The header field is for the layer a record lies
    // on, and none was set here.
    EXPECT_EQ(got[0].header->m_layerNumber, -1);

    // A page reads as a layer of that name without a number.
    Entity_Layer* p = As<Entity_Layer>(got[1]);
    ASSERT_TRUE(p);
    EXPECT_EQ(std::u16string(p->Name()), u"Layout1");
    EXPECT_EQ(p->m_number, -1);
    EXPECT_EQ(got[1].header->m_pageIndex, 1);

    Entity_Polyline* pl = As<Entity_Polyline>(got[2]);
    ASSERT_TRUE(pl);
    ASSERT_EQ(pl->PointCount(), 3);
    EXPECT_TRUE(Same(pl->Point(2), P(-7.5, 8.25, 0)));
    EXPECT_EQ(pl->m_closed, 1u);
    EXPECT_EQ(got[2].header->m_layerNumber, 17);
    EXPECT_EQ(got[2].header->m_colourIndex, 3);

    Entity_Shell* sh = As<Entity_Shell>(got[3]);
    ASSERT_TRUE(sh);
    ASSERT_EQ(sh->FacetCount(), 2);
    EXPECT_EQ(sh->Facet(1).used, 3);
    EXPECT_TRUE(Same(sh->Facet(1).corners[2], P(1, 1, 1)));

    Entity_Elliptical_Arc* el = As<Entity_Elliptical_Arc>(got[4]);
    ASSERT_TRUE(el);
    EXPECT_EQ(el->m_radiusY, 3);
    EXPECT_EQ(el->m_end, 370);
    EXPECT_EQ(el->m_rotation, 30);

    Entity_Text* t = As<Entity_Text>(got[5]);
    ASSERT_TRUE(t);
    EXPECT_EQ(std::u16string(t->m_text), u"\u00D850 x");
    EXPECT_TRUE(Same(t->m_position, P(3, 4, 5)));
    EXPECT_EQ(t->TextHeight(), 2.5);
    EXPECT_EQ(t->m_hAlign, 1);
    EXPECT_EQ(t->m_vAlign, -1);
    EXPECT_EQ(t->m_rotation, 45);
    EXPECT_EQ(t->m_flag, 1u);

    EXPECT_EQ(As<Entity_Colour>(got[6])->m_colour, 0x11223300u);
    Entity_Circular_Arc* a = As<Entity_Circular_Arc>(got[7]);
    EXPECT_TRUE(Same(a->m_middle, P(0, 1, 0)));
    EXPECT_EQ(a->m_form, 1u);
    // Compares the bytes of all sixteen numbers, so even a change in the last bit would show.
    EXPECT_EQ(0, memcmp(As<Entity_Matrix>(got[8])->m_matrix, values, sizeof(values)));
    EXPECT_EQ(std::u16string(As<Entity_Font>(got[9])->Name()), u"Arial Narrow");

    Entity_Raster* r = As<Entity_Raster>(got[10]);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->m_byteCount, 5u);
    EXPECT_EQ(0, memcmp(r->m_picture, picture, 5));
    EXPECT_EQ(r->m_value4, 4);
    EXPECT_EQ(r->m_height, 480);
    EXPECT_EQ(r->m_rotation, 0.5f);
    EXPECT_EQ(r->m_value6, 6.5f);
    EXPECT_EQ(r->m_value10, 10);

    Entity_Information* in = As<Entity_Information>(got[11]);
    ASSERT_EQ(in->EntryCount(), 3);
    EXPECT_EQ(std::u16string(in->GetEntry(1)->text), u"note");
    EXPECT_EQ(in->GetEntry(2)->length, 0);
    // An index past the end gives null, and valid indices run from 0 to 2.
    EXPECT_EQ(in->GetEntry(3), nullptr);

    Entity_Spline* s = As<Entity_Spline>(got[12]);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->m_degree, 3u);
    EXPECT_EQ(s->m_rational, 1u);
    // After reading, the capacity equals the number of points written.
    EXPECT_EQ(s->m_controlPointCapacity, 2);
    EXPECT_TRUE(Same(s->m_controlPoints[1], P(2, 3, 0)));
    EXPECT_EQ(s->m_knotCapacity, 3);
    EXPECT_EQ(s->m_knots[1], 0.5);
    EXPECT_EQ(s->m_weights[1], 0.5);
    EXPECT_EQ(s->m_knotTolerance, 1e-9);
    EXPECT_EQ(s->ErrorFlag(), 0u);

    Entity_VOKClass* v = As<Entity_VOKClass>(got[13]);
    uint32_t size = 0;
    const uint8_t* data = v->Data(size);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(data[2], 3);
    EXPECT_EQ(std::u16string(v->m_className), u"ItemStruct");

    Entity_Shell_2* m = As<Entity_Shell_2>(got[14]);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->VertexCount(), 3);
    EXPECT_EQ(m->FaceListLength(), 4);
    EXPECT_EQ(m->EdgeFlag(3), 1);
    // The length includes the closing 0, so "abc" counts 4.
    EXPECT_EQ(m->m_nameLength, 4);
    EXPECT_EQ(std::u16string(m->Name()), u"abc");
    ASSERT_EQ(m->SubMeshCount(), 1);
    EXPECT_TRUE(Same(m->SubMesh(0)->Vertex(0), P(5, 5, 5)));
    // With true the nested meshes are included: 3 vertices of its own and 1 below it.
    EXPECT_EQ(m->VertexCount(true), 4);

    Entity_CadNode* n = As<Entity_CadNode>(got[15]);
    EXPECT_TRUE(Same(n->m_origin, P(1, 2, 3)));
    EXPECT_EQ(n->m_depth, 50);
    EXPECT_EQ(n->m_shape, 2);
    EXPECT_EQ(As<Entity_SubStart>(got[16])->m_level, 2);
    EXPECT_EQ(As<Entity_SubEnd>(got[17])->m_level, 2);
    EXPECT_TRUE(As<Entity_Unknown>(got[18]));
}

// Fixes the byte layout that files depend on. The first four bytes are the header size and the
// next four the body size; the header texts come after the 40 bytes and are not counted in them.
TEST(EntityRecords, HeaderAndBodyLayout)
{
    Buffer buf;
    Entity_Unknown bare;
    ASSERT_EQ(bare.Write(buf.stream), 1);
    // Header size 40 and the two empty texts as single 0 units; no body.
    std::vector<uint8_t> bytes = buf.Written();
    ASSERT_EQ(bytes.size(), 44u);
    uint32_t headerSize, bodySize;
    // Copied out because a byte buffer can't be read through an integer pointer without breaking
    // the aliasing rules.
    memcpy(&headerSize, bytes.data(), 4);
    memcpy(&bodySize, bytes.data() + 4, 4);
    EXPECT_EQ(headerSize, 40u);
    EXPECT_EQ(bodySize, 0u);

    // A mesh named abc: name length 4 and 8 bytes of name; its body counts
    // the nested records.
    Buffer meshBuf;
    Entity_Shell_2 mesh;
    mesh.SetName(u"abc");
    mesh.AddSubMesh();
    mesh.AddSubMesh();
    ASSERT_EQ(mesh.Write(meshBuf.stream), 1);
    // A second record directly behind the mesh shows that its body size is right: if it were off,
    // this polyline would not be found.
    Entity_Polyline after;
    after.AllocatePoints(2);
    ASSERT_EQ(after.Write(meshBuf.stream), 1);
    bytes = meshBuf.Written();
    // The size must cover the nested records as well: 16 + 8 + 4 + 2 * 64 = 156 bytes.
    memcpy(&bodySize, bytes.data() + 4, 4);
    // vertices, face list, edge flags, name length (4 x 4) + 8 name bytes +
    // sub-mesh count + two nested records of 44 + 20 bytes each.
    EXPECT_EQ(bodySize, 4u * 4 + 8 + 4 + 2 * (44 + 20));
    std::vector<ReadRecord> got = ReadAll(bytes);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(As<Entity_Shell_2>(got[0])->SubMeshCount(), 2);
    EXPECT_TRUE(As<Entity_Polyline>(got[1]));
}

// Write checks the record first and returns 0 when it refuses it.
TEST(EntityRecords, ValidationRefusesRecordsThatMustNotBeWritten)
{
    Buffer buf;
    Entity_Polyline empty;
    EXPECT_EQ(empty.Write(buf.stream), 0);
    Entity_Polyline huge;
    huge.AllocatePoints(1);
    // Does not fit into a float, whose largest value is about 3.4e38. The 1e30 below does fit and
    // is accepted, so the limit is not merely one of very large numbers.
    huge.AddPoint(1e39, 0, 0);
    EXPECT_EQ(huge.Write(buf.stream), 0);
    Entity_Polyline large;
    large.AllocatePoints(1);
    large.AddPoint(1e30, 0, 0);
    EXPECT_EQ(large.Write(buf.stream), 1);

    Entity_Spline spline;
    spline.AllocateKnots(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(spline.AddKnot(i), 1);
    // There is room for three knots. The fourth is refused, and the error flag stays set, so the
    // whole spline can no longer be written.
    EXPECT_EQ(spline.AddKnot(4), 0);
    EXPECT_EQ(spline.ErrorFlag(), 1u);
    EXPECT_EQ(spline.Write(buf.stream), 0);

    // A class name alone is not enough; without data the record is refused.
    Entity_VOKClass noData;
    noData.SetClassName(u"X");
    EXPECT_EQ(noData.Write(buf.stream), 0);

    // Both radii are 4. Validate answers 0 for this shape, and the extent is that common radius.
    Entity_Elliptical_Arc circle(0, 0, 4, 4, 0, 360, 0);
    EXPECT_EQ(circle.Validate(), 0);
    EXPECT_EQ(circle.m_extent, 4);
    Entity_Circular_Arc closed;
    // An arc that ends where it starts is accepted, with an extent of 0.
    closed.m_start = closed.m_end = P(3, 3, 0);
    EXPECT_EQ(closed.Write(buf.stream), 1);
    EXPECT_EQ(closed.m_extent, 0);
}

// Changes written records byte by byte to imitate foreign, old and broken files. In these cases
// reading must end normally, and where the body sizes still hold, the records that follow must be
// found.
TEST(EntityRecords, DamagedInputReadsWithoutHarm)
{
    // A record of an unknown kind with a 100-byte body is passed over.
    Buffer buf;
    Entity_Base odd(0x80000);
    ASSERT_EQ(odd.Write(buf.stream), 1);
    uint8_t filler[100] = {};
    // The base record writes a header with no body. The filler is added by hand, and the body size
    // is patched to match it.
    buf.stream.Write(filler, 100);
    std::vector<uint8_t> bytes = buf.Written();
    uint32_t body = 100;
    memcpy(bytes.data() + 4, &body, 4);
    EntityStream tail;
    std::vector<uint8_t> second(256);
    tail.AttachMemory(second.data(), second.size());
    Entity_Layer old;
    old.SetName(u"L");
    old.m_number = 5;
    ASSERT_EQ(old.Write(tail), 1);
    // An older writer's layer without the number field.
    second.resize(tail.GetPosition() - 4);
    uint32_t layerBody;
    memcpy(&layerBody, second.data() + 4, 4);
    // The size in the header has to shrink as well, or the record would claim four bytes that are
    // no longer there.
    layerBody -= 4;
    memcpy(second.data() + 4, &layerBody, 4);
    bytes.insert(bytes.end(), second.begin(), second.end());
    std::vector<ReadRecord> got = ReadAll(bytes);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].header->m_kind, 0x80000u);
    // An unknown kind gives 0, yet the layer behind it is still read: the body size is enough to
    // step over it.
    EXPECT_EQ(got[0].result, 0);
    Entity_Layer* layer = As<Entity_Layer>(got[1]);
    ASSERT_TRUE(layer);
    EXPECT_EQ(std::u16string(layer->Name()), u"L");
    // A number missing from the body reads as -1, although the layer was written with 5.
    EXPECT_EQ(layer->m_number, -1);

    // Counts out of range read as none without allocating; the closed flag
    // then comes from the bytes that follow.
    for (int32_t count : { 0, 1000000, -5, 0x7FFFFFFF }) {
        Buffer b;
        Entity_Polyline line;
        line.AllocatePoints(2);
        line.AddPoint(1, 0, 0);
        line.AddPoint(2, 0, 0);
        ASSERT_EQ(line.Write(b.stream), 1);
        Entity_Polyline next;
        next.AllocatePoints(2);
        ASSERT_EQ(next.Write(b.stream), 1);
        std::vector<uint8_t> data = b.Written();
        // The body starts at 44, after the 40 header bytes and two empty texts of 2 bytes each,
        // and the point count is its first field.
        memcpy(data.data() + 44, &count, 4);
        std::vector<ReadRecord> recs = ReadAll(data);
        ASSERT_EQ(recs.size(), 2u) << count;
        EXPECT_EQ(As<Entity_Polyline>(recs[0])->PointCount(), 0) << count;
        // AllocatePoints alone already sets the count to 2. Finding this record shows that the
        // position comes from the body size and not from the damaged count.
        EXPECT_EQ(As<Entity_Polyline>(recs[1])->PointCount(), 2) << count;
    }

    // A truncated file: the last record reads with an error, then reading ends.
    Buffer t;
    Entity_Text text;
    text.SetText(u"truncated text");
    ASSERT_EQ(text.Write(t.stream), 1);
    std::vector<uint8_t> cut = t.Written();
    // The header stays whole and the cut falls inside the body, so the record is still returned,
    // but with the result 0.
    cut.resize(cut.size() - 10);
    std::vector<ReadRecord> partial = ReadAll(cut);
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(partial[0].result, 0);

    // A text length larger than the body is neither allocated nor read.
    Buffer big;
    Entity_Font font;
    font.SetName(u"Arial");
    ASSERT_EQ(font.Write(big.stream), 1);
    std::vector<uint8_t> fontBytes = big.Written();
    uint32_t hugeLength = 0x7FFFFFF0;
    // The length of the name is the first field of the font's body, again at offset 44.
    memcpy(fontBytes.data() + 44, &hugeLength, 4);
    std::vector<ReadRecord> fonts = ReadAll(fontBytes);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].result, 0);
    // The name must be an empty text and not null, since a string can't be built from a null
    // pointer.
    EXPECT_EQ(std::u16string(As<Entity_Font>(fonts[0])->Name()), u"");

    // A nested mesh that claims more than its parent's body is refused.
    Buffer nested;
    Entity_Shell_2 parent;
    parent.AddSubMesh()->AddVertex(1, 1, 1);
    ASSERT_EQ(parent.Write(nested.stream), 1);
    std::vector<uint8_t> nb = nested.Written();
    uint32_t claimed = 5000;
    // The sub-mesh header starts after the parent's header (44) and its
    // vertex count, face-list length, edge-flag length, name length and
    // sub-mesh count (20).
    memcpy(nb.data() + 44 + 20 + 4, &claimed, 4);
    // The parent fails as a whole, and the nested mesh does not turn up as a record of its own.
    std::vector<ReadRecord> meshes = ReadAll(nb);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].result, 0);

    // An empty entity file yields no records.
    EXPECT_TRUE(ReadAll({}).empty());
}

// The mask names one kind. A record outside it is still returned, so positions in the list stay
// the same, but as a plain object without its contents.
TEST(EntityRecords, UnwantedKindsAreReadAsBareRecordsAndPassedOver)
{
    Buffer buf;
    Entity_Text text;
    text.SetText(u"skip me");
    ASSERT_EQ(text.Write(buf.stream), 1);
    Entity_Colour colour;
    colour.SetColour(0.5, 1.0, 0.0);
    ASSERT_EQ(colour.Write(buf.stream), 1);
    std::vector<ReadRecord> got = ReadAll(buf.Written(), EntityKindColour);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(As<Entity_Text>(got[0]));
    Entity_Colour* c = As<Entity_Colour>(got[1]);
    ASSERT_TRUE(c);
    // 0.5 * 255 is 127.5, and the fraction is cut off, not rounded up.
    EXPECT_EQ(c->ColourRed(), 127);
    EXPECT_EQ(c->ColourGreen(), 255);
    EXPECT_EQ(c->ColourBlue(), 0);
}

// Does the same round trip through a real file, large enough for the stream to flush its memory
// several times or at least once while records are being written.
TEST(EntityRecords, ThroughAnEntityFile)
{
    VokTestFolder folder("entrec");
    EntityStream out;
    ASSERT_TRUE(out.OpenWrite(folder.Path(u"drawing.dwg").c_str()));
    // Enough records to pass the block size, so some body-size patches land
    // in the file and one straddles the flushed end.
    const int records = 40000;
    for (int i = 0; i < records; ++i) {
        Entity_Polyline line;
        line.AllocatePoints(2);
        // The running number is stored as x, so a lost, doubled or misplaced record shows at the
        // exact place when reading.
        line.AddPoint(i, 0, 0);
        line.AddPoint(i, 1, 0);
        line.SetLayerName(u"L1");
        ASSERT_EQ(line.Write(out), 1);
    }
    // Brings the last buffered records to the file before it is opened for reading.
    out.Close();
    EntityStream in;
    // The stream was opened as drawing.dwg, but its records are found under the same name with the
    // extension tmp.
    ASSERT_TRUE(in.OpenRead(folder.Path(u"drawing.tmp").c_str()));
    int count = 0;
    for (;;) {
        Entity_Base header;
        if (!header.ReadHeader(in))
            break;
        std::unique_ptr<Entity_Base> rec(NewEntityForHeader(header, AllKinds));
        // Stops at the first bad record, because the ones after it would most likely fail for the
        // same reason.
        ASSERT_EQ(rec->Read(in), 1);
        Entity_Polyline* line = dynamic_cast<Entity_Polyline*>(rec.get());
        ASSERT_TRUE(line);
        ASSERT_EQ(line->Point(0).x, count);
        ASSERT_EQ(std::u16string(header.m_layerName), u"L1");
        ++count;
    }
    // The loop also ends quietly when a header can't be read, so the count is what shows that no
    // records are missing at the end.
    EXPECT_EQ(count, records);
}
