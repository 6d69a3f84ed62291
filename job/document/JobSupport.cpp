/*
 * Answers small questions for the job document without keeping anything between calls. The window
 * functions form a chain: the frame comes from the application singleton and its handle from the
 * frame, and a missing link yields null further on. Custom-data definitions are looked up in the
 * current database each time, so a caller sees the one in use at that moment.
 */
#include "job/document/JobSupport.h"

#include "app/Application.h"
#include "database/VokDatabase.h"
#include "geometry/flat/StoredPart.h"
#include "gui/window/Window.h"
#include "item/CustomDataDef.h"
#include "item/ItemStruct.h"
#include "persist/ScriptValue.h"

void* JobWindowHandle(Window* window)
{
    return window ? static_cast<void*>(window->Handle()) : nullptr;
}

Window* JobMainWindow()
{
    Application** app = Application::Instance();
    return app && *app ? (*app)->MainFrame() : nullptr;
}

void* JobMainWindowHandle()
{
    return JobWindowHandle(JobMainWindow());
}

const CustomDataDef* JobItemCustomDataDefinitions()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? dynamic_cast<const CustomDataDef*>(db->setup.keptRecords[SetupInfo::KeptItemCustomData])
              : nullptr;
}

const CustomDataDef* JobCustomDataDefinitions()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? dynamic_cast<const CustomDataDef*>(db->setup.keptRecords[SetupInfo::KeptJobCustomData])
              : nullptr;
}

bool JobItemIsComplete(const ItemStruct& item, int32_t kind)
{
    const bool needsMaterial = item.NeedsMaterial();
    for (int32_t i = 0; i < item.storedParts.Count(); ++i) {
        const StoredPart* part = item.storedParts.Items()[i];
        if (!part)
            continue;
        if (part->quantity < 0)
            return false;
        // Zero is a valid index and only a negative one means unset: material 0 with gauge -1
        // passes kind 0 but fails kind 1.
        if (kind >= 1 && needsMaterial && (part->material < 0 || part->gauge < 0))
            return false;
    }
    if (item.quantity < 0)
        return false;
    if (kind >= 1 && needsMaterial && (item.material < 0 || item.gauge < 0))
        return false;
    if (kind >= 2 && item.storedParts.Count() == 0)
        return false;
    return true;
}

VokText JobObjectName(const Storable* object)
{
    if (!object)
        return VokText();
    // The cast is needed because GetProperty is called on a non-const object. A value that is not
    // text counts as no name.
    ScriptValue value = const_cast<Storable*>(object)->GetProperty(u"NAME", nullptr);
    return value.IsText() ? value.Text() : VokText();
}
