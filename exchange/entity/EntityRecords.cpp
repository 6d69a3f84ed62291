/*
 * Stores drawing entities as binary records and reads them back. A record is a header with the
 * common properties followed by a body whose layout depends on the kind. To write, Write
 * validates, puts out the header, calls WriteBody and then fills in the body size. To read,
 * ReadHeader fills an Entity_Base, NewEntityForHeader makes the object for its kind, and Read
 * loads the body and moves on to its end. Because the sizes are stored, unwanted kinds can be
 * passed over. WriteBody and ReadBody of a class must keep the same field order and widths.
 */
#include "exchange/entity/EntityRecords.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// The largest finite float. ExtentInvalid refuses an entity whose extent goes beyond it.
const double EntityFloatMax = 3.4028234663852886e38;
// The box starts inside out, the low side at the largest and the high side at the smallest 32-bit
// value, so that the first point within that range sets both.
const double EntityBoxMin = 2147483647.0;
const double EntityBoxMax = -2147483648.0;

// Counts 16-bit units without the terminator; null counts as empty.
int32_t EntityStrLen(const char16_t* s)
{
    int32_t n = 0;
    if (s)
        while (s[n])
            ++n;
    return n;
}

// A copy of the text with its terminator; null for null.
char16_t* EntityDupText(const char16_t* s, int32_t& length)
{
    // The length is set on every path, to 0 for null or when memory runs out, so a caller can
    // store it without looking at the pointer first.
    length = EntityStrLen(s);
    if (!s)
        return nullptr;
    char16_t* copy = new (std::nothrow) char16_t[length + 1];
    if (!copy) {
        length = 0;
        return nullptr;
    }
    memcpy(copy, s, (length + 1) * sizeof(char16_t));
    return copy;
}

// Collects points into an axis-parallel box whose largest side serves as an entity's extent.
struct EntityBox
{
    double lo[3] = { EntityBoxMin, EntityBoxMin, EntityBoxMin };
    double hi[3] = { EntityBoxMax, EntityBoxMax, EntityBoxMax };
    void Add(const EntityPoint& p)
    {
        const double v[3] = { p.x, p.y, p.z };
        for (int i = 0; i < 3; ++i) {
            if (v[i] < lo[i])
                lo[i] = v[i];
            if (v[i] > hi[i])
                hi[i] = v[i];
        }
    }
    // An empty box has negative sides, and since the result starts at 0 it gives 0.
    double LargestSide() const
    {
        double side = 0;
        for (int i = 0; i < 3; ++i)
            if (hi[i] - lo[i] > side)
                side = hi[i] - lo[i];
        return side;
    }
};

// Writes 24 bytes. The readers load a whole EntityPoint at once, so that type must stay three
// doubles without padding.
bool WritePoint(EntityStream& stream, const EntityPoint& p)
{
    return stream.Write(&p.x, 8) && stream.Write(&p.y, 8) && stream.Write(&p.z, 8);
}

// Writes the value's bytes as they lie in memory. The type of the member therefore fixes the width
// in the file, and changing it changes the format.
template <typename T> bool WriteValue(EntityStream& stream, const T& value)
{
    return stream.Write(&value, sizeof(T));
}

}  // namespace

// ---- Entity_Base ------------------------------------------------------------

Entity_Base::Entity_Base() : Entity_Base(EntityKindUnknown, 0)
{
}

Entity_Base::Entity_Base(uint32_t kind) : Entity_Base(kind, 0)
{
}

// The default true colour has all bits set. SetTrueColour leaves the lowest byte 0, so no colour
// set that way can be mistaken for the default.
Entity_Base::Entity_Base(uint32_t kind, uint32_t bodySize)
    : m_kind(kind), m_extent(0), m_layerNumber(-1), m_lineType(nullptr), m_lineTypeLength(0),
      m_trueColour(0xFFFFFFFFu), m_colourIndex(256), m_lineWeight(0), m_layerName(nullptr),
      m_layerNameLength(0), m_pageIndex(0), m_bodySize(bodySize), m_headerSize(0),
      m_bodyStart(0)
{
}

Entity_Base::~Entity_Base()
{
    delete[] m_lineType;
    delete[] m_layerName;
}

// Null is stored as an empty text. The old text is freed before the new one is copied, so the
// argument must not be the stored text itself.
void Entity_Base::SetLineType(const char16_t* text)
{
    delete[] m_lineType;
    m_lineType = EntityDupText(text ? text : u"", m_lineTypeLength);
}

void Entity_Base::SetLayerName(const char16_t* text)
{
    delete[] m_layerName;
    m_layerName = EntityDupText(text ? text : u"", m_layerNameLength);
}

// The parts are expected in the range 0 to 1 and are cut, not rounded: 0.5 becomes 127. The casts
// select the byte version below.
void Entity_Base::SetTrueColour(double red, double green, double blue)
{
    SetTrueColour(static_cast<uint8_t>(red * 255), static_cast<uint8_t>(green * 255),
                  static_cast<uint8_t>(blue * 255));
}

// Red is in the top byte and the lowest stays 0: (255, 128, 0) becomes 0xFF800000.
void Entity_Base::SetTrueColour(uint8_t red, uint8_t green, uint8_t blue)
{
    m_trueColour = (static_cast<uint32_t>(red) << 24) | (static_cast<uint32_t>(green) << 16) |
                   (static_cast<uint32_t>(blue) << 8);
}

// Looks at m_extent as the Validate methods have left it; 1 means too large.
int Entity_Base::ExtentInvalid() const
{
    return std::fabs(m_extent) > EntityFloatMax ? 1 : 0;
}

// Anything but 0 makes Write refuse the entity. Classes with geometry work out m_extent first;
// here it stays at what it was.
int Entity_Base::Validate()
{
    return ExtentInvalid();
}

int Entity_Base::Draw(HDC dc, float scale)
{
    return 1;
}

// Layout: the number of units, the units, then a zero unit that the number does not include. "ab"
// takes 4 + 4 + 2 = 10 bytes, an empty or null text 6.
bool Entity_Base::WriteText(EntityStream& stream, const char16_t* text, int32_t length)
{
    if (length <= 0 || !text) {
        uint32_t zero = 0;
        char16_t unit = 0;
        return WriteValue(stream, zero) && WriteValue(stream, unit);
    }
    uint32_t n = static_cast<uint32_t>(length);
    if (!WriteValue(stream, n) || !stream.Write(text, n * sizeof(char16_t)))
        return false;
    char16_t unit = 0;
    return WriteValue(stream, unit);
}

// An entity that fails validation returns 0 before anything reaches the stream.
int Entity_Base::Write(EntityStream& stream)
{
    if (Validate())
        return 0;
    uint32_t lineTypeLength = m_lineType && m_lineTypeLength > 0 ? m_lineTypeLength : 0;
    uint32_t layerNameLength = m_layerName && m_layerNameLength > 0 ? m_layerNameLength : 0;
    // Counts what follows this field itself: seven 4-byte fields and two texts of at least 6 bytes
    // make 40, plus 2 for each unit of text. A line type of two letters with an empty layer name
    // gives 44. A new header field must be added here as well.
    m_headerSize = 40 + 2 * (lineTypeLength + layerNameLength);
    // The size of the body is not known yet, so 0 holds its place until the body has been written.
    m_bodySize = 0;
    bool ok = WriteValue(stream, m_headerSize) && WriteValue(stream, m_bodySize) &&
              WriteValue(stream, m_kind) && WriteValue(stream, m_layerNumber) &&
              WriteValue(stream, m_trueColour) && WriteValue(stream, m_lineWeight) &&
              WriteText(stream, m_lineType, m_lineTypeLength) &&
              WriteValue(stream, m_colourIndex) &&
              WriteText(stream, m_layerName, m_layerNameLength) && WriteValue(stream, m_pageIndex);
    if (!ok)
        return 0;
    m_bodyStart = stream.GetPosition();
    int result = WriteBody(stream);
    m_bodySize = static_cast<uint32_t>(stream.GetPosition() - m_bodyStart);
    // The header size counts from just behind its own field, so going back by it from the body's
    // start lands on the body size, the first field after it.
    stream.WriteAt(&m_bodySize, 4, m_bodyStart - m_headerSize);
    return result;
}

// A kind without data of its own has an empty body, which counts as success.
int Entity_Base::WriteBody(EntityStream& stream)
{
    return 1;
}

