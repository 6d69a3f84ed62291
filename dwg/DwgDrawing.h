// DwgDrawing: a release 2000 drawing read into memory: the class list, the
// object map, the layer, style and line-type tables, the block records with
// their entities, and the entities themselves with the geometry the import
// converts. Other releases and files that are not drawings are refused.
#ifndef VOK_DWG_DWGDRAWING_H
#define VOK_DWG_DWGDRAWING_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dwg/DwgBits.h"

enum DwgReadStatus
{
    DwgReadOk = 0,
    DwgReadNoFile,
    DwgReadNotDrawing,
    DwgReadOtherRelease,
    DwgReadDamaged,
};

// Object types of the format; class-defined types are mapped onto these by
// their DXF names.
enum DwgType
{
    DwgText = 1,
    DwgAttrib = 2,
    DwgAttdef = 3,
    DwgBlockBegin = 4,
    DwgBlockEnd = 5,
    DwgSeqend = 6,
    DwgInsert = 7,
    DwgMInsert = 8,
    DwgVertex2d = 10,
    DwgVertex3d = 11,
    DwgVertexMesh = 12,
    DwgVertexPface = 13,
    DwgVertexPfaceFace = 14,
    DwgPolyline2d = 15,
    DwgPolyline3d = 16,
    DwgArc = 17,
    DwgCircle = 18,
    DwgLine = 19,
    DwgDimOrdinate = 20,
    DwgDimLinear = 21,
    DwgDimAligned = 22,
    DwgDimAng3Pt = 23,
    DwgDimAng2Ln = 24,
    DwgDimRadius = 25,
    DwgDimDiameter = 26,
    DwgPointType = 27,
    Dwg3dFace = 28,
    DwgPolylinePface = 29,
    DwgPolylineMesh = 30,
    DwgSolid = 31,
    DwgTrace = 32,
    DwgShape = 33,
    DwgViewport = 34,
    DwgEllipse = 35,
    DwgSpline = 36,
    DwgRegion = 37,
    Dwg3dSolid = 38,
    DwgBody = 39,
    DwgRay = 40,
    DwgXLine = 41,
    DwgDictionary = 42,
    DwgOleFrame = 43,
    DwgMText = 44,
    DwgLeader = 45,
    DwgTolerance = 46,
    DwgMLine = 47,
    DwgBlockControl = 48,
    DwgBlockHeader = 49,
    DwgLayerControl = 50,
    DwgLayer = 51,
    DwgStyleControl = 52,
    DwgStyle = 53,
    DwgLTypeControl = 56,
    DwgLType = 57,
    DwgOle2Frame = 74,
    DwgLwPolyline = 77,
    DwgHatch = 78,
    DwgLayout = 82,
    DwgOtherEntity = 1000,
    DwgOtherObject = 1001,
};

struct DwgEntity
{
    uint64_t handle = 0;
    int type = 0;
    int entMode = 0;
    uint64_t owner = 0;
    uint64_t layer = 0;
    int lineTypeFlags = 0;
    uint64_t lineType = 0;
    int16_t colour = 256;
    // Hundredths of a millimetre; -1 by layer, -2 by block, -3 default.
    int lineWeight = -1;
    bool invisible = false;

    DwgPoint points[4];
    DwgPoint normal{ 0, 0, 1 };
    DwgPoint axis;
    double radius = 0, start = 0, end = 0, ratio = 0, thickness = 0, elevation = 0;
    // Texts.
    std::u16string text, tag;
    double height = 0, widthFactor = 1, rotation = 0, oblique = 0, rectWidth = 0,
           lineSpacing = 1;
    int hAlign = 0, vAlign = 0, attachment = 1, flags = 0;
    uint64_t style = 0;
    // Polylines: points, bulges; spline data; block references.
    std::vector<DwgPoint> vertices;
    std::vector<double> bulges;
    bool closed = false;
    int degree = 0;
    bool rational = false, periodic = false;
    std::vector<double> knots, weights;
    std::vector<DwgPoint> fitPoints;
    DwgPoint startTangent, endTangent;
    double knotTolerance = 0, controlTolerance = 0, fitTolerance = 0;
    uint64_t block = 0;
    DwgPoint scale{ 1, 1, 1 };
    bool hasAttribs = false;
    int faceVertices[4] = { 0, 0, 0, 0 };
};

struct DwgLayerRecord
{
    uint64_t handle = 0;
    std::u16string name;
    int16_t colour = 7;
    bool off = false, frozen = false;
    int lineWeight = -3;
    uint64_t lineType = 0;
};

struct DwgBlockRecord
{
    uint64_t handle = 0;
    std::u16string name;
    DwgPoint base;
    std::vector<uint64_t> entities;
    bool erased = false;
    bool IsLayout() const;
};

struct DwgStyleRecord
{
    std::u16string name, fontFile;
};

// Control points and knots for a spline given by fit points only.
bool DwgFitSpline(DwgEntity& spline);

class DwgDrawing
{
public:
    DwgReadStatus Read(const char16_t* path);
    DwgReadStatus ReadBytes(std::vector<uint8_t> bytes);

    // The release code found at the start ("AC1015" for release 2000).
    const std::string& Release() const { return m_release; }
    const std::vector<DwgLayerRecord>& Layers() const { return m_layers; }
    // Block records in table order: model space, paper space, then the rest.
    const std::vector<DwgBlockRecord>& Blocks() const { return m_blocks; }
    const DwgEntity* Entity(uint64_t handle) const;
    const DwgLayerRecord* Layer(uint64_t handle) const;
    const DwgBlockRecord* Block(uint64_t handle) const;
    const DwgStyleRecord* Style(uint64_t handle) const;
    std::u16string LineTypeName(uint64_t handle) const;
    // Entities owned by an entity (vertices, attributes), in handle order.
    std::vector<const DwgEntity*> Children(uint64_t owner) const;
    size_t ObjectCount() const { return m_objectMap.size(); }

private:
    bool ReadClasses(size_t offset, size_t size);
    bool ReadObjectMap(size_t offset, size_t size);
    void ReadObject(uint64_t handle, size_t offset);
    void ReadEntity(DwgBits& bits, int type, uint64_t handle, size_t handleBit);
    int ResolveType(int type, bool& entity) const;

    std::vector<uint8_t> m_bytes;
    std::string m_release;
    std::map<int, std::pair<std::string, bool>> m_classes;
    std::map<uint64_t, size_t> m_objectMap;
    std::map<uint64_t, std::unique_ptr<DwgEntity>> m_entities;
    std::map<uint64_t, std::vector<const DwgEntity*>> m_children;
    std::map<uint64_t, DwgLayerRecord> m_layerMap;
    std::map<uint64_t, DwgBlockRecord> m_blockMap;
    std::map<uint64_t, DwgStyleRecord> m_styles;
    std::map<uint64_t, std::u16string> m_lineTypes;
    std::vector<uint64_t> m_layerOrder, m_blockOrder;
    uint64_t m_modelSpace = 0, m_paperSpace = 0;
    std::vector<DwgLayerRecord> m_layers;
    std::vector<DwgBlockRecord> m_blocks;
};

#endif
