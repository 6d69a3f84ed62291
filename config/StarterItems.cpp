// The item files the starter configuration's buttons place: written for the
// fittings whose classes the build holds, checked where they must exist.
#include "config/StarterConfig.h"

#include <new>

#include "core/VokPath.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "geometry/flat/Part.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternClassTable.h"
#include "patterns/model/PatternFactory.h"
#include "persist/VokFile.h"

namespace {

typedef void (*StarterItemVisitor)(void* context, ScriptCmds& button, CacheItem& item);

void ForEachButtonItem(VokDatabase& database, StarterItemVisitor visit, void* context)
{
    if (!database.services)
        return;
    DynPtrArray<SystemDef>& templates = database.services->scripts.templates;
    for (int32_t i = 0; i < templates.Count(); ++i) {
        SystemDef* made = templates.At(i);
        for (int32_t t = 0; made && t < made->tabs.Count(); ++t) {
            ButtonTab* tab = made->tabs.At(t);
            for (int32_t b = 0; tab && b < tab->buttons.Count(); ++b) {
                ScriptCmds* button = tab->buttons.At(b);
                for (int32_t k = 0; button && k < button->items.Count(); ++k) {
                    if (CacheItem* item = button->items.At(k))
                        visit(context, *button, *item);
                }
            }
        }
    }
}

// The class row of the pattern number when the build holds its class; -1.
int32_t BuiltPatternRow(int32_t patternNumber)
{
    PatternClassTable& table = PatternClassTable::Instance();
    const int32_t row = table.FindByNumber(patternNumber);
    return row >= 0 && table.BindingOf(row).make ? row : -1;
}

struct ItemWriting {
    VokText* notes;
    VokText* errors;
};

void WriteButtonItem(void* context, ScriptCmds& button, CacheItem& entry)
{
    ItemWriting& writing = *static_cast<ItemWriting*>(context);
    if (FileExists(entry.path.CStr()))
        return;
    PatternClassTable& table = PatternClassTable::Instance();
    if (BuiltPatternRow(entry.patternNumber) < 0) {
        const int32_t row = table.FindByNumber(entry.patternNumber);
        writing.notes->AppendFormat(u"button \"%s\": the %s fittings "
                                    u"(pattern %i) are not built yet\n",
                                    button.title.CStr(),
                                    row >= 0 ? VokText(table.Row(row).name).CStr() : u"unknown",
                                    int(entry.patternNumber));
        return;
    }
    ItemStruct item;
    item.pattern = CreatePattern(entry.patternNumber, 0, 1);
    if (!item.pattern) {
        writing.errors->AppendFormat(u"button \"%s\": pattern %i made no fitting\n",
                                     button.title.CStr(), int(entry.patternNumber));
        return;
    }
    item.pattern->SetItem(&item);
    item.categoryFlags = item.pattern->GetCategory();
    // The levels of the path that are missing; the file name is not one.
    VokFile levels(entry.path.CStr());
    levels.CreateFolder(false);
    if (!item.SaveFile(entry.path.CStr(), ~0u)) {
        writing.errors->AppendFormat(u"button \"%s\": %s could not be written\n",
                                     button.title.CStr(), entry.path.CStr());
        return;
    }
    // The button's cache takes the sizes and shape of the file it places.
    entry.RefreshFromFile(false, nullptr, 1);
}

void CheckButtonItem(void* context, ScriptCmds& button, CacheItem& entry)
{
    VokText& errors = *static_cast<VokText*>(context);
    if (BuiltPatternRow(entry.patternNumber) < 0)
        return;
    ItemStruct item;
    if (!item.ReadFile(entry.path.CStr(), ~0u, 0))
        errors.AppendFormat(u"button \"%s\": item file %s does not read\n", button.title.CStr(),
                            entry.path.CStr());
    else if (!item.pattern || item.pattern->number != entry.patternNumber)
        errors.AppendFormat(u"button \"%s\": item file %s holds another fitting than pattern %i\n",
                            button.title.CStr(), entry.path.CStr(), int(entry.patternNumber));
}

} // namespace

namespace StarterConfig {

void RegisterItemWriting()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    VokDatabase::RegisterStoredClasses();
    Part::RegisterStoredClass();
    Matrix3D::RegisterStoredClass();
    RegisterItemClasses();
    RegisterPatternModelClasses();
    RegisterPatternClasses();
}

bool WriteItemFiles(VokDatabase& database, VokText& notes, VokText& errors)
{
    const int32_t before = errors.Length();
    ItemWriting writing = {&notes, &errors};
    ForEachButtonItem(database, &WriteButtonItem, &writing);
    return errors.Length() == before;
}

bool CheckItemFiles(VokDatabase& database, VokText& errors)
{
    const int32_t before = errors.Length();
    ForEachButtonItem(database, &CheckButtonItem, &errors);
    return errors.Length() == before;
}

} // namespace StarterConfig
