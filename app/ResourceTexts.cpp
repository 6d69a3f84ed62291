// The process-wide resource-module texts, one per program area.

#include "app/ResourceTexts.h"

namespace {

// Made on first use, so that no start-up order matters.
VokText* ResourceTextsTable()
{
    static VokText texts[5];
    return texts;
}

const int32_t ResourceTextsGuiSlot = 4;

bool ResourceTextsValidArea(ResourceArea area)
{
    return area >= ResourceAreaDatabase && area <= ResourceAreaScript;
}

} // namespace

const VokText& GetGuiResourceModule()
{
    return ResourceTextsTable()[ResourceTextsGuiSlot];
}

void SetGuiResourceModule(const char16_t* name)
{
    ResourceTextsTable()[ResourceTextsGuiSlot] = name ? name : u"";
}

const VokText& GetResourceModuleName(ResourceArea area)
{
    static const VokText empty;
    if (!ResourceTextsValidArea(area))
        return empty;
    return ResourceTextsTable()[area];
}

void SetResourceModuleName(ResourceArea area, const char16_t* name)
{
    if (ResourceTextsValidArea(area))
        ResourceTextsTable()[area] = name ? name : u"";
}