// Returns 0 only when the header size or the body size cannot be read. A header that ends sooner
// than expected still gives 1, and the remaining fields keep the values they had.
int Entity_Base::ReadHeader(EntityStream& stream)
{
    // The same object may take one header after another, so the texts of the previous one are
    // freed and cleared first.
    delete[] m_lineType;
    delete[] m_layerName;
    m_lineType = m_layerName = nullptr;
    m_lineTypeLength = m_layerNameLength = 0;
    m_pageIndex = 0;
    m_bodySize = 0;
    m_headerSize = 0;
    if (!stream.Read(&m_headerSize, 4))
        return 0;
    uint64_t start = stream.GetPosition();
    auto consumed = [&]() { return stream.GetPosition() - start; };
    auto field = [&](void* p, uint32_t w) {
        // No field may reach beyond the stored header size. The count starts behind the size
        // field, in the same way as Write reckons it.
        if (consumed() + w > m_headerSize)
            return false;
        return stream.Read(p, w);
    };
    auto text = [&](char16_t*& out, int32_t& length) {
        uint32_t n = 0;
        if (!field(&n, 4))
            return false;
        // Reckoned in 64 bits: with the largest 32-bit length the addition of the terminator would
        // otherwise wrap to 0 and pass the test.
        uint64_t bytes = (static_cast<uint64_t>(n) + 1) * 2;
        if (consumed() + bytes > m_headerSize) {
            // A text that no longer fits stays empty; the rest of the header
            // cannot be found.
            return false;
        }
        char16_t* buffer = new (std::nothrow) char16_t[n + 1];
        if (!buffer)
            return false;
        if (!stream.Read(buffer, bytes)) {
            delete[] buffer;
            return false;
        }
        // The terminator is set here whatever the stream held in its place.
        buffer[n] = 0;
        out = buffer;
        length = static_cast<int32_t>(n);
        return true;
    };
    if (!field(&m_bodySize, 4)) {
        m_bodySize = 0;
        return 0;
    }
    // The chain stops at the first field that fails, since the place of the later ones depends on
    // the lengths of those before.
    field(&m_kind, 4) && field(&m_layerNumber, 4) && field(&m_trueColour, 4) &&
        field(&m_lineWeight, 4) && text(m_lineType, m_lineTypeLength) &&
        field(&m_colourIndex, 4) && text(m_layerName, m_layerNameLength) &&
        field(&m_pageIndex, 4);
    // Header bytes beyond the twelve fields are not expected; pass them over.
    if (consumed() < m_headerSize)
        stream.Skip(m_headerSize - consumed());
    return 1;
}

// Tells whether w more bytes lie within the body. The size is compared with w first, so that the
// unsigned subtraction cannot wrap. With a body of 100 and 60 bytes used, 40 fit and 41 do not.
// m_bodyStart must have been set by Read.
bool Entity_Base::Fits(EntityStream& stream, uint64_t w) const
{
    uint64_t consumed = stream.GetPosition() - m_bodyStart;
    return m_bodySize >= w && m_bodySize - w >= consumed;
}

// If the field does not fit, nothing is read and the variable keeps its value. Callers rely on
// this for defaults.
bool Entity_Base::ReadField(EntityStream& stream, void* field, uint32_t w)
{
    if (!Fits(stream, w))
        return false;
    return stream.Read(field, w);
}

// False means that the number itself could not be read. A number below 1, above the limit or
// needing more bytes than the body has left gives true with a count of 0 and sets the flag, if one
// was passed. After a count above 0 the elements are known to fit the body.
bool Entity_Base::ReadCount(EntityStream& stream, int32_t& count, uint64_t elementSize,
                            bool* outOfRange)
{
    count = 0;
    int32_t value = 0;
    if (!ReadField(stream, &value, 4))
        return false;
    if (value < 1 || value > EntityMaxCount || !Fits(stream, elementSize * value)) {
        if (outOfRange)
            *outOfRange = true;
        return true;
    }
    count = value;
    return true;
}

// The pointer is overwritten without being freed, so the caller must release its old text first.
// On success the caller owns the buffer and frees it with delete[]; on failure the pointer is null
// and the length 0.
bool Entity_Base::ReadText(EntityStream& stream, char16_t*& text, int32_t& length)
{
    text = nullptr;
    length = 0;
    uint32_t n = 0;
    if (!ReadField(stream, &n, 4))
        return false;
    uint64_t bytes = (static_cast<uint64_t>(n) + 1) * 2;
    if (!Fits(stream, bytes))
        return false;
    char16_t* buffer = new (std::nothrow) char16_t[n + 1];
    if (!buffer)
        return false;
    if (!stream.Read(buffer, bytes)) {
        delete[] buffer;
        return false;
    }
    buffer[n] = 0;
    text = buffer;
    length = static_cast<int32_t>(n);
    return true;
}

// Moves to the end of the body, whatever part of it was used, so that the next record is found
// even after a failed read. The result passes through unchanged.
int Entity_Base::SkipRest(EntityStream& stream, int result)
{
    uint64_t consumed = stream.GetPosition() - m_bodyStart;
    if (consumed < m_bodySize)
        stream.Skip(m_bodySize - consumed);
    return result;
}

// Expects the stream just behind the header and m_bodySize taken from it. The start is noted
// before ReadBody, because Fits measures from there.
int Entity_Base::Read(EntityStream& stream)
{
    m_bodyStart = stream.GetPosition();
    return SkipRest(stream, ReadBody(stream));
}

// A plain Entity_Base cannot interpret a body: Read passes over it and returns 0.
int Entity_Base::ReadBody(EntityStream& stream)
{
    return 0;
}

// ---- Entity_Unknown ---------------------------------------------------------

Entity_Unknown::Entity_Unknown() : Entity_Base(EntityKindUnknown)
{
}

// Takes over the size of the body, which is all that skipping needs; the kind becomes
// EntityKindUnknown.
Entity_Unknown::Entity_Unknown(const Entity_Base& header)
    : Entity_Base(EntityKindUnknown, header.m_bodySize)
{
}

// Skips the body like the base class, but reports success.
int Entity_Unknown::Read(EntityStream& stream)
{
    m_bodyStart = stream.GetPosition();
    SkipRest(stream, 1);
    return 1;
}

// ---- Entity_Polyline --------------------------------------------------------

Entity_Polyline::Entity_Polyline()
    : Entity_Base(EntityKindPolyline), m_closed(0), m_lastPoint(-1), m_pointCount(0),
      m_points(nullptr), m_cursor(0)
{
}

// Takes only the body size. Layer, colours and the other common fields stay in the header object.
// The header constructors of the classes below do the same.
Entity_Polyline::Entity_Polyline(const Entity_Base& header) : Entity_Polyline()
{
    m_bodySize = header.m_bodySize;
}

Entity_Polyline::~Entity_Polyline()
{
    delete[] m_points;
}

// Drops the old points and also clears m_closed, so the flag has to be set after this call. The
// new points start as zeros, and WriteBody writes all of them, filled or not.
int Entity_Polyline::AllocatePoints(int32_t n)
{
    Reset();
    if (n <= 0)
        return 0;
    m_points = new (std::nothrow) EntityPoint[n]();
    if (!m_points)
        return 0;
    m_pointCount = n;
    return 1;
}

// Fills the next free place. The array does not grow here: 0 means that the number given to
// AllocatePoints has been reached.
int Entity_Polyline::AddPoint(double x, double y, double z)
{
    if (m_lastPoint + 1 >= m_pointCount)
        return 0;
    ++m_lastPoint;
    m_points[m_lastPoint] = EntityPoint{ x, y, z };
    return 1;
}

void Entity_Polyline::Reset()
{
    delete[] m_points;
    m_points = nullptr;
    m_lastPoint = -1;
    m_pointCount = 0;
    m_closed = 0;
}

// Starts the walk over the segments: three points give 0-1 here, 1-2 from the first NextSegment
// and then 0. The closing segment of a closed line is not included. The position is kept in the
// object, so two walks cannot run at once.
int Entity_Polyline::FirstSegment(EntityPoint& a, EntityPoint& b)
{
    if (m_pointCount < 2)
        return 0;
    a = m_points[0];
    b = m_points[1];
    m_cursor = 1;
    return 1;
}

// m_cursor is the index of the end point of the last segment handed out.
int Entity_Polyline::NextSegment(EntityPoint& a, EntityPoint& b)
{
    if (m_cursor + 1 >= m_pointCount)
        return 0;
    ++m_cursor;
    a = m_points[m_cursor - 1];
    b = m_points[m_cursor];
    return 1;
}

// The extent is the largest side of the box around all allocated points, or 0 without points.
int Entity_Polyline::Validate()
{
    EntityBox box;
    for (int32_t i = 0; i < m_pointCount; ++i)
        box.Add(m_points[i]);
    m_extent = m_pointCount ? box.LargestSide() : 0;
    return ExtentInvalid();
}

// An empty line is refused here, before the header would go out.
int Entity_Polyline::Write(EntityStream& stream)
{
    if (m_pointCount <= 0)
        return 0;
    return Entity_Base::Write(stream);
}

// Layout: count, points, closed flag. Three points take 4 + 72 + 4 = 80 bytes.
int Entity_Polyline::WriteBody(EntityStream& stream)
{
    bool ok = WriteValue(stream, m_pointCount);
    for (int32_t i = 0; i < m_pointCount; ++i)
        ok = WritePoint(stream, m_points[i]);
    ok = WriteValue(stream, m_closed);
    return ok ? 1 : 0;
}

