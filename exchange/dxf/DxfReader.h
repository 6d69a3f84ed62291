// DxfReader: reads an ASCII DXF drawing into flat part geometry. The
// constructor reads the tables and block definitions up to the ENTITIES
// section; ReadEntities turns every entity into elements, filed by layer and
// element class into the Islands of a Part. One reader reads one file once.
#ifndef VOK_EXCHANGE_DXF_DXFREADER_H
#define VOK_EXCHANGE_DXF_DXFREADER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "exchange/dxf/InsertInfo.h"
#include "geometry/elements/DrawAttrib.h"
#include "persist/VokFile.h"

class Def;
class DxfBlock;
class DxfImport;
class Island;
class LayerInfo;
class Part;
class ProgressMonitor;
class Section;
class SplineDef;

class DxfReader
{
public:
    // Status codes.
    enum {
        StatusOk = 0, StatusCannotOpen = 101, StatusTruncated = 102, StatusNoBlock = 103,
        StatusBlockNesting = 104, StatusBinary = 105
    };
    // Element classes: the three islands of a layer.
    enum { ClassProfile = 0, ClassText = 1, ClassPoint = 2 };
    // Blocks nested deeper than this are refused.
    static constexpr int32_t MaxBlockDepth = 32;
    // Array inserts with more copies than this are refused.
    static constexpr int64_t MaxArrayCopies = 100000;

    // layers: the list the entities of the drawing are sorted into; the
    // caller owns it and the LayerInfos the reader adds to it.
    DxfReader(const char16_t* path, DxfImport* job, ProgressMonitor* progress,
              int32_t singlePart, DynPtrArray<LayerInfo>* layers);
    ~DxfReader();
    DxfReader(const DxfReader&) = delete;
    DxfReader& operator=(const DxfReader&) = delete;

    void ReadEntities(Part* part, DynPtrArray<LayerInfo>* layers);
    // Removes (deleting them) the layers of the current list without islands.
    void DropEmptyLayers();

    int32_t GetStatus() const { return status; }
    int32_t IsFinished() const { return finished; }
    int32_t BlockCount() const { return blocks.Count(); }
    DxfBlock* FindBlock(const VokText& name) const;

    // The suffix rule: the three characters after the "-" of the first
    // occurrence of suffix in the layer name; false when there are fewer.
    static bool ToolCodeFromSuffix(VokText& code, const char16_t* suffix, const VokText& layer);
    // The island of that layer and class in the part, made when missing.
    Island* GetLayerIsland(Part* part, const VokText& layerName, int32_t elementClass);
    // Files the element under the current layer and drawing attributes.
    void PlaceElement(Part* part, Def* element, int32_t elementClass);

    // Text formatting codes removed, special characters replaced, split at
    // paragraph codes; one TextDef per line (public for the tests).
    static void SplitFormattedText(const VokText& text, DynArray<VokText>& lines);

private:
    // Runs for each group of an entity; true when it read the value line.
    typedef bool (DxfReader::*GroupHandler)(int32_t code);
    // The number of a group code line; -1 when it is not one.
    static int32_t GroupCodeOf(const VokText& text);

    // ---- tokens and groups (DxfReader.cpp) ----
    bool ReadLine(int32_t textMode);
    void ResetLists(int32_t n, int32_t start);
    double& XAt(int32_t i);
    double& YAt(int32_t i);
    double& BAt(int32_t i);
    void PairLoop(GroupHandler handler);
    double RealValue();
    int32_t IntValue();
    VokText TextValue();
    bool CommonGroup(int32_t code);
    bool NoGroup(int32_t code);
    bool LayerRecordGroup(int32_t code);
    void BeginEntity();
    void ReadTables();
    void ReadLayerTable();
    void RegisterLayer();
    void ReadEntity(Part* part, DynPtrArray<LayerInfo>* layers);
    bool IsMirrored() const;
    void SetColourNumber(int32_t number);

    // ---- geometric entities (DxfReaderEntities.cpp) ----
    void ReadLineEntity(Part* part);
    void ReadCircle(Part* part);
    void ReadArc(Part* part);
    void ReadEllipse(Part* part);
    void ReadLwPolyline(Part* part);
    void ReadPolyline(Part* part);
    void ReadSpline(Part* part);
    void ReadPoint(Part* part);
    void ReadSolid(Part* part);
    void SkipEntity();
    bool LineGroup(int32_t code);
    bool CircleGroup(int32_t code);
    bool EllipseGroup(int32_t code);
    bool LwPolylineGroup(int32_t code);
    bool VertexGroup(int32_t code);
    bool SplineGroup(int32_t code);
    bool SolidGroup(int32_t code);
    bool AttribGroup(int32_t code);
    void AddPendingControlPoint();
    void FitSegments(Part* part, Island* island, int32_t firstCount);
    Def* BulgeSegment(double bulge, int32_t i);

    // ---- text entities (DxfReaderText.cpp) ----
    void ReadText(Part* part);
    void ReadMText(Part* part);
    void ReadRText(Part* part);
    bool TextGroup(int32_t code);
    bool MTextGroup(int32_t code);
    bool RTextGroup(int32_t code);
    void FormatText(Part* part, const VokText& text, int32_t horizontal, bool useAttachment);

    // ---- blocks and inserts (DxfReaderBlocks.cpp) ----
    void ReadBlocks();
    bool BlockGroup(int32_t code);
    bool InsertGroup(int32_t code);
    void ReadInsert(Part* part);
    void ExpandBlock(DxfBlock* block, const InsertInfo& insert, Part* target, int32_t depth);

    int32_t lineCount;
    int32_t reportedLines;
    int32_t consumed;
    uint64_t offset;
    VokFile file;
    DrawAttrib attrib;
    VokText groupCode;
    VokText line;
    VokText path;
    VokText layerName;
    VokText sectionName;
    int32_t readingBlocks;
    int32_t readingEntities;
    int32_t singlePart;
    Def* lastElement;
    int32_t stop;
    double angleA, angleB, radius, ratio, extrusionZ;
    double xScale, yScale;
    int32_t columns, rows;
    double columnSpacing, rowSpacing;
    int32_t flags;
    DynArray<double> xs, ys, bulges;
    double scratch;
    int32_t vertexIndex;
    int32_t vertexCount;
    VokText subclass;
    VokText attribTag, attribValue;
    VokText blockName;
    SplineDef* spline;
    double pendingKnot;
    double pendingPoint[4];
    int32_t controlPoints;
    VokText textValue;
    VokText styleName;
    int32_t intScratch;
    VokText recordName;
    InsertInfo insert;
    DynPtrArray<LayerInfo>* layers;     // current layer list, not owned
    DynPtrArray<LayerInfo>* jobLayers;  // the drawing's list, not owned
    DxfImport* job;
    ProgressMonitor* progress;
    int32_t status;
    int32_t finished;
    DynPtrArray<DxfBlock> blocks{true};
    DxfBlock* currentBlock;
    DynPtrArray<DxfBlock> expanding;    // blocks being expanded, not owned
};

#endif
