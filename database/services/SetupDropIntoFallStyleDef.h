// SetupDropIntoFallStyleDef: the dialog that edits one drop-into-fall style
// (name, tee button code, entry angle and its tolerance) on a working copy,
// written back to the style only when OK succeeds.
#ifndef VOK_DATABASE_SERVICES_SETUPDROPINTOFALLSTYLEDEF_H
#define VOK_DATABASE_SERVICES_SETUPDROPINTOFALLSTYLEDEF_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/services/DesignLineStyles.h"
#include "gui/dialogs/FormDialog.h"

class SetupDropIntoFallStyleDef : public FormDialog
{
public:
    enum : int32_t { IdName = 3958, IdTeeCode = 3961, IdAngle = 3959, IdTolerance = 3960 };

    // The style and names stay the caller's; names may be null.
    SetupDropIntoFallStyleDef(Window* parent, DropIntoFallStyleDef* style,
                              const DynPtrArray<VokText>* buttonNames, bool readOnly);
    ~SetupDropIntoFallStyleDef() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    DropIntoFallStyleDef& WorkingCopy() { return m_working; }

private:
    DropIntoFallStyleDef* m_style;
    DropIntoFallStyleDef m_working;
    DynArray<VokText> m_names;
    bool m_readOnly;
};

// The setup's decimals for the real edits: its count, at most 5.
int32_t LineStyleDecimals();

#endif