int Entity_Polyline::ReadBody(EntityStream& stream)
{
    Reset();
    int32_t count = 0;
    if (!ReadCount(stream, count, sizeof(EntityPoint), nullptr))
        return 0;
    if (count > 0) {
        if (!AllocatePoints(count))
            return 0;
        // ReadCount has already made sure that all points lie within the body, so they are read
        // without a test for each.
        for (int32_t i = 0; i < count; ++i) {
            EntityPoint p;
            if (!stream.Read(&p, sizeof(p)))
                return 0;
            AddPoint(p.x, p.y, p.z);
        }
    }
    // Comes last in the layout, and also has to, because AllocatePoints resets the flag.
    return ReadField(stream, &m_closed, 4) ? 1 : 0;
}

// Draws the points filled so far, their scaled coordinates cut to whole units. A closed line
// becomes a polygon, which GDI also fills with the current brush. Returns 1 even when there was
// nothing to draw.
int Entity_Polyline::Draw(HDC dc, float scale)
{
    if (m_lastPoint < 0)
        return 1;
    int32_t n = m_lastPoint + 1;
    POINT* points = new (std::nothrow) POINT[n];
    if (!points)
        return 1;
    for (int32_t i = 0; i < n; ++i) {
        points[i].x = static_cast<LONG>(m_points[i].x * scale);
        points[i].y = static_cast<LONG>(m_points[i].y * scale);
    }
    if (m_closed)
        Polygon(dc, points, n);
    else
        Polyline(dc, points, n);
    delete[] points;
    return 1;
}

// ---- Entity_Shell -----------------------------------------------------------

Entity_Shell::Entity_Shell()
    : Entity_Base(EntityKindShell), m_lastFacet(-1), m_facetCount(0), m_facets(nullptr),
      m_cursor(0)
{
}

Entity_Shell::Entity_Shell(const Entity_Base& header) : Entity_Shell()
{
    m_bodySize = header.m_bodySize;
}

Entity_Shell::~Entity_Shell()
{
    delete[] m_facets;
}

// Drops the old facets in any case. ReadBody calls it with 0 just to clear, and there the result 0
// is no error.
int Entity_Shell::AllocateFacets(int32_t n)
{
    delete[] m_facets;
    m_facets = nullptr;
    m_lastFacet = -1;
    m_facetCount = 0;
    if (n <= 0)
        return 0;
    m_facets = new (std::nothrow) EntityFacet[n]();
    if (!m_facets)
        return 0;
    m_facetCount = n;
    return 1;
}

// Fills the next free place and returns 0 when the allocated number is used up.
int Entity_Shell::AddFacet(const EntityFacet& facet)
{
    if (m_lastFacet + 1 >= m_facetCount)
        return 0;
    m_facets[++m_lastFacet] = facet;
    return 1;
}

// Starts the walk from the first facet. Like the polyline, the shell holds one position, so a
// second walk disturbs the first.
int Entity_Shell::FirstFacet(EntityFacet& facet)
{
    m_cursor = 0;
    return NextFacet(facet);
}

// Ends at the last facet added, not at the number allocated.
int Entity_Shell::NextFacet(EntityFacet& facet)
{
    if (m_cursor > m_lastFacet)
        return 0;
    facet = m_facets[m_cursor++];
    return 1;
}

int Entity_Shell::Validate()
{
    EntityBox box;
    bool any = false;
    for (int32_t i = 0; i < m_facetCount; ++i) {
        // A facet has room for four corners, so a larger number is cut to 4. Unused corners stay
        // out of the box, as their zeros would stretch it to the origin.
        int used = m_facets[i].used > 4 ? 4 : m_facets[i].used;
        for (int c = 0; c < used; ++c) {
            box.Add(m_facets[i].corners[c]);
            any = true;
        }
    }
    m_extent = any ? box.LargestSide() : 0;
    return ExtentInvalid();
}

int Entity_Shell::WriteBody(EntityStream& stream)
{
    bool ok = WriteValue(stream, m_facetCount);
    for (int32_t i = 0; i < m_facetCount; ++i) {
        // Each facet is put together in a zeroed buffer: four corners of 24 bytes fill 0 to 95,
        // and byte 96 holds the number used. The bytes behind it are therefore 0 and not whatever
        // padding the structure holds in memory.
        uint8_t bytes[FacetBytes] = {};
        memcpy(bytes, m_facets[i].corners, 96);
        bytes[96] = m_facets[i].used;
        ok = stream.Write(bytes, FacetBytes);
    }
    return ok ? 1 : 0;
}

// An empty shell is valid and returns 1. As with the polyline, the count has been checked against
// the body before the loop.
int Entity_Shell::ReadBody(EntityStream& stream)
{
    AllocateFacets(0);
    int32_t count = 0;
    if (!ReadCount(stream, count, FacetBytes, nullptr))
        return 0;
    if (count == 0)
        return 1;
    if (!AllocateFacets(count))
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t bytes[FacetBytes];
        if (!stream.Read(bytes, FacetBytes))
            return 0;
        EntityFacet facet;
        memcpy(facet.corners, bytes, 96);
        // Cut to 4 on reading as well, so that loops over the corners stay inside the array.
        facet.used = bytes[96] > 4 ? 4 : bytes[96];
        AddFacet(facet);
    }
    return 1;
}

// ---- Entity_Elliptical_Arc --------------------------------------------------

Entity_Elliptical_Arc::Entity_Elliptical_Arc()
    : Entity_Base(EntityKindEllipticalArc), m_centreX(0), m_centreY(0), m_radiusX(0),
      m_radiusY(0), m_start(0), m_end(0), m_rotation(0)
{
}

Entity_Elliptical_Arc::Entity_Elliptical_Arc(const Entity_Base& header)
    : Entity_Elliptical_Arc()
{
    m_bodySize = header.m_bodySize;
}

Entity_Elliptical_Arc::Entity_Elliptical_Arc(double centreX, double centreY, double radiusX,
                                             double radiusY, double start, double end,
                                             double rotation)
    : Entity_Base(EntityKindEllipticalArc), m_centreX(centreX), m_centreY(centreY),
      m_radiusX(radiusX), m_radiusY(radiusY), m_start(start), m_end(end), m_rotation(rotation)
{
}

// The extent is the larger of the two radii; the centre does not matter.
int Entity_Elliptical_Arc::Validate()
{
    m_extent = m_radiusX > m_radiusY ? m_radiusX : m_radiusY;
    return ExtentInvalid();
}

int Entity_Elliptical_Arc::WriteBody(EntityStream& stream)
{
    // Seven doubles, 56 bytes. ReadBody lists the fields in the same order, and the two lists must
    // be changed together.
    const double values[7] = { m_centreX, m_centreY, m_radiusX, m_radiusY,
                               m_start,   m_end,     m_rotation };
    for (double v : values)
        if (!WriteValue(stream, v))
            return 0;
    return 1;
}

int Entity_Elliptical_Arc::ReadBody(EntityStream& stream)
{
    double* fields[7] = { &m_centreX, &m_centreY, &m_radiusX, &m_radiusY,
                          &m_start,   &m_end,     &m_rotation };
    int ok = 0;
    // Once eight bytes no longer fit into the body, none of the later fields fits either, so for a
    // body that is too short the last result speaks for all of them. The fields not reached keep
    // their values.
    for (double* f : fields)
        ok = ReadField(stream, f, 8) ? 1 : 0;
    return ok;
}

// ---- Entity_Text ------------------------------------------------------------

Entity_Text::Entity_Text()
    : Entity_Base(EntityKindText), m_position{ 0, 0, 0 }, m_text(nullptr), m_length(0),
      m_intHeight(0), m_height(0), m_hAlign(0), m_vAlign(1), m_rotation(0), m_flag(0)
{
}

Entity_Text::Entity_Text(const Entity_Base& header) : Entity_Text()
{
    m_bodySize = header.m_bodySize;
}

Entity_Text::~Entity_Text()
{
    delete[] m_text;
}

// Null is refused and leaves the present text in place, unlike SetLineType, where it gives an
// empty one.
int Entity_Text::SetText(const char16_t* text)
{
    if (!text)
        return 0;
    delete[] m_text;
    int32_t length = 0;
    m_text = EntityDupText(text, length);
    m_length = static_cast<uint32_t>(length);
    return 1;
}

// There are two heights, a whole number and a double, and the larger one counts: 2 and 2.5 give
// 2.5, while 3 and 0 give 3.
double Entity_Text::TextHeight() const
{
    return m_height > m_intHeight ? m_height : static_cast<double>(m_intHeight);
}

// No extent is worked out for a text, so the value from the constructor is what gets tested.
int Entity_Text::Validate()
{
    return ExtentInvalid();
}

