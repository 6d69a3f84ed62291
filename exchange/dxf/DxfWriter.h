// DxfWriter: a streaming writer of release-12 ASCII DXF drawings. The
// constructor writes everything up to the ENTITIES section, elements are
// written one by one in the order handed over, and Finish (or the
// destructor) ends the file. The drawing is written to a temporary file
// beside the target, which it replaces only when every write succeeded.
#ifndef VOK_EXCHANGE_DXF_DXFWRITER_H
#define VOK_EXCHANGE_DXF_DXFWRITER_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/VokFile.h"

class LineDef;
class ArcDef;
class CircleDef;
class MultiPolylineDef;
class Facet3D;
class Island;

class DxfWriter : public VokFile
{
public:
    // Without the layer table entities carry their own colour and line type.
    DxfWriter(const char16_t* path, int32_t layerTable);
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
    // Mode 0: the entities that follow lie on the Island's layer ("0" when
    // it has none or the layer has no name); other modes change nothing.
    void SetIslandLayer(Island* island, int32_t mode);

    const VokText& TargetPath() const { return target; }

private:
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

    VokText target;
    VokText tempPath;
    VokText sectionToolCode;
    VokText currentLayerName;
    int32_t layerTableFlag;
    bool failed;
    bool finished;
};

#endif
