// The item files the starter configuration's buttons place: written for the
// fittings whose classes the build holds, checked where they must exist.
#include "config/StarterConfig.h"

#include <new>

#include "core/VokPath.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "estimating/TimesTable.h"
#include "estimating/TimesTableDatabase.h"
#include "geometry/flat/Part.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/model/PatternClassTable.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/rectbranches/RectStraight.h"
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
    VokDatabase* database;
    const DynPtrArray<StarterItemFile>* items;
    VokText* notes;
    VokText* errors;
};

const StarterItemFile* ItemSettings(const DynPtrArray<StarterItemFile>& items,
                                    const VokText& path)
{
    for (int32_t i = 0; i < items.Count(); ++i) {
        const StarterItemFile* settings = items.Items()[i];
        if (settings && settings->path.ComparePath(path.CStr()) == 0)
            return settings;
    }
    return nullptr;
}

// The item takes the specification of the button's template (which gives it
// its material when placed) and the settings of its row.
bool SetUpButtonItem(ItemStruct& item, VokDatabase& database, const ScriptCmds& button,
                     const StarterItemFile* settings, VokText& errors)
{
    SystemDef* owner = database.services ? database.services->GetTemplate(button.templateId)
                                         : nullptr;
    const SpecInfo* spec = owner ? database.specs.GetSpec(owner->specNumber, true) : nullptr;
    if (spec)
        item.specification = owner->specNumber;
    if (!settings)
        return true;
    item.databaseId = settings->code;
    item.storedOption1 = settings->surfaceDims ? 0 : 1;
    if (!settings->fabTable.IsEmpty())
        item.fabTable = database.fabricationTimes->FindByName(settings->fabTable, nullptr);
    if (!settings->installTable.IsEmpty())
        item.installTable = database.installationTimes->FindByName(settings->installTable, nullptr);
    if ((!settings->fabTable.IsEmpty() && item.fabTable <= 0) ||
        (!settings->installTable.IsEmpty() && item.installTable <= 0)) {
        errors.AppendFormat(u"button \"%s\": a times table of its item is missing\n",
                            button.title.CStr());
        return false;
    }
    return true;
}

// The code is a row of the product times table; a table by size needs none.
bool TimesFound(TimesTableDatabase* times, int32_t number, const VokText& code)
{
    if (number == 0)
        return true;
    TimesTable* table = times ? times->Get(number, true) : nullptr;
    if (!table)
        return false;
    return table->kind != TimesTable::KindProduct || table->FindRow(code) >= 0;
}

void WriteButtonItem(void* context, ScriptCmds& button, CacheItem& entry)
{
    ItemWriting& writing = *static_cast<ItemWriting*>(context);
    // A file written by an earlier run still gives the button its summary;
    // the table's pattern number stays, so that the check finds a file that
    // holds another fitting.
    if (FileExists(entry.path.CStr())) {
        const int32_t number = entry.patternNumber;
        entry.RefreshFromFile(false, nullptr, 1);
        entry.patternNumber = number;
        return;
    }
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
    const StarterItemFile* settings = ItemSettings(*writing.items, entry.path);
    if (settings && settings->outletFace >= 0) {
        RectStraight* straight = dynamic_cast<RectStraight*>(item.pattern);
        if (!straight) {
            writing.errors->AppendFormat(u"button \"%s\": pattern %i takes no outlet\n",
                                         button.title.CStr(), int(entry.patternNumber));
            return;
        }
        // The run's own ends first: the outlet's end follows them.
        item.RebuildEnds();
        straight->AddOutlet(settings->outletFace);
        // A rectangular outlet: its depth a size of its own, not the width's round.
        const int32_t outletDim = RectStraight::FirstOutletDim + 7 * (straight->OutletCount() - 1);
        if (straight->SetInputDimValue(outletDim + 1, straight->GetDimValue(outletDim)) != 1) {
            writing.errors->AppendFormat(u"button \"%s\": its outlet takes no depth\n",
                                         button.title.CStr());
            return;
        }
    }
    item.categoryFlags = item.pattern->GetCategory();
    // One fitting, as a take-off saves it: the design fill places the file's
    // item as it is.
    item.quantity = 1;
    if (!SetUpButtonItem(item, *writing.database, button, settings, *writing.errors))
        return;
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
    const char16_t* title = button.title.CStr();
    ItemStruct item;
    // As the program places it: the references mapped into the database.
    if (!item.LoadFile(entry.path.CStr(), ~0u, 0, false, nullptr)) {
        errors.AppendFormat(u"button \"%s\": item file %s does not read\n", title,
                            entry.path.CStr());
        return;
    }
    if (!item.pattern || item.pattern->number != entry.patternNumber) {
        errors.AppendFormat(u"button \"%s\": item file %s holds another fitting than pattern %i\n",
                            title, entry.path.CStr(), int(entry.patternNumber));
        return;
    }
    VokDatabase& database = *VokDatabase::Get();
    if (!TimesFound(database.fabricationTimes, item.fabTable, item.databaseId) ||
        !TimesFound(database.installationTimes, item.installTable, item.databaseId))
        errors.AppendFormat(u"button \"%s\": its item's times tables do not time code \"%s\"\n",
                            title, item.databaseId.CStr());
    // What a user gets on pressing the button: parts to cut, or a model.
    const bool developed = item.UpdateItem(false, 0) && item.storedParts.Count() > 0;
    bool modelled = false;
    if (!developed && item.pattern) {
        MakeModelArgs args;
        args.privateModel = 1;
        args.useCache = 0;
        item.pattern->MakeModel3D(args);
        modelled = item.pattern->model3D != nullptr;
    }
    if (!developed && !modelled)
        errors.AppendFormat(u"button \"%s\": its fitting neither develops nor builds a model\n",
                            title);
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

bool WriteItemFiles(VokDatabase& database, const DynPtrArray<StarterItemFile>& items,
                    VokText& notes, VokText& errors)
{
    const int32_t before = errors.Length();
    ItemWriting writing = {&database, &items, &notes, &errors};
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