// The length stands four fields ahead of its characters, so WriteText cannot be used. The zero
// unit is written even for an empty text, and ReadBody counts on it.
int Entity_Text::WriteBody(EntityStream& stream)
{
    char16_t zero = 0;
    bool ok = WritePoint(stream, m_position) && WriteValue(stream, m_length) &&
              WriteValue(stream, m_intHeight) && WriteValue(stream, m_rotation) &&
              WriteValue(stream, m_hAlign) && WriteValue(stream, m_flag) &&
              (m_length == 0 || !m_text || stream.Write(m_text, m_length * 2)) &&
              WriteValue(stream, zero) && WriteValue(stream, m_height) &&
              WriteValue(stream, m_vAlign);
    return ok ? 1 : 0;
}

int Entity_Text::ReadBody(EntityStream& stream)
{
    delete[] m_text;
    m_text = nullptr;
    uint32_t length = 0;
    if (!ReadField(stream, &m_position, sizeof(EntityPoint)) || !ReadField(stream, &length, 4) ||
        !ReadField(stream, &m_intHeight, 4) || !ReadField(stream, &m_rotation, 8) ||
        !ReadField(stream, &m_hAlign, 4) || !ReadField(stream, &m_flag, 4))
        return 0;
    // Characters and zero unit together, reckoned in 64 bits so that a huge length cannot wrap,
    // and checked against the body before memory is taken.
    uint64_t bytes = (static_cast<uint64_t>(length) + 1) * 2;
    if (!Fits(stream, bytes))
        return 0;
    m_text = new (std::nothrow) char16_t[length + 1];
    if (!m_text || !stream.Read(m_text, bytes)) {
        delete[] m_text;
        m_text = nullptr;
        return 0;
    }
    // Terminated here whatever the stream held. The length is stored only now that the text is in
    // place.
    m_text[length] = 0;
    m_length = length;
    if (!ReadField(stream, &m_height, 8))
        return 0;
    return ReadField(stream, &m_vAlign, 4) ? 1 : 0;
}

// Puts the left end of the baseline at the scaled position. Size and direction come from the font
// selected in the device context, and m_rotation and the alignments are not used.
int Entity_Text::Draw(HDC dc, float scale)
{
    if (!m_text)
        return 1;
    SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, static_cast<int>(m_position.x * scale), static_cast<int>(m_position.y * scale),
             reinterpret_cast<LPCWSTR>(m_text), static_cast<int>(m_length));
    return 1;
}

// ---- Entity_Colour ----------------------------------------------------------

Entity_Colour::Entity_Colour() : Entity_Base(EntityKindColour), m_colour(0)
{
}

Entity_Colour::Entity_Colour(const Entity_Base& header) : Entity_Colour()
{
    m_bodySize = header.m_bodySize;
}

// Same layout as SetTrueColour: parts from 0 to 1, red in the top byte, the lowest byte 0.
void Entity_Colour::SetColour(double red, double green, double blue)
{
    m_colour = (static_cast<uint32_t>(static_cast<uint8_t>(red * 255)) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(green * 255)) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(blue * 255)) << 8);
}

int Entity_Colour::Validate()
{
    return ExtentInvalid();
}

int Entity_Colour::WriteBody(EntityStream& stream)
{
    return WriteValue(stream, m_colour) ? 1 : 0;
}

int Entity_Colour::ReadBody(EntityStream& stream)
{
    return ReadField(stream, &m_colour, 4) ? 1 : 0;
}

// Changes the device context for whatever is drawn after it: text colour, pen and brush.
int Entity_Colour::Draw(HDC dc, float scale)
{
    COLORREF colour = RGB(ColourRed(), ColourGreen(), ColourBlue());
    SetTextColor(dc, colour);
    // SelectObject hands back the object selected before, which is deleted below. The new pen and
    // brush stay selected and are deleted by the next colour in turn, so a caller must not go on
    // using a pen or brush of its own that was selected here.
    HGDIOBJ oldPen = SelectObject(dc, CreatePen(PS_SOLID, 0, colour));
    HGDIOBJ oldBrush = SelectObject(dc, CreateSolidBrush(colour));
    if (oldPen)
        DeleteObject(oldPen);
    if (oldBrush)
        DeleteObject(oldBrush);
    return 1;
}

// ---- Entity_Circular_Arc ----------------------------------------------------

Entity_Circular_Arc::Entity_Circular_Arc()
    : Entity_Base(EntityKindCircularArc), m_centre{ 0, 0, 0 }, m_start{ 0, 0, 0 },
      m_middle{ 0, 0, 0 }, m_end{ 0, 0, 0 }, m_form(0)
{
}

Entity_Circular_Arc::Entity_Circular_Arc(const Entity_Base& header) : Entity_Circular_Arc()
{
    m_bodySize = header.m_bodySize;
}

// The extent is the largest difference between start and end along one axis; centre and middle
// point do not enter into it.
int Entity_Circular_Arc::Validate()
{
    double dx = std::fabs(m_start.x - m_end.x);
    double dy = std::fabs(m_start.y - m_end.y);
    double dz = std::fabs(m_start.z - m_end.z);
    m_extent = dx > dy ? dx : dy;
    if (dz > m_extent)
        m_extent = dz;
    return ExtentInvalid();
}

// Four points and the form, 4 × 24 + 4 = 100 bytes.
int Entity_Circular_Arc::WriteBody(EntityStream& stream)
{
    bool ok = WritePoint(stream, m_centre) && WritePoint(stream, m_start) &&
              WritePoint(stream, m_middle) && WritePoint(stream, m_end) &&
              WriteValue(stream, m_form);
    return ok ? 1 : 0;
}

// Stops at the first field that does not fit; the points behind it keep their values.
int Entity_Circular_Arc::ReadBody(EntityStream& stream)
{
    bool ok = ReadField(stream, &m_centre, 24) && ReadField(stream, &m_start, 24) &&
              ReadField(stream, &m_middle, 24) && ReadField(stream, &m_end, 24) &&
              ReadField(stream, &m_form, 4);
    return ok ? 1 : 0;
}

// ---- Entity_Matrix ----------------------------------------------------------

Entity_Matrix::Entity_Matrix() : Entity_Base(EntityKindMatrix)
{
    for (int i = 0; i < 16; ++i)
        m_matrix[i] = 0;
    m_matrix[0] = m_matrix[5] = m_matrix[10] = 1;
}

Entity_Matrix::Entity_Matrix(const Entity_Base& header) : Entity_Matrix()
{
    m_bodySize = header.m_bodySize;
}

// Takes the sixteen values in the order given; the float version below widens them to double one
// by one.
Entity_Matrix::Entity_Matrix(const double values[16]) : Entity_Base(EntityKindMatrix)
{
    memcpy(m_matrix, values, sizeof(m_matrix));
}

Entity_Matrix::Entity_Matrix(const float values[16]) : Entity_Base(EntityKindMatrix)
{
    for (int i = 0; i < 16; ++i)
        m_matrix[i] = values[i];
}

// The sixteen doubles go out in one block of 128 bytes.
int Entity_Matrix::WriteBody(EntityStream& stream)
{
    return stream.Write(m_matrix, sizeof(m_matrix)) ? 1 : 0;
}

int Entity_Matrix::ReadBody(EntityStream& stream)
{
    int ok = 0;
    // Read one at a time, so that a short body still fills the leading elements. The last result
    // tells whether all sixteen fitted.
    for (int i = 0; i < 16; ++i)
        ok = ReadField(stream, &m_matrix[i], 8) ? 1 : 0;
    return ok;
}

// ---- Named records ----------------------------------------------------------

Entity_Named::Entity_Named(uint32_t kind) : Entity_Base(kind), m_name(nullptr), m_nameLength(0)
{
}

// Shared by the kinds whose body starts with a name. The derived class states its kind, and the
// header gives the body size.
Entity_Named::Entity_Named(uint32_t kind, const Entity_Base& header) : Entity_Named(kind)
{
    m_bodySize = header.m_bodySize;
}

Entity_Named::~Entity_Named()
{
    delete[] m_name;
}

// Null gives an empty name; 0 is returned only when there is no memory for the copy.
int Entity_Named::SetName(const char16_t* name)
{
    delete[] m_name;
    m_name = EntityDupText(name ? name : u"", m_nameLength);
    return m_name ? 1 : 0;
}

int Entity_Named::WriteBody(EntityStream& stream)
{
    return WriteText(stream, m_name, m_nameLength) ? 1 : 0;
}

int Entity_Named::ReadBody(EntityStream& stream)
{
    // Has to be freed here, because ReadText overwrites the pointer.
    delete[] m_name;
    m_name = nullptr;
    return ReadText(stream, m_name, m_nameLength) ? 1 : 0;
}

Entity_Layer::Entity_Layer() : Entity_Named(EntityKindLayer), m_number(-1)
{
}

