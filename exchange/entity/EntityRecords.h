// The records of the entity buffer: Entity_Base reads and writes the common
// header, each subclass its own body. The program and the DWG library share
// these classes, so both read and write every record alike.
#ifndef VOK_EXCHANGE_ENTITY_ENTITYRECORDS_H
#define VOK_EXCHANGE_ENTITY_ENTITYRECORDS_H

#include <windows.h>

#include <cstdint>

#include "exchange/entity/EntityStream.h"

// Record kinds; each one bit so that sets of kinds form masks.
enum EntityKind : uint32_t
{
    EntityKindUnknown = 1,
    EntityKindPolyline = 2,
    EntityKindShell = 4,
    EntityKindEllipticalArc = 8,
    EntityKindText = 16,
    EntityKindColour = 32,
    EntityKindCircularArc = 64,
    EntityKindRasterOnly = 128,
    EntityKindMatrix = 256,
    EntityKindLayer = 512,
    EntityKindPage = 512,
    EntityKindFont = 1024,
    EntityKindRaster = 2048,
    EntityKindInformation = 4096,
    EntityKindSpline = 8192,
    EntityKindVOKClass = 0x4000,
    EntityKindShell2 = 0x8000,
    EntityKindCadNode = 0x10000,
    EntityKindSubStart = 0x20000,
    EntityKindSubEnd = 0x40000,
};

// The mask a converter library is given for an import.
const uint32_t EntityImportMask = 434047;
// Counts outside 1 to this are read as 0.
const int32_t EntityMaxCount = 999999;

struct EntityPoint
{
    double x, y, z;
};

// One facet of a faceted surface: up to four corners, the first `used`.
struct EntityFacet
{
    EntityPoint corners[4];
    uint8_t used;
};

class Entity_Base
{
public:
    Entity_Base();
    explicit Entity_Base(uint32_t kind);
    Entity_Base(uint32_t kind, uint32_t bodySize);
    virtual ~Entity_Base();
    Entity_Base(const Entity_Base&) = delete;
    Entity_Base& operator=(const Entity_Base&) = delete;

    // Reads the body (the header was read before); non-zero on success. A bare
    // record passes its body over and returns 0.
    virtual int Read(EntityStream& stream);
    // Validates, writes header and body and patches the body size.
    virtual int Write(EntityStream& stream);
    // Non-zero when the record must not be written.
    virtual int Validate();
    // A quick preview on a device context.
    virtual int Draw(HDC dc, float scale);

    // Reads the twelve header fields; 1 when at least the body size was read.
    int ReadHeader(EntityStream& stream);

    void SetLineType(const char16_t* text);
    void SetLayerName(const char16_t* text);
    void SetTrueColour(double red, double green, double blue);
    void SetTrueColour(uint8_t red, uint8_t green, uint8_t blue);
    uint8_t Red() const { return static_cast<uint8_t>(m_trueColour >> 24); }
    uint8_t Green() const { return static_cast<uint8_t>(m_trueColour >> 16); }
    uint8_t Blue() const { return static_cast<uint8_t>(m_trueColour >> 8); }

    uint32_t m_kind;
    double m_extent;
    int32_t m_layerNumber;
    char16_t* m_lineType;
    int32_t m_lineTypeLength;
    uint32_t m_trueColour;
    int32_t m_colourIndex;
    int32_t m_lineWeight;
    char16_t* m_layerName;
    int32_t m_layerNameLength;
    int32_t m_pageIndex;
    uint32_t m_bodySize;
    uint32_t m_headerSize;
    uint64_t m_bodyStart;

protected:
    // Writes the body fields; the result of the body's writes.
    virtual int WriteBody(EntityStream& stream);
    // Reads the body fields; the success of the last field read.
    virtual int ReadBody(EntityStream& stream);
    // The extent test: invalid when the extent overflows single precision.
    int ExtentInvalid() const;

