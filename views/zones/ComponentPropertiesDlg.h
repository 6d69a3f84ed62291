// ComponentPropertiesDlg: edits one component mapping of a ceiling grid
// system (name, role, colour, service button, sizes, offset and rotation) on
// a working copy that reaches the mapping only on OK.
#ifndef VOK_VIEWS_ZONES_COMPONENTPROPERTIESDLG_H
#define VOK_VIEWS_ZONES_COMPONENTPROPERTIESDLG_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"
#include "views/zones/ComponentMapping.h"

class ComboBoxFull;
class DesignInterface;
class ServiceCombo;
class ServiceType;

class ComponentPropertiesDlg : public FormDialog
{
public:
    enum : int32_t {
        IdName = 8576, IdExcluded = 8584, IdRole = 8579, IdColour = 8577, IdService = 8575,
        IdButton = 8578, IdSize1 = 8580, IdSize2 = 8582, IdSize3 = 8583, IdOffsetX = 8586,
        IdOffsetY = 8587, IdOffsetZ = 8588, IdRotationX = 8592, IdRotationY = 8593,
        IdRotationZ = 8594
    };

    ComponentPropertiesDlg(Window* parent, ComponentMapping* target,
                           DesignInterface* designInterface);
    ~ComponentPropertiesDlg() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    // The codes of the service template's buttons that carry an item, in
    // tab and button order, each once; empty without a service.
    static DynArray<VokText> ButtonNames(DesignInterface* designInterface, ServiceType* service);
    // The service of the database in use with that id or name; null when none.
    static ServiceType* ServiceById(int32_t id);
    static ServiceType* ServiceByName(const VokText& name);

    const ComponentMapping& Working() const { return mapping; }

private:
    LRESULT OnServiceChanged(const WinMessage& message);

    DesignInterface* designInterface;   // not owned
    ComponentMapping* target;           // not owned
    ComponentMapping mapping;
    DynArray<VokText> buttonCodes;
    int32_t serviceId = -1;
    RGBColour colour;
    ServiceCombo* serviceCombo = nullptr;
    ComboBoxFull* buttonCombo = nullptr;
};

#endif