Entity_Layer::Entity_Layer(const Entity_Base& header)
    : Entity_Named(EntityKindLayer, header), m_number(-1)
{
}

// The number follows the name, so a reader that knows only the name can leave the rest to
// SkipRest.
int Entity_Layer::WriteBody(EntityStream& stream)
{
    return Entity_Named::WriteBody(stream) && WriteValue(stream, m_number) ? 1 : 0;
}

// The name is required and the number is not: a body that ends after the name still gives 1.
int Entity_Layer::ReadBody(EntityStream& stream)
{
    m_number = -1;
    if (!Entity_Named::ReadBody(stream))
        return 0;
    if (!ReadField(stream, &m_number, 4)) {
        // An older writer's layer without its number.
        m_number = -1;
    }
    return 1;
}

// A page has nothing beyond its name and uses the reading and writing of Entity_Named as they are.
Entity_Page::Entity_Page() : Entity_Named(EntityKindPage)
{
}

Entity_Page::Entity_Page(const Entity_Base& header) : Entity_Named(EntityKindPage, header)
{
}

Entity_Font::Entity_Font() : Entity_Named(EntityKindFont)
{
}

Entity_Font::Entity_Font(const Entity_Base& header) : Entity_Named(EntityKindFont, header)
{
}

// Makes a GDI font from the stored name, or Arial if that is empty. The height is size times
// scale, cut to a whole number. The caller owns the handle and has to delete it.
HFONT Entity_Font::CreateFont(double scale, double size, double angle, int32_t weight,
                              uint8_t italic, uint8_t underline, uint8_t strikeOut) const
{
    const char16_t* face = m_name && m_name[0] ? m_name : u"Arial";
    // GDI wants the angle in tenths of a degree: 45.5 becomes 455. Text line and characters get
    // the same value and so turn together.
    int tenths = static_cast<int>(angle * 10);
    return ::CreateFontW(static_cast<int>(size * scale), 0, tenths, tenths, weight, italic,
                       underline, strikeOut, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       reinterpret_cast<LPCWSTR>(face));
}

// ---- Entity_Raster ----------------------------------------------------------

Entity_Raster::Entity_Raster()
    : Entity_Base(EntityKindRaster), m_byteCount(0), m_value1(0), m_value2(0), m_value3(0),
      m_width(0), m_height(0), m_value4(0), m_value7(0), m_value8(0), m_value9(0), m_value10(0),
      m_rotation(0), m_value5(0), m_value6(0), m_picture(nullptr)
{
}

Entity_Raster::Entity_Raster(const Entity_Base& header) : Entity_Raster()
{
    m_bodySize = header.m_bodySize;
}

Entity_Raster::~Entity_Raster()
{
    delete[] m_picture;
}

// The copy is made before the old picture is freed, so a failure leaves the old one in place. Null
// or no bytes is refused and does not clear the picture.
int Entity_Raster::SetPicture(uint32_t byteCount, const uint8_t* bytes)
{
    if (byteCount == 0 || !bytes)
        return 0;
    uint8_t* copy = new (std::nothrow) uint8_t[byteCount];
    if (!copy)
        return 0;
    memcpy(copy, bytes, byteCount);
    delete[] m_picture;
    m_picture = copy;
    m_byteCount = byteCount;
    return 1;
}

int Entity_Raster::WriteBody(EntityStream& stream)
{
    // Without a picture the count goes out as 0, whatever m_byteCount says, so that it matches the
    // bytes that follow. Four other values lie between the count and the bytes.
    uint32_t count = m_picture ? m_byteCount : 0;
    bool ok = WriteValue(stream, count) && WriteValue(stream, m_value1) &&
              WriteValue(stream, m_value2) && WriteValue(stream, m_value3) &&
              WriteValue(stream, m_value4) && (count == 0 || stream.Write(m_picture, count)) &&
              WriteValue(stream, m_width) && WriteValue(stream, m_height) &&
              WriteValue(stream, m_rotation) && WriteValue(stream, m_value5) &&
              WriteValue(stream, m_value6) && WriteValue(stream, m_value7) &&
              WriteValue(stream, m_value8) && WriteValue(stream, m_value9) &&
              WriteValue(stream, m_value10);
    return ok ? 1 : 0;
}

int Entity_Raster::ReadBody(EntityStream& stream)
{
    delete[] m_picture;
    m_picture = nullptr;
    uint32_t count = 0;
    if (!ReadField(stream, &count, 4) || !ReadField(stream, &m_value1, 4) ||
        !ReadField(stream, &m_value2, 4) || !ReadField(stream, &m_value3, 4) ||
        !ReadField(stream, &m_value4, 4))
        return 0;
    // Stays 0 until the bytes have really been read, so the count does not promise a picture that
    // is not there.
    m_byteCount = 0;
    if (count > 0) {
        if (!Fits(stream, count))
            return 0;
        m_picture = new (std::nothrow) uint8_t[count];
        if (!m_picture || !stream.Read(m_picture, count)) {
            delete[] m_picture;
            m_picture = nullptr;
            return 0;
        }
        m_byteCount = count;
    }
    bool ok = ReadField(stream, &m_width, 4) && ReadField(stream, &m_height, 4) &&
              ReadField(stream, &m_rotation, 4) && ReadField(stream, &m_value5, 4) &&
              ReadField(stream, &m_value6, 4) && ReadField(stream, &m_value7, 4) &&
              ReadField(stream, &m_value8, 4) && ReadField(stream, &m_value9, 4) &&
              ReadField(stream, &m_value10, 4);
    return ok ? 1 : 0;
}

int Entity_Raster::Draw(HDC dc, float scale)
{
    if (m_height == 0 && m_width == 0)
        return 1;
    double h = scale * std::sqrt(static_cast<double>(m_width) * m_width +
                                 static_cast<double>(m_height) * m_height) / 2;
    // The fallback is a quarter turn in radians and avoids a division by a height of 0.
    double a = m_rotation + (m_height != 0 ? std::atan(static_cast<double>(m_width) / m_height)
                                           : 1.5707963267948966);
    int x = static_cast<int>(h * std::cos(a));
    int y = static_cast<int>(h * std::sin(a));
    // The first corner is repeated because the GDI function Polyline does not close the figure.
    POINT corners[5] = { { -x, -y }, { x, -y }, { x, y }, { -x, y }, { -x, -y } };
    Polyline(dc, corners, 5);
    MoveToEx(dc, -x, -y, nullptr);
    LineTo(dc, x, y);
    MoveToEx(dc, x, -y, nullptr);
    LineTo(dc, -x, y);
    return 1;
}

// ---- Entity_Information -----------------------------------------------------

Entity_Information::Entity_Information()
    : Entity_Base(EntityKindInformation), m_entryCount(0), m_entryCapacity(0), m_entries(nullptr)
{
}

Entity_Information::Entity_Information(const Entity_Base& header) : Entity_Information()
{
    m_bodySize = header.m_bodySize;
}

Entity_Information::~Entity_Information()
{
    ClearEntries();
}

// Each entry owns its text, so the texts go first and then the array that holds their pointers.
void Entity_Information::ClearEntries()
{
    for (int32_t i = 0; i < m_entryCount; ++i)
        delete[] m_entries[i].text;
    delete[] m_entries;
    m_entries = nullptr;
    m_entryCount = m_entryCapacity = 0;
}

// Makes room for count entries and does not change how many are in use. If memory runs out, the
// old array stays as it was.
bool Entity_Information::Grow(int32_t count)
{
    if (count <= m_entryCapacity)
        return true;
    Entry* entries = new (std::nothrow) Entry[count]();
    if (!entries)
        return false;
    // Copies the text pointers, not the texts. The new array takes over their ownership, and
    // therefore the old one is deleted without freeing them.
    if (m_entryCount)
        memcpy(entries, m_entries, m_entryCount * sizeof(Entry));
    delete[] m_entries;
    m_entries = entries;
    m_entryCapacity = count;
    return true;
}

// Adds n entries with the same text and returns the index of the last, or -1. With two entries
// present, adding three returns 4.
int32_t Entity_Information::AddEntries(int32_t n, const char16_t* text)
{
    // Written as a subtraction, because m_entryCount + n could overflow for a large n.
    if (n <= 0 || n > EntityMaxCount - m_entryCount)
        return -1;
    if (!Grow(CapacityFor(m_entryCount + n)))
        return -1;
    for (int32_t i = 0; i < n; ++i) {
        Entry& e = m_entries[m_entryCount++];
        // Each entry gets its own copy, since ClearEntries frees every one. Null gives an empty
        // text.
        e.text = EntityDupText(text ? text : u"", e.length);
    }
    return m_entryCount - 1;
}

