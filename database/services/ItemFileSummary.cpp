/*
 * Passes item file loading on through one replaceable function pointer, so callers need not know
 * the code that reads the file.
 */
#include "database/services/ItemFileSummary.h"

namespace {

ItemFileSummary::Loader g_loader = nullptr;

}  // namespace

ItemFileSummary::Loader ItemFileSummary::SetLoader(Loader loader)
{
    Loader before = g_loader;
    g_loader = loader;
    return before;
}

ItemFileSummary* ItemFileSummary::Load(const VokText& path, int32_t addMode, void* mappingContext)
{
    return g_loader ? g_loader(path, addMode, mappingContext) : nullptr;
}
