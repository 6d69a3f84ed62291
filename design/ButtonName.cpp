#include "design/ButtonName.h"

#include "database/services/SystemDef.h"

int32_t ButtonName::CollectButtons(const SystemDef* systemDef)
{
    buttons.Clear();
    if (systemDef && !name.IsEmpty())
        systemDef->CollectButtonsWithCode(name.CStr(), buttons);
    return buttons.Count();
}