// The pointer leads into the array, so it is no longer valid once AddEntries has moved the array
// or the entries have been cleared.
const Entity_Information::Entry* Entity_Information::GetEntry(int32_t index) const
{
    if (index < 0 || index >= m_entryCount)
        return nullptr;
    return &m_entries[index];
}

int Entity_Information::WriteBody(EntityStream& stream)
{
    if (!WriteValue(stream, m_entryCount))
        return 0;
    // An entry without text is still written, as an empty one, so that the number of texts agrees
    // with the count.
    for (int32_t i = 0; i < m_entryCount; ++i)
        if (!WriteText(stream, m_entries[i].text, m_entries[i].length))
            return 0;
    return 1;
}

int Entity_Information::ReadBody(EntityStream& stream)
{
    ClearEntries();
    int32_t count = 0;
    // Each text takes at least six bytes.
    if (!ReadCount(stream, count, 6, nullptr))
        return 0;
    if (count == 0)
        return 1;
    if (!Grow(count))
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        Entry e{ nullptr, 0 };
        if (!ReadText(stream, e.text, e.length))
            return 0;
        // The count rises only after a text has been read. If a later one fails, exactly the
        // entries read so far are there to be freed.
        m_entries[m_entryCount++] = e;
    }
    return 1;
}

// ---- Entity_Spline ----------------------------------------------------------

Entity_Spline::Entity_Spline()
    : Entity_Base(EntityKindSpline), m_lastControlPoint(-1), m_controlPointCapacity(0),
      m_lastKnot(-1), m_knotCapacity(0), m_lastWeight(-1), m_weightCapacity(0), m_degree(2),
      m_rational(0), m_closed(0), m_periodic(0), m_controlPoints(nullptr), m_knots(nullptr),
      m_weights(nullptr), m_controlPointTolerance(0), m_knotTolerance(0), m_error(0)
{
}

Entity_Spline::Entity_Spline(const Entity_Base& header) : Entity_Spline()
{
    m_bodySize = header.m_bodySize;
}

Entity_Spline::~Entity_Spline()
{
    delete[] m_controlPoints;
    delete[] m_knots;
    delete[] m_weights;
}

// Drops the old control points together with their count, also when n is 0 or memory runs out. The
// two functions below do the same for knots and weights.
int Entity_Spline::AllocateControlPoints(int32_t n)
{
    delete[] m_controlPoints;
    m_controlPoints = nullptr;
    m_lastControlPoint = -1;
    m_controlPointCapacity = 0;
    if (n <= 0)
        return 0;
    m_controlPoints = new (std::nothrow) EntityPoint[n]();
    if (!m_controlPoints)
        return 0;
    m_controlPointCapacity = n;
    return 1;
}

int Entity_Spline::AllocateKnots(int32_t n)
{
    delete[] m_knots;
    m_knots = nullptr;
    m_lastKnot = -1;
    m_knotCapacity = 0;
    if (n <= 0)
        return 0;
    m_knots = new (std::nothrow) double[n]();
    if (!m_knots)
        return 0;
    m_knotCapacity = n;
    return 1;
}

int Entity_Spline::AllocateWeights(int32_t n)
{
    delete[] m_weights;
    m_weights = nullptr;
    m_lastWeight = -1;
    m_weightCapacity = 0;
    if (n <= 0)
        return 0;
    m_weights = new (std::nothrow) double[n]();
    if (!m_weights)
        return 0;
    m_weightCapacity = n;
    return 1;
}

// A point beyond the allocated number is refused and also recorded in m_error, which the Add
// methods do not clear. A caller can add all values and look at the flag once.
int Entity_Spline::AddControlPoint(double x, double y, double z)
{
    if (m_lastControlPoint + 1 >= m_controlPointCapacity) {
        m_error = 1;
        return 0;
    }
    m_controlPoints[++m_lastControlPoint] = EntityPoint{ x, y, z };
    return 1;
}

// Same rule as for the control points, against the capacity set by AllocateKnots.
int Entity_Spline::AddKnot(double knot)
{
    if (m_lastKnot + 1 >= m_knotCapacity) {
        m_error = 1;
        return 0;
    }
    m_knots[++m_lastKnot] = knot;
    return 1;
}

// Same rule again, against the capacity set by AllocateWeights.
int Entity_Spline::AddWeight(double weight)
{
    if (m_lastWeight + 1 >= m_weightCapacity) {
        m_error = 1;
        return 0;
    }
    m_weights[++m_lastWeight] = weight;
    return 1;
}

int Entity_Spline::WriteBody(EntityStream& stream)
{
    // Written in place of m_error, so a stored spline starts without an error mark.
    uint32_t noError = 0;
    bool ok = WriteValue(stream, m_degree) && WriteValue(stream, m_rational) &&
              WriteValue(stream, m_closed) && WriteValue(stream, m_periodic) &&
              WriteValue(stream, m_controlPointCapacity);
    // Goes by the allocated number, not by the number added; places that were not filled go out as
    // zeros. Knots and weights are handled likewise.
    for (int32_t i = 0; ok && i < m_controlPointCapacity; ++i)
        ok = WritePoint(stream, m_controlPoints[i]);
    ok = ok && WriteValue(stream, m_knotCapacity) &&
         (m_knotCapacity == 0 || stream.Write(m_knots, 8ull * m_knotCapacity)) &&
         WriteValue(stream, m_weightCapacity) &&
         (m_weightCapacity == 0 || stream.Write(m_weights, 8ull * m_weightCapacity)) &&
         WriteValue(stream, m_controlPointTolerance) && WriteValue(stream, m_knotTolerance) &&
         WriteValue(stream, noError);
    return ok ? 1 : 0;
}

// Reads the three arrays in the order of WriteBody, each with its own count. A count that
// ReadCount rejects leaves that array empty and the reading goes on.
int Entity_Spline::ReadBody(EntityStream& stream)
{
    AllocateControlPoints(0);
    AllocateKnots(0);
    AllocateWeights(0);
    bool outOfRange = false;
    int32_t count = 0;
    if (!ReadField(stream, &m_degree, 4) || !ReadField(stream, &m_rational, 4) ||
        !ReadField(stream, &m_closed, 4) || !ReadField(stream, &m_periodic, 4))
        return 0;
    if (!ReadCount(stream, count, sizeof(EntityPoint), &outOfRange))
        return 0;
    if (count > 0) {
        if (!AllocateControlPoints(count))
            return 0;
        for (int32_t i = 0; i < count; ++i) {
            EntityPoint p;
            if (!stream.Read(&p, sizeof(p)))
                return 0;
            AddControlPoint(p.x, p.y, p.z);
        }
    }
    if (!ReadCount(stream, count, 8, &outOfRange))
        return 0;
    if (count > 0) {
        if (!AllocateKnots(count) || !stream.Read(m_knots, 8ull * count))
            return 0;
        // The knots are read in one block and not through AddKnot, so the index of the last one
        // has to be set by hand. The same holds for the weights below.
        m_lastKnot = count - 1;
    }
    if (!ReadCount(stream, count, 8, &outOfRange))
        return 0;
    if (count > 0) {
        if (!AllocateWeights(count) || !stream.Read(m_weights, 8ull * count))
            return 0;
        m_lastWeight = count - 1;
    }
    bool ok = ReadField(stream, &m_controlPointTolerance, 8) &&
              ReadField(stream, &m_knotTolerance, 8) && ReadField(stream, &m_error, 4);
    // Must come after m_error has been read, or the stored value would overwrite the mark.
    if (outOfRange)
        m_error = 1;
    return ok ? 1 : 0;
}

// ---- Entity_VOKClass --------------------------------------------------------

Entity_VOKClass::Entity_VOKClass()
    : Entity_Base(EntityKindVOKClass), m_className(nullptr), m_classNameLength(0),
      m_data(nullptr), m_dataSize(0)
{
}

Entity_VOKClass::Entity_VOKClass(const Entity_Base& header) : Entity_VOKClass()
{
    m_bodySize = header.m_bodySize;
}

Entity_VOKClass::~Entity_VOKClass()
{
    delete[] m_className;
    delete[] m_data;
}

// Requires both class name and data. Without them Write returns 0 before anything goes out, and
// WriteBody can use the data pointer directly.
int Entity_VOKClass::Validate()
{
    return m_className && m_data ? 0 : 1;
}

// Null removes the name and returns 0.
int Entity_VOKClass::SetClassName(const char16_t* name)
{
    delete[] m_className;
    m_className = EntityDupText(name, m_classNameLength);
    return m_className ? 1 : 0;
}

// Takes ownership of the bytes without copying them. They must have been allocated with new[], and
// the caller must not free them afterwards. Null clears the data and its size.
int Entity_VOKClass::SetData(uint8_t* bytes, uint32_t size)
{
    delete[] m_data;
    m_data = bytes;
    m_dataSize = bytes ? size : 0;
    return bytes ? 1 : 0;
}