    // Body reading: a field of w bytes is read only when it fits in what is
    // left of the body.
    bool Fits(EntityStream& stream, uint64_t w) const;
    bool ReadField(EntityStream& stream, void* field, uint32_t w);
    // A count field: read, then 0 unless within 1 to 999999 and, with an
    // element size, unless the elements fit in the rest of the body.
    bool ReadCount(EntityStream& stream, int32_t& count, uint64_t elementSize, bool* outOfRange);
    // A text field: length, then length + 1 units; the text stays empty when
    // it does not fit. The caller frees the old text.
    bool ReadText(EntityStream& stream, char16_t*& text, int32_t& length);
    static bool WriteText(EntityStream& stream, const char16_t* text, int32_t length);
    int SkipRest(EntityStream& stream, int result);
};

class Entity_Unknown : public Entity_Base
{
public:
    Entity_Unknown();
    explicit Entity_Unknown(const Entity_Base& header);
    int Read(EntityStream& stream) override;
};

class Entity_Polyline : public Entity_Base
{
public:
    Entity_Polyline();
    explicit Entity_Polyline(const Entity_Base& header);
    ~Entity_Polyline() override;

    int Write(EntityStream& stream) override;
    int Validate() override;
    int Draw(HDC dc, float scale) override;

    int AllocatePoints(int32_t n);
    int AddPoint(double x, double y, double z);
    void Reset();
    int FirstSegment(EntityPoint& a, EntityPoint& b);
    int NextSegment(EntityPoint& a, EntityPoint& b);
    int32_t PointCount() const { return m_lastPoint + 1; }
    int32_t Capacity() const { return m_pointCount; }
    const EntityPoint& Point(int32_t i) const { return m_points[i]; }

    uint32_t m_closed;
    int32_t m_lastPoint;
    int32_t m_pointCount;
    EntityPoint* m_points;

protected:
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;

private:
    int32_t m_cursor;
};

class Entity_Shell : public Entity_Base
{
public:
    static constexpr uint32_t FacetBytes = 104;

    Entity_Shell();
    explicit Entity_Shell(const Entity_Base& header);
    ~Entity_Shell() override;

    int Validate() override;

    int AllocateFacets(int32_t n);
    int AddFacet(const EntityFacet& facet);
    int FirstFacet(EntityFacet& facet);
    int NextFacet(EntityFacet& facet);
    int32_t FacetCount() const { return m_lastFacet + 1; }
    int32_t Capacity() const { return m_facetCount; }
    const EntityFacet& Facet(int32_t i) const { return m_facets[i]; }

    int32_t m_lastFacet;
    int32_t m_facetCount;
    EntityFacet* m_facets;

protected:
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;

private:
    int32_t m_cursor;
};

class Entity_Elliptical_Arc : public Entity_Base
{
public:
    Entity_Elliptical_Arc();
    explicit Entity_Elliptical_Arc(const Entity_Base& header);
    Entity_Elliptical_Arc(double centreX, double centreY, double radiusX, double radiusY,
                          double start, double end, double rotation);
    int Validate() override;

    double m_centreX, m_centreY, m_radiusX, m_radiusY, m_start, m_end, m_rotation;

protected:
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;
};

class Entity_Text : public Entity_Base
{
public:
    Entity_Text();
    explicit Entity_Text(const Entity_Base& header);
    ~Entity_Text() override;
    int Validate() override;
    int Draw(HDC dc, float scale) override;

    int SetText(const char16_t* text);
    // The height a reader uses: the larger of the two height fields.
    double TextHeight() const;

    EntityPoint m_position;
    char16_t* m_text;
    uint32_t m_length;
    int32_t m_intHeight;
    double m_height;
    int32_t m_hAlign;
    int32_t m_vAlign;
    double m_rotation;
    uint32_t m_flag;

protected:
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;
};

class Entity_Colour : public Entity_Base
{
public:
    Entity_Colour();
    explicit Entity_Colour(const Entity_Base& header);
    int Validate() override;
    int Draw(HDC dc, float scale) override;

    void SetColour(double red, double green, double blue);
    void SetColour(uint32_t value) { m_colour = value; }
    uint8_t ColourRed() const { return static_cast<uint8_t>(m_colour >> 24); }
    uint8_t ColourGreen() const { return static_cast<uint8_t>(m_colour >> 16); }
    uint8_t ColourBlue() const { return static_cast<uint8_t>(m_colour >> 8); }

