// DesignInterface: what a design view offers the service button windows: the
// actions on a pressed button and its items. DesignModeGui: the design-mode
// pane that takes design commands with a button. The bases answer no and do
// nothing; the design views override what they support.
#ifndef VOK_DESIGN_DESIGNINTERFACE_H
#define VOK_DESIGN_DESIGNINTERFACE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class ScriptCmds;

class DesignModeGui
{
public:
    virtual ~DesignModeGui() = default;
    // Sends the design command with the button; false when the design mode is off.
    virtual bool SendCommand(int32_t commandId, ScriptCmds* button) { return false; }
    // Runs the content download with the context; on success the item
    // files it delivered are appended to files.
    virtual bool ImportContent(void* context, DynPtrArray<VokText>& files) { return false; }
};

class DesignInterface
{
public:
    // Option 1: the exclude-from-fill flags of buttons and tabs.
    enum : int32_t { OptionFillExclusion = 1 };

    virtual ~DesignInterface() = default;
    virtual int32_t CanAct() { return 0; }
    virtual bool SupportsOption(int32_t option) { return false; }
    virtual bool SupportsAction(int32_t kind) { return false; }
    // itemIndex -1: no item chosen.
    virtual void DoButtonAction(int32_t kind, ScriptCmds* button, int32_t itemIndex) {}
    // The n-th product entry counted over the button's items with entries.
    virtual void DoProductEntryAction(ScriptCmds* button, int32_t entry) {}
    virtual DesignModeGui* GetDesignModeGui() { return nullptr; }
    // Empties the item cache of the design view.
    virtual void FlushItemCache() {}
};

#endif
