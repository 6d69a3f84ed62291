// DxfImport: imports one DXF drawing: runs a DxfReader over the file, keeps
// the flat Part it reads with the drawing's layers, wraps it into an item
// and gives the layers' islands their tool codes and treatments.
#ifndef VOK_EXCHANGE_DXF_DXFIMPORT_H
#define VOK_EXCHANGE_DXF_DXFIMPORT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/LayerInfo.h"

class DxfReader;
class Island;
class ItemStruct;
class Part;
class ProgressMonitor;

class DxfImport
{
public:
    // split 0: the drawing stays one underlay part, islands as read per layer.
    DxfImport(const char16_t* path, int32_t split, int32_t keepPosition);
    ~DxfImport();
    DxfImport(const DxfImport&) = delete;
    DxfImport& operator=(const DxfImport&) = delete;

    // Reads the file; the reader's status (0 success).
    int32_t Run(ProgressMonitor* progress);
    // Sets the message text; on success wraps the result Parts into an item.
    void BuildItem();
    int32_t IsDone() const { return done; }
    // Each drawing layer takes its settings from the setup's layer
    // assignment of its name and the layer database layer that names.
    void MapLayers(ProgressMonitor* progress);
    // Every island of a layer takes the layer's treatment of its class.
    void ApplyLayers(ProgressMonitor* progress);
    // The first result Part (before BuildItem), else the first stored part's.
    Part* FirstPart() const;

    VokText path;
    DynPtrArray<Part> parts{true};
    DynPtrArray<LayerInfo> layers{true};
    DynPtrArray<ItemStruct> items{true};
    int32_t status;
    int32_t done;
    int32_t singlePart;
    int32_t keepPosition;
    VokText message;

private:
    void ApplyTreatment(Part* part, LayerInfo* layer, int32_t treatment, int32_t elementClass);

    DxfReader* reader;
    ProgressMonitor* progress;
};

#endif