int Entity_VOKClass::WriteBody(EntityStream& stream)
{
    bool ok = WriteText(stream, m_className, m_classNameLength) &&
              WriteValue(stream, m_dataSize) && stream.Write(m_data, m_dataSize);
    return ok ? 1 : 0;
}

// A size of 0 is accepted and leaves m_data null; Validate refuses to write such an object again.
int Entity_VOKClass::ReadBody(EntityStream& stream)
{
    delete[] m_className;
    delete[] m_data;
    m_className = nullptr;
    m_data = nullptr;
    m_dataSize = 0;
    uint32_t size = 0;
    if (!ReadText(stream, m_className, m_classNameLength) || !ReadField(stream, &size, 4))
        return 0;
    if (size == 0)
        return 1;
    if (!Fits(stream, size))
        return 0;
    m_data = new (std::nothrow) uint8_t[size];
    if (!m_data || !stream.Read(m_data, size)) {
        delete[] m_data;
        m_data = nullptr;
        return 0;
    }
    // Set after a successful read, so size and pointer agree on every way out.
    m_dataSize = size;
    return 1;
}

// ---- Entity_Shell_2 ---------------------------------------------------------

Entity_Shell_2::Entity_Shell_2()
    : Entity_Base(EntityKindShell2), m_faceListLength(0), m_faceListCapacity(0), m_vertexCount(0),
      m_vertexCapacity(0), m_edgeFlagLength(0), m_edgeFlagCapacity(0), m_subMeshCount(0),
      m_subMeshCapacity(0), m_vertices(nullptr), m_faceList(nullptr), m_edgeFlags(nullptr),
      m_nameLength(0), m_name(nullptr), m_subMeshes(nullptr)
{
}

Entity_Shell_2::Entity_Shell_2(const Entity_Base& header) : Entity_Shell_2()
{
    m_bodySize = header.m_bodySize;
}

Entity_Shell_2::~Entity_Shell_2()
{
    delete[] m_vertices;
    delete[] m_faceList;
    delete[] m_edgeFlags;
    delete[] m_name;
    // The sub-meshes belong to this mesh, and deleting one deletes its own sub-meshes in turn.
    for (int32_t i = 0; i < m_subMeshCount; ++i)
        delete m_subMeshes[i];
    delete[] m_subMeshes;
}

namespace {

// Common growth step for the arrays below. A wanted size of 0 or less frees the array, one within
// the capacity changes nothing, and a larger one moves the first used elements into a zeroed
// array. On failure everything stays as it was. The elements are copied byte by byte, so T must be
// a plain type; for pointers the ownership moves along.
template <typename T> bool GrowArray(T*& array, int32_t& capacity, int32_t used, int32_t wanted)
{
    if (wanted <= 0) {
        delete[] array;
        array = nullptr;
        capacity = 0;
        return true;
    }
    if (wanted <= capacity)
        return true;
    T* grown = new (std::nothrow) T[wanted]();
    if (!grown)
        return false;
    if (used > 0 && array)
        memcpy(grown, array, sizeof(T) * used);
    delete[] array;
    array = grown;
    capacity = wanted;
    return true;
}

}  // namespace

// Grows the array when it is full, to the size CapacityFor gives for one more vertex. Returns 0 at
// the limit or without memory, and the vertices so far remain.
int Entity_Shell_2::AddVertex(double x, double y, double z)
{
    if (m_vertexCount >= EntityMaxCount)
        return 0;
    if (m_vertexCount + 1 > m_vertexCapacity &&
        !GrowArray(m_vertices, m_vertexCapacity, m_vertexCount, CapacityFor(m_vertexCount + 1)))
        return 0;
    m_vertices[m_vertexCount++] = EntityPoint{ x, y, z };
    return 1;
}

// Each entry of the face list has an edge flag at the same place. Both arrays get their room
// before either is written, so a failure cannot leave the two lengths different.
int Entity_Shell_2::AddFaceEntry(int32_t value, int32_t edgeFlag)
{
    if (m_faceListLength >= EntityMaxCount)
        return 0;
    if (m_faceListLength + 1 > m_faceListCapacity &&
        !GrowArray(m_faceList, m_faceListCapacity, m_faceListLength,
                   CapacityFor(m_faceListLength + 1)))
        return 0;
    if (m_edgeFlagLength + 1 > m_edgeFlagCapacity &&
        !GrowArray(m_edgeFlags, m_edgeFlagCapacity, m_edgeFlagLength,
                   CapacityFor(m_edgeFlagLength + 1)))
        return 0;
    m_faceList[m_faceListLength++] = value;
    m_edgeFlags[m_edgeFlagLength++] = edgeFlag;
    return 1;
}

// Makes room and also sets the number of vertices in use, cut to the capacity. With (0, 100) there
// is room for 100 and AddVertex starts at 0. With a start above 0, vertices not yet filled count
// as present.
int Entity_Shell_2::ReserveVertices(int32_t startCount, int32_t capacity)
{
    if (!GrowArray(m_vertices, m_vertexCapacity, m_vertexCount, capacity))
        return 0;
    m_vertexCount = startCount < m_vertexCapacity ? startCount : m_vertexCapacity;
    return 1;
}

// Same for the face list and the edge flags, which are kept at equal length.
int Entity_Shell_2::ReserveFaces(int32_t startLength, int32_t capacity)
{
    if (!GrowArray(m_faceList, m_faceListCapacity, m_faceListLength, capacity) ||
        !GrowArray(m_edgeFlags, m_edgeFlagCapacity, m_edgeFlagLength, capacity))
        return 0;
    int32_t n = startLength < m_faceListCapacity ? startLength : m_faceListCapacity;
    m_faceListLength = m_edgeFlagLength = n;
    return 1;
}

// Counts this mesh alone, or with its sub-meshes down through all levels. The two functions below
// work in the same way.
int32_t Entity_Shell_2::VertexCount(bool withSubMeshes) const
{
    int32_t n = m_vertexCount;
    if (withSubMeshes)
        for (int32_t i = 0; i < m_subMeshCount; ++i)
            n += m_subMeshes[i]->VertexCount(true);
    return n;
}

int32_t Entity_Shell_2::FaceListLength(bool withSubMeshes) const
{
    int32_t n = m_faceListLength;
    if (withSubMeshes)
        for (int32_t i = 0; i < m_subMeshCount; ++i)
            n += m_subMeshes[i]->FaceListLength(true);
    return n;
}

int32_t Entity_Shell_2::EdgeFlagLength(bool withSubMeshes) const
{
    int32_t n = m_edgeFlagLength;
    if (withSubMeshes)
        for (int32_t i = 0; i < m_subMeshCount; ++i)
            n += m_subMeshes[i]->EdgeFlagLength(true);
    return n;
}

int Entity_Shell_2::SetName(const char16_t* name)
{
    delete[] m_name;
    int32_t length = 0;
    m_name = EntityDupText(name, length);
    // The stored length includes the terminator here: "abc" gives 4, and WriteBody writes four
    // units. Null removes the name and gives 0.
    m_nameLength = m_name ? length + 1 : 0;
    return 1;
}

// The new mesh belongs to this one and must not be deleted by the caller. Growing the array moves
// only the pointers, so a mesh returned earlier stays valid.
Entity_Shell_2* Entity_Shell_2::AddSubMesh()
{
    if (m_subMeshCount >= EntityMaxCount)
        return nullptr;
    if (m_subMeshCount + 1 > m_subMeshCapacity &&
        !GrowArray(m_subMeshes, m_subMeshCapacity, m_subMeshCount,
                   CapacityFor(m_subMeshCount + 1)))
        return nullptr;
    Entity_Shell_2* mesh = new (std::nothrow) Entity_Shell_2();
    if (mesh)
        m_subMeshes[m_subMeshCount++] = mesh;
    return mesh;
}

// The face list is a row of groups, each a number of corners followed by that many vertex indices
// from 0. { 3, 0, 1, 2, 3, 0, 2, 3 } is two triangles and needs four vertices. ReadBody takes the
// values as they stand, so this is the check to make before following them.
bool Entity_Shell_2::FaceIndicesValid() const
{
    int32_t i = 0;
    while (i < m_faceListLength) {
        int32_t count = m_faceList[i++];
        // Compared with what is left of the list before any index is read. A group with no corners
        // is allowed.
        if (count < 0 || count > m_faceListLength - i)
            return false;
        for (int32_t k = 0; k < count; ++k, ++i)
            if (m_faceList[i] < 0 || m_faceList[i] >= m_vertexCount)
                return false;
    }
    return true;
}