    uint32_t m_colour;

protected:
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;
};

class Entity_Circular_Arc : public Entity_Base
{
public:
    Entity_Circular_Arc();
    explicit Entity_Circular_Arc(const Entity_Base& header);
    int Validate() override;

    EntityPoint m_centre, m_start, m_middle, m_end;
    uint32_t m_form;

protected:
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;
};

class Entity_Matrix : public Entity_Base
{
public:
    Entity_Matrix();
    explicit Entity_Matrix(const Entity_Base& header);
    explicit Entity_Matrix(const double values[16]);
    explicit Entity_Matrix(const float values[16]);
    int Validate() override { return 0; }
    double* Matrix() { return m_matrix; }

    double m_matrix[16];

protected:
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;
};

// A record whose body is one name: layers (with their number), pages, fonts.
class Entity_Named : public Entity_Base
{
public:
    ~Entity_Named() override;
    int Validate() override { return 0; }
    int SetName(const char16_t* name);
    const char16_t* Name() const { return m_name ? m_name : u""; }

    char16_t* m_name;
    int32_t m_nameLength;

protected:
    Entity_Named(uint32_t kind);
    Entity_Named(uint32_t kind, const Entity_Base& header);
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;
};

class Entity_Layer : public Entity_Named
{
public:
    Entity_Layer();
    explicit Entity_Layer(const Entity_Base& header);
    int32_t m_number;

protected:
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;
};

class Entity_Page : public Entity_Named
{
public:
    Entity_Page();
    explicit Entity_Page(const Entity_Base& header);
};

class Entity_Font : public Entity_Named
{
public:
    Entity_Font();
    explicit Entity_Font(const Entity_Base& header);
    HFONT CreateFont(double scale, double size, double angle, int32_t weight, uint8_t italic,
                     uint8_t underline, uint8_t strikeOut) const;
};

class Entity_Raster : public Entity_Base
{
public:
    Entity_Raster();
    explicit Entity_Raster(const Entity_Base& header);
    ~Entity_Raster() override;
    int Validate() override { return 0; }
    int Draw(HDC dc, float scale) override;
    int SetPicture(uint32_t byteCount, const uint8_t* bytes);

    uint32_t m_byteCount;
    uint32_t m_value1;
    int32_t m_value2, m_value3;
    int32_t m_width, m_height;
    int32_t m_value4, m_value7, m_value8, m_value9, m_value10;
    float m_rotation, m_value5, m_value6;
    uint8_t* m_picture;

protected:
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;
};

class Entity_Information : public Entity_Base
{
public:
    struct Entry
    {
        char16_t* text;
        int32_t length;
    };

    Entity_Information();
    explicit Entity_Information(const Entity_Base& header);
    ~Entity_Information() override;
    int Validate() override { return 0; }

    // Appends n copies of the text; the index of the last entry, -1 for n <= 0.
    int32_t AddEntries(int32_t n, const char16_t* text);
    const Entry* GetEntry(int32_t index) const;
    void ClearEntries();
    int32_t EntryCount() const { return m_entryCount; }

    int32_t m_entryCount;
    int32_t m_entryCapacity;
    Entry* m_entries;

protected:
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;
    bool Grow(int32_t count);
};

class Entity_Spline : public Entity_Base
{
public:
    Entity_Spline();
    explicit Entity_Spline(const Entity_Base& header);
    ~Entity_Spline() override;
    int Validate() override { return m_error ? 1 : 0; }

    int AllocateControlPoints(int32_t n);
    int AllocateKnots(int32_t n);
    int AllocateWeights(int32_t n);
    int AddControlPoint(double x, double y, double z);
    int AddKnot(double knot);
    int AddWeight(double weight);
    uint32_t ErrorFlag() const { return m_error; }

    int32_t m_lastControlPoint, m_controlPointCapacity;
    int32_t m_lastKnot, m_knotCapacity;
    int32_t m_lastWeight, m_weightCapacity;
    uint32_t m_degree, m_rational, m_closed, m_periodic;
    EntityPoint* m_controlPoints;
    double* m_knots;
    double* m_weights;
    double m_controlPointTolerance, m_knotTolerance;
    uint32_t m_error;

protected:
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;
};

