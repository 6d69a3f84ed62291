// CadLayerInfo: the services database's CAD layer scheme: which components
// (service entry layer texts, section, CAD type, status) make up an item's
// layer name, in which order, and the text between them.
#ifndef VOK_DATABASE_SERVICES_CADLAYERINFO_H
#define VOK_DATABASE_SERVICES_CADLAYERINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class CustomTypeList;
class VokDatabase;

// The texts an item offers to its layer name, found by the caller for the
// item and the CAD type it is drawn as.
struct CadLayerSources
{
    VokText serviceLayer1;    // first layer text of the item's service entry
    VokText serviceLayer2;    // second layer text of the item's service entry
    VokText sectionName;
    VokText cadTypeLayer;     // layer text of the CAD type
    VokText statusLayer;      // layer text of the item's status
    bool cadTypeFixed = false;   // the CAD type's fixed-layer switch
};

class CadLayerInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 9080201;

    // Component codes (there is no code 1).
    static constexpr int32_t ComponentServiceLayer1 = 0;
    static constexpr int32_t ComponentSection = 2;
    static constexpr int32_t ComponentCadType = 3;
    static constexpr int32_t ComponentServiceLayer2 = 4;
    static constexpr int32_t ComponentStatus = 5;
    static const int32_t Components[5];

    CadLayerInfo() = default;
    CadLayerInfo(const CadLayerInfo&) = delete;
    CadLayerInfo& operator=(const CadLayerInfo&) = delete;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void CopyFrom(const CadLayerInfo& other);
    // Separators equal (case counts) and the same codes in the same order.
    bool Equals(VokDatabase* database, const CadLayerInfo& other, uint32_t flags) const;
    // The layer name from the scheme: a fixed-layer CAD type gives its own
    // layer text; otherwise the non-empty components joined by the
    // separator (not before the list's first component). Characters a
    // layer name may not hold become '#'.
    VokText ComposeLayerName(const CadLayerSources& sources) const;
    // The CAD type's layer text and fixed-layer switch from the CAD type
    // list; an id without an entry gives an empty text, switch off.
    static void TakeCadType(const CustomTypeList& cadTypes, int32_t cadTypeId,
                            CadLayerSources& sources);
    // The layer text of a status id of the status list; empty without one.
    static void TakeStatus(const CustomTypeList& statuses, int32_t statusId,
                           CadLayerSources& sources);
    // The name text of a code; empty for any other code.
    static VokText GetComponentName(int32_t code);
    static bool IsComponent(int32_t code);
    // Replaces each character a CAD layer name may not hold by '#'.
    static void ReplaceInvalidLayerChars(VokText& name);

    DynArray<int32_t> components;
    VokText separator;
};

#endif
