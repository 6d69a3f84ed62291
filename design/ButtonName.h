// ButtonName: one candidate of a node's fill: a button name with the service
// template's buttons that carry it (not owned), in the template's order.
#ifndef VOK_DESIGN_BUTTONNAME_H
#define VOK_DESIGN_BUTTONNAME_H

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/services/ScriptCmds.h"

class CacheItem;
class SystemDef;

class ButtonName
{
public:
    ButtonName() = default;
    explicit ButtonName(const char16_t* buttonName) : name(buttonName) {}
    ButtonName(const ButtonName&) = delete;
    ButtonName& operator=(const ButtonName&) = delete;

    // The template's buttons whose code is the name (case ignored); their count.
    int32_t CollectButtons(const SystemDef* systemDef);
    bool IsEmpty() const { return buttons.Count() == 0; }
    // The entries of the buttons (not owned) in button order whose shape is
    // the shape (0: any) and whose kind is the kind (-1: any); their count.
    int32_t CollectEntries(DynPtrArray<CacheItem>& entries, int32_t shape, int32_t kind) const;

    VokText name;
    DynPtrArray<ScriptCmds> buttons{false};
};

#endif
