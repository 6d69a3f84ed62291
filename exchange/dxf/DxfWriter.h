// DxfWriter: a streaming writer of release-12 ASCII DXF drawings. The
// constructor writes everything up to the ENTITIES section (with the line
// types and, when asked, one layer record per layer entry), elements are
// written one by one in the order handed over, and Finish (or the
// destructor) ends the file. The drawing is written to a temporary file
// beside the target, which it replaces only when every write succeeded.
#ifndef VOK_EXCHANGE_DXF_DXFWRITER_H
#define VOK_EXCHANGE_DXF_DXFWRITER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/VokText.h"
#include "persist/VokFile.h"

class LineDef;
class ArcDef;
class CircleDef;
class MultiPolylineDef;
class Facet3D;
class Island;
class Section;
class Def;
class TextDef;
class LayerInfo;

class DxfWriter : public VokFile
{
public:
    // Without the layer table entities carry their own colour and line type.
    DxfWriter(const char16_t* path, int32_t layerTable);
    // The writer keeps copies of the layer entries (null: none). With the
    // layer table each entry gets a record and entities name only their layer.
    DxfWriter(const char16_t* path, const DynPtrArray<LayerInfo>* layers, int32_t layerTable);
    ~DxfWriter() override;

    // Writes the end of the file and puts it in place of the target; false
    // (target untouched, temporary file removed) when the file could not be
    // made or a write failed. Later calls do nothing and return false.
    bool Finish();
    // The temporary file is open and nothing has failed so far.
    bool IsWriting() const { return IsOpen() && !failed; }

    void WriteLine(const LineDef& line);
    void WriteArc(const ArcDef& arc);
    void WriteCircle(const CircleDef& circle);
    // One LINE per segment of every run; null writes nothing.
    void WritePolyline(MultiPolylineDef* polyline);
    void Write3DFace(const Facet3D& facet);
    void WriteText(const TextDef& text);
    void WritePoint(double x, double y);
    // Any other element kind: as lines through its outline's points, else
    // as the lines and arcs it decomposes into, else as a point.
    void WriteOutline(const Def& element);
    // Mode 0: the entities that follow lie on the Island's layer, or on the
    // layer entry of kind 4 that maps its database layer; other modes
    // change nothing.
    void SetLayerFromIsland(Island* island, int32_t mode);
    // Modes other than 0: the entities that follow lie on the layer entry
    // of kind 4 whose tool code is the Section's first tool name.
    void SetLayerFromSection(Section* section, int32_t mode);

    const VokText& TargetPath() const { return target; }

private:
    void Open(const char16_t* path);
    void WriteHead();
    void WriteLineTypeTable();
    void WriteLayerTable();
    void WriteCommonGroups();
    void WriteLineTypeGroup();
    void Text(int32_t code, const char16_t* value);
    void Integer(int32_t code, int32_t value);
    void Real(int32_t code, double value);
    void Zero(int32_t code);
    void Fixed7(int32_t code, double value);
    void Put(uint64_t written);
    VokText LayerGroupName() const;
    void WriteLineChain(DynArray<Point2D>& points, bool close);

    VokText target;
    VokText tempPath;
    VokText sectionToolCode;
    VokText currentLayerName;
    int32_t layerTableFlag;
    bool failed;
    bool finished;
    LayerInfo* currentLayer;            // one of layers, or an island's; not owned
    DynPtrArray<LayerInfo> layers{true};
};

#endif