class Entity_VOKClass : public Entity_Base
{
public:
    Entity_VOKClass();
    explicit Entity_VOKClass(const Entity_Base& header);
    ~Entity_VOKClass() override;
    int Validate() override;

    int SetClassName(const char16_t* name);
    // Takes ownership of bytes allocated with new[].
    int SetData(uint8_t* bytes, uint32_t size);
    const uint8_t* Data(uint32_t& size) const
    {
        size = m_dataSize;
        return m_data;
    }

    char16_t* m_className;
    int32_t m_classNameLength;
    uint8_t* m_data;
    uint32_t m_dataSize;

protected:
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;
};

class Entity_Shell_2 : public Entity_Base
{
public:
    Entity_Shell_2();
    explicit Entity_Shell_2(const Entity_Base& header);
    ~Entity_Shell_2() override;
    int Validate() override { return ExtentInvalid(); }

    int AddVertex(double x, double y, double z);
    int AddFaceEntry(int32_t value, int32_t edgeFlag);
    int ReserveVertices(int32_t startCount, int32_t capacity);
    int ReserveFaces(int32_t startLength, int32_t capacity);
    int32_t VertexCount(bool withSubMeshes = false) const;
    int32_t FaceListLength(bool withSubMeshes = false) const;
    int32_t EdgeFlagLength(bool withSubMeshes = false) const;
    const EntityPoint& Vertex(int32_t i) const { return m_vertices[i]; }
    int32_t FaceEntry(int32_t i) const { return m_faceList[i]; }
    int32_t EdgeFlag(int32_t i) const { return m_edgeFlags[i]; }
    Entity_Shell_2* SubMesh(int32_t i) const { return m_subMeshes[i]; }
    int32_t SubMeshCount() const { return m_subMeshCount; }
    int SetName(const char16_t* name);
    const char16_t* Name() const { return m_name ? m_name : u""; }
    Entity_Shell_2* AddSubMesh();
    // Faces in the face list whose indices lie outside the vertices.
    bool FaceIndicesValid() const;

    int32_t m_faceListLength, m_faceListCapacity;
    int32_t m_vertexCount, m_vertexCapacity;
    int32_t m_edgeFlagLength, m_edgeFlagCapacity;
    int32_t m_subMeshCount, m_subMeshCapacity;
    EntityPoint* m_vertices;
    int32_t* m_faceList;
    int32_t* m_edgeFlags;
    int32_t m_nameLength;
    char16_t* m_name;
    Entity_Shell_2** m_subMeshes;

protected:
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;
};

class Entity_CadNode : public Entity_Base
{
public:
    Entity_CadNode();
    explicit Entity_CadNode(const Entity_Base& header);
    int Validate() override { return ExtentInvalid(); }

    EntityPoint m_origin, m_axis1, m_normal, m_axis2;
    double m_width, m_depth;
    int32_t m_shape;

protected:
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;
};

// Group start and end: one level number each.
class Entity_SubLevel : public Entity_Base
{
public:
    int Validate() override { return ExtentInvalid(); }
    int32_t m_level;

protected:
    Entity_SubLevel(uint32_t kind);
    Entity_SubLevel(uint32_t kind, const Entity_Base& header);
    int WriteBody(EntityStream& stream) override;
    int ReadBody(EntityStream& stream) override;
};

class Entity_SubStart : public Entity_SubLevel
{
public:
    Entity_SubStart();
    explicit Entity_SubStart(const Entity_Base& header);
};

class Entity_SubEnd : public Entity_SubLevel
{
public:
    Entity_SubEnd();
    explicit Entity_SubEnd(const Entity_Base& header);
};

// The record class for a header just read: the subclass of its kind, or a bare
// record (passed over on reading) for a kind the caller does not know or want.
// A kind-512 record is read as a layer.
Entity_Base* NewEntityForHeader(const Entity_Base& header, uint32_t wantedKinds);

#endif