// Layout: vertices, face list, edge flags and name, each behind its count, then the number of
// sub-meshes. Each sub-mesh follows as a complete record with a header of its own.
int Entity_Shell_2::WriteBody(EntityStream& stream)
{
    bool ok = WriteValue(stream, m_vertexCount);
    for (int32_t i = 0; i < m_vertexCount; ++i)
        ok = WritePoint(stream, m_vertices[i]);
    ok = WriteValue(stream, m_faceListLength);
    if (m_faceListLength > 0)
        ok = stream.Write(m_faceList, 4ull * m_faceListLength);
    ok = WriteValue(stream, m_edgeFlagLength);
    if (m_edgeFlagLength > 0)
        ok = stream.Write(m_edgeFlags, 4ull * m_edgeFlagLength);
    int32_t nameLength = m_name ? m_nameLength : 0;
    ok = WriteValue(stream, nameLength);
    if (nameLength > 0)
        ok = stream.Write(m_name, 2ull * nameLength);
    ok = WriteValue(stream, m_subMeshCount);
    for (int32_t i = 0; i < m_subMeshCount; ++i)
        ok = m_subMeshes[i]->Write(stream) != 0;
    return ok ? 1 : 0;
}

// Meant for a newly made object: the arrays are not cleared first, and sub-meshes are added to
// those already there.
int Entity_Shell_2::ReadBody(EntityStream& stream)
{
    int32_t count = 0;
    if (!ReadCount(stream, count, sizeof(EntityPoint), nullptr))
        return 0;
    if (count > 0) {
        if (!ReserveVertices(0, count) || !stream.Read(m_vertices, sizeof(EntityPoint) * count))
            return 0;
        // Set after the read has succeeded, so vertices that were not loaded do not count. The
        // lists below follow the same rule.
        m_vertexCount = count;
    }
    if (!ReadCount(stream, count, 4, nullptr))
        return 0;
    if (count > 0) {
        // Passes 0 as the number in use, because the old contents are about to be overwritten and
        // need not be moved.
        if (!GrowArray(m_faceList, m_faceListCapacity, 0, count) ||
            !stream.Read(m_faceList, 4ull * count))
            return 0;
        m_faceListLength = count;
    }
    if (!ReadCount(stream, count, 4, nullptr))
        return 0;
    if (count > 0) {
        if (!GrowArray(m_edgeFlags, m_edgeFlagCapacity, 0, count) ||
            !stream.Read(m_edgeFlags, 4ull * count))
            return 0;
        m_edgeFlagLength = count;
    }
    int32_t nameLength = 0;
    if (!ReadField(stream, &nameLength, 4))
        return 0;
    // Not the layout of ReadText: the length covers all units stored, and a length of 0 has
    // nothing behind it. One unit more is allocated for a terminator of its own.
    if (nameLength > 0) {
        if (nameLength > EntityMaxCount || !Fits(stream, 2ull * nameLength))
            return 0;
        m_name = new (std::nothrow) char16_t[nameLength + 1];
        if (!m_name || !stream.Read(m_name, 2ull * nameLength))
            return 0;
        m_name[nameLength] = 0;
        m_nameLength = nameLength;
    }
    // Each sub-mesh is taken to need at least 48 bytes: with 100 bytes left a count of 2 passes
    // and 3 does not.
    if (!ReadCount(stream, count, 48, nullptr))
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        Entity_Base header;
        // Eight bytes are the header size and the body size, the two fields without which
        // ReadHeader fails.
        if (!Fits(stream, 8) || !header.ReadHeader(stream))
            return 0;
        // The mesh is attached to its parent before its body is read, so the destructor frees it
        // if anything below fails.
        Entity_Shell_2* mesh = AddSubMesh();
        if (!mesh)
            return 0;
        // AddSubMesh builds an empty mesh without a header, so the size has to be handed over
        // before Read, which measures by it.
        mesh->m_bodySize = header.m_bodySize;
        // A nested record may not claim more than its parent's body holds.
        if (!Fits(stream, mesh->m_bodySize))
            return 0;
        if (!mesh->Read(stream))
            return 0;
    }
    return 1;
}

// ---- Entity_CadNode ---------------------------------------------------------

Entity_CadNode::Entity_CadNode()
    : Entity_Base(EntityKindCadNode), m_origin{ 0, 0, 0 }, m_axis1{ 0, 0, 0 },
      m_normal{ 0, 0, 0 }, m_axis2{ 0, 0, 0 }, m_width(0), m_depth(0), m_shape(0)
{
}

Entity_CadNode::Entity_CadNode(const Entity_Base& header) : Entity_CadNode()
{
    m_bodySize = header.m_bodySize;
}

// Four points, two doubles and the shape, 96 + 16 + 4 = 116 bytes.
int Entity_CadNode::WriteBody(EntityStream& stream)
{
    bool ok = WritePoint(stream, m_origin);
    ok = WritePoint(stream, m_axis1);
    ok = WritePoint(stream, m_normal);
    ok = WritePoint(stream, m_axis2);
    ok = WriteValue(stream, m_width);
    ok = WriteValue(stream, m_depth);
    ok = WriteValue(stream, m_shape);
    return ok ? 1 : 0;
}

// Reads in the order of WriteBody and stops at the first field that does not fit.
int Entity_CadNode::ReadBody(EntityStream& stream)
{
    bool ok = ReadField(stream, &m_origin, 24) && ReadField(stream, &m_axis1, 24) &&
              ReadField(stream, &m_normal, 24) && ReadField(stream, &m_axis2, 24) &&
              ReadField(stream, &m_width, 8) && ReadField(stream, &m_depth, 8) &&
              ReadField(stream, &m_shape, 4);
    return ok ? 1 : 0;
}

// ---- Group start and end ----------------------------------------------------

Entity_SubLevel::Entity_SubLevel(uint32_t kind) : Entity_Base(kind), m_level(0)
{
}

// Passes the body size straight to the base; the level is 0 until ReadBody has loaded it.
Entity_SubLevel::Entity_SubLevel(uint32_t kind, const Entity_Base& header)
    : Entity_Base(kind, header.m_bodySize), m_level(0)
{
}

// The level is the whole body of both a group's start and its end.
int Entity_SubLevel::WriteBody(EntityStream& stream)
{
    return WriteValue(stream, m_level) ? 1 : 0;
}

int Entity_SubLevel::ReadBody(EntityStream& stream)
{
    return ReadField(stream, &m_level, 4) ? 1 : 0;
}

// Start and end of a group differ only in their kind, which tells them apart in the stream.
Entity_SubStart::Entity_SubStart() : Entity_SubLevel(EntityKindSubStart)
{
}

Entity_SubStart::Entity_SubStart(const Entity_Base& header)
    : Entity_SubLevel(EntityKindSubStart, header)
{
}

Entity_SubEnd::Entity_SubEnd() : Entity_SubLevel(EntityKindSubEnd)
{
}

Entity_SubEnd::Entity_SubEnd(const Entity_Base& header) : Entity_SubLevel(EntityKindSubEnd, header)
{
}

// Second step of reading, between ReadHeader and the new object's Read. Kinds are tested as bits
// against wantedKinds. A kind that is not wanted or not in the list gives a plain Entity_Base,
// whose Read passes over the body and returns 0. Only kind and body size reach the new object, so
// layer and colours must be taken from the header. The caller owns the result, which is null when
// memory runs out.
Entity_Base* NewEntityForHeader(const Entity_Base& header, uint32_t wantedKinds)
{
    uint32_t kind = header.m_kind;
    if (!(kind & wantedKinds))
        return new (std::nothrow) Entity_Base(kind, header.m_bodySize);
    switch (kind) {
    case EntityKindUnknown: return new (std::nothrow) Entity_Unknown(header);
    case EntityKindPolyline: return new (std::nothrow) Entity_Polyline(header);
    case EntityKindShell: return new (std::nothrow) Entity_Shell(header);
    case EntityKindEllipticalArc: return new (std::nothrow) Entity_Elliptical_Arc(header);
    case EntityKindText: return new (std::nothrow) Entity_Text(header);
    case EntityKindColour: return new (std::nothrow) Entity_Colour(header);
    case EntityKindCircularArc: return new (std::nothrow) Entity_Circular_Arc(header);
    case EntityKindMatrix: return new (std::nothrow) Entity_Matrix(header);
    case EntityKindLayer: return new (std::nothrow) Entity_Layer(header);
    case EntityKindFont: return new (std::nothrow) Entity_Font(header);
    case EntityKindRaster: return new (std::nothrow) Entity_Raster(header);
    case EntityKindInformation: return new (std::nothrow) Entity_Information(header);
    case EntityKindSpline: return new (std::nothrow) Entity_Spline(header);
    case EntityKindVOKClass: return new (std::nothrow) Entity_VOKClass(header);
    case EntityKindShell2: return new (std::nothrow) Entity_Shell_2(header);
    case EntityKindCadNode: return new (std::nothrow) Entity_CadNode(header);
    case EntityKindSubStart: return new (std::nothrow) Entity_SubStart(header);
    case EntityKindSubEnd: return new (std::nothrow) Entity_SubEnd(header);
    default: return new (std::nothrow) Entity_Base(kind, header.m_bodySize);
    }
}
