/*
 * Re-reads the changed item files behind a template's buttons and works out which sets of buttons
 * a button code can stand for. ResolveButtonCode calls itself through the service's lookups and
 * builds ButtonMapping objects, each one way of placing the code as a text and a list of buttons.
 * MappingReportText runs it for each collected code with a fresh budget, and WriteMappingReport
 * puts that text into a file. Result lists own their mappings, but a mapping only points at
 * buttons that belong to the template's tabs, so it must not outlive them.
 */
#include "database/services/TemplateRefresh.h"

#include "app/Application.h"
#include "core/DynArray.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemDef.h"
#include "design/ButtonLookupTable.h"
#include "design/FittingKind.h"
#include "design/OffsetBreakPointTable.h"
#include "gui/dialogs/ProgressBar.h"
#include "persist/VokFile.h"

namespace {

constexpr int32_t kRefreshReducerKind = 3;
// Most combinations one lookup entry may build; the cross product of a few
// codes grows past memory long before the depth limit stops it.
constexpr int32_t kMaxCodeCombinations =
    ButtonMapping::MaxNestedResults * ButtonMapping::MaxNestedResults;

// Instance gives a pointer to the application pointer, and either may be null; Refresh then works
// without busy state and log capture.
Application* RefreshApp()
{
    return Application::Instance() ? *Application::Instance() : nullptr;
}

// Resolving and reporting share this test, so a button left out of one is left out of the other.
// Either flag, on the tab or on the button, is enough to exclude it.
bool ButtonTakesPart(const ButtonTab* tab, const ScriptCmds* button)
{
    return tab && tab->excludeFromFill == 0 && button && button->excludeFromFill == 0;
}

// Compares case exactly, whereas ResolveButtonCode ignores case: "Bend" and "bend" get a section
// each, listing the same buttons.
void AddReportCode(DynPtrArray<VokText>& codes, const VokText& code)
{
    for (int32_t i = 0; i < codes.Count(); ++i) {
        if (codes.Items()[i]->EqualsExact(code))
            return;
    }
    codes.InsertAt(new VokText(code), -1);
}

// Moves every result of from to the end of to.
void MoveMappings(DynPtrArray<ButtonMapping>& from, DynPtrArray<ButtonMapping>& to)
{
    for (int32_t i = 0; i < from.Count(); ++i)
        to.InsertAt(from.Items()[i], -1);
    // Both lists hold the same pointers at this point. Ownership is switched off so that clearing
    // from does not delete mappings that now belong to to, then switched on again for further use.
    from.SetOwns(false);
    from.Clear();
    from.SetOwns(true);
}

} // namespace

// ---- ButtonMapping --------------------------------------------------------------

ButtonMapping::ButtonMapping(const char16_t* text, ScriptCmds* firstButton) : text(text ? text : u"")
{
    if (firstButton)
        buttons.InsertAt(firstButton, -1);
}

ButtonMapping::ButtonMapping(const ButtonMapping& other) : text(other.text)
{
    AppendButtons(other);
}

void ButtonMapping::AppendButtons(const ButtonMapping& other)
{
    for (int32_t i = 0; i < other.buttons.Count(); ++i)
        buttons.InsertAt(other.buttons.Items()[i], -1);
}

// Takes the items whose band accepts the working size, with two exceptions. From an item with the
// second shape flag on, the rest of that button is taken untested; the next button starts afresh.
// An item of kind 3 that fails the size test is still taken if the first item taken, from
// whichever button, was of another kind. So a fitting item of kind 1 followed by a non-fitting one
// of kind 3 yields both.
void ButtonMapping::CollectItems(DynPtrArray<CacheItem>& list, const SystemDef& owner) const
{
    const CacheItem* firstTaken = nullptr;
    for (int32_t b = 0; b < buttons.Count(); ++b) {
        const ScriptCmds* button = buttons.Items()[b];
        if (!button)
            continue;
        bool takeRest = false;
        for (int32_t i = 0; i < button->items.Count(); ++i) {
            CacheItem* item = button->items.Items()[i];
            if (!item)
                continue;
            if (item->GetSecondShapeFlag())
                takeRest = true;
            bool take = takeRest ||
                        owner.GroupAcceptsSize(item->productGroupId, item->sizeAbove, item->sizeUpTo);
            if (!take && item->GetKind() == kRefreshReducerKind && firstTaken &&
                firstTaken->GetKind() != kRefreshReducerKind)
                take = true;
            if (!take)
                continue;
            list.InsertAt(item, -1);
            if (!firstTaken)
                firstTaken = item;
        }
    }
}

bool ButtonMapping::HasDefaultScriptItems() const
{
    for (int32_t b = 0; b < buttons.Count(); ++b) {
        const ScriptCmds* button = buttons.Items()[b];
        if (!button || button->scriptIsDefault == 0)
            continue;
        for (int32_t i = 0; i < button->items.Count(); ++i) {
            if (button->items.Items()[i])
                return true;
        }
    }
    return false;
}

// ---- refresh --------------------------------------------------------------------

int32_t SystemDef::Refresh(bool clearFirst, ProgressBar* progress, VokText* report,
                           void* mappingContext, int32_t addMode)
{
    Application* app = RefreshApp();
    // The capture target is redirected for each button below, so the caller's is remembered here
    // and put back at the end.
    VokText* callerLog = app ? app->ConsoleCapture() : nullptr;
    if (app)
        app->BeginBusy(nullptr);
    if (progress)
        progress->BeginStage(tabs.Count());

    int32_t visited = 0;
    for (int32_t t = 0; t < tabs.Count(); ++t) {
        ButtonTab* tab = tabs.Items()[t];
        const int32_t count = tab ? tab->buttons.Count() : 0;
        if (progress)
            progress->BeginStage(count);
        for (int32_t b = 0; b < count; ++b) {
            ScriptCmds* button = tab->buttons.Items()[b];
            if (button) {
                VokText buttonLog;
                if (report && app)
                    app->SetConsoleCapture(&buttonLog);
                if (clearFirst) {
                    for (int32_t i = 0; i < button->items.Count(); ++i) {
                        if (CacheItem* item = button->items.Items()[i])
                            item->ClearProducts();
                    }
                }
                DynArray<int32_t> failed;
                button->RefreshChangedItems(&failed, true, mappingContext, addMode);
                ++visited;
                // A button without log text or failures leaves no trace in the report. The failed
                // numbers are indexes into the button's items, and one out of range is passed
                // over.
                if (report && (!buttonLog.IsEmpty() || failed.Count() > 0)) {
                    report->AppendFormat(u"\n%s %s %s", name.CStr(), tab->name.CStr(),
                                         button->title.CStr());
                    for (int32_t f = 0; f < failed.Count(); ++f) {
                        const int32_t index = failed.At(f);
                        const CacheItem* item = index >= 0 && index < button->items.Count()
                                                    ? button->items.Items()[index]
                                                    : nullptr;
                        if (item)
                            report->AppendFormat(u"\nFailed to refresh : %s", item->path.CStr());
                    }
                    report->Append(buttonLog);
                }
                // buttonLog goes out of scope with this block, so the capture must point elsewhere
                // before then.
                if (report && app)
                    app->SetConsoleCapture(report);
            }
            // Null buttons step too, since the stage was opened with the full button count.
            if (progress)
                progress->Step();
        }
        if (progress) {
            progress->EndStage();
            progress->Step();
        }
    }

    if (progress)
        progress->EndStage();
    if (app) {
        // The per-button texts are gone; the caller's own log comes back.
        app->SetConsoleCapture(callerLog);
        app->EndBusy(nullptr);
    }
    return visited;
}

// ---- button codes ---------------------------------------------------------------

void SystemDef::ResolveButtonCode(const char16_t* code, DynPtrArray<ButtonMapping>& results,
                                  const ServiceType* service, int32_t& budget) const
{
    // For a non-empty code the unit taken here is given back once its buttons and lookups are
    // done, so budget limits nesting, not the number of calls. With a budget of 2, the code runs
    // at 1, a code it maps to at 0, and the level below reaches -1 and aborts. A code that maps to
    // itself ends the same way.
    --budget;
    const VokText wanted(code ? code : u"");
    if (budget < 0 || wanted.IsEmpty())
        return;

    for (int32_t t = 0; t < tabs.Count(); ++t) {
        const ButtonTab* tab = tabs.Items()[t];
        for (int32_t b = 0; tab && b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.Items()[b];
            if (ButtonTakesPart(tab, button) && button->code.EqualsNoCase(wanted.CStr()))
                results.InsertAt(new ButtonMapping(wanted.CStr(), button), -1);
        }
    }
    if (!service) {
        ++budget;
        return;
    }

    const ButtonLookupEntry* entry = nullptr;
    while ((entry = service->buttonLookups.FindNext(wanted.CStr(), entry, true)) != nullptr) {
        // For A mapped to B and C the label becomes "A -> B :C :".
        VokText label;
        label.Format(u"%s -> ", wanted.CStr());
        for (int32_t m = 0; m < entry->mappings.Count(); ++m) {
            const VokText* next = entry->mappings.Items()[m];
            label.AppendFormat(u"%s :", next ? next->CStr() : u"");
        }

        DynPtrArray<ButtonMapping> combinations(true);
        bool aborted = false;
        for (int32_t m = 0; m < entry->mappings.Count() && !aborted; ++m) {
            const VokText* next = entry->mappings.Items()[m];
            DynPtrArray<ButtonMapping> nested(true);
            ResolveButtonCode(next ? next->CStr() : u"", nested, service, budget);
            // Stops on too many results for one mapped code as well as on depth, before they are
            // multiplied into the combinations.
            if (nested.Count() > ButtonMapping::MaxNestedResults || budget < 0) {
                aborted = true;
            } else if (m == 0) {
                MoveMappings(nested, combinations);
            } else if (nested.Count() > 0) {
                // The product is taken in 64 bits so that it cannot overflow before the
                // comparison. The continue leads to the loop condition, which ends the loop on
                // aborted.
                if (int64_t(combinations.Count()) * nested.Count() > kMaxCodeCombinations) {
                    aborted = true;
                    continue;
                }
                // Pairs each combination so far with each new result: 2 combinations and 3 results
                // give 6. Only buttons are appended, so the text remains that of the first mapped
                // code. A later code without results leaves the combinations as they are.
                DynPtrArray<ButtonMapping> grown(true);
                for (int32_t r = 0; r < nested.Count(); ++r) {
                    for (int32_t x = 0; x < combinations.Count(); ++x) {
                        ButtonMapping* extended = new ButtonMapping(*combinations.Items()[x]);
                        extended->AppendButtons(*nested.Items()[r]);
                        grown.InsertAt(extended, -1);
                    }
                }
                combinations.DeleteAll();
                MoveMappings(grown, combinations);
            }
        }

        for (int32_t c = 0; c < combinations.Count(); ++c) {
            ButtonMapping* combination = combinations.Items()[c];
            // Copied first, because Format writes into the very string it would be reading.
            VokText own(combination->text);
            combination->text.Format(u"%s : %s", label.CStr(), own.CStr());
        }
        MoveMappings(combinations, results);
        if (aborted) {
            // Also set when a count limit, not the depth, stopped the work, so that each enclosing
            // call sees a negative budget and gives up too.
            budget = -1;
            return;
        }
    }
    ++budget;
}

// ---- mapping report -------------------------------------------------------------

VokText SystemDef::MappingReportText(const ServiceType* service) const
{
    DynPtrArray<VokText> codes(true);
    for (int32_t t = 0; t < tabs.Count(); ++t) {
        const ButtonTab* tab = tabs.Items()[t];
        for (int32_t b = 0; tab && b < tab->buttons.Count(); ++b) {
            const ScriptCmds* button = tab->buttons.Items()[b];
            if (ButtonTakesPart(tab, button) && !button->code.IsEmpty())
                AddReportCode(codes, button->code);
        }
    }
    if (service) {
        for (int32_t i = 0; i < service->offsetRules.Count(); ++i) {
            if (const OffsetBreakPoint* point = service->offsetRules.EntryAt(i))
                AddReportCode(codes, point->name);
        }
    }
    // Kind names are listed even if no button carries them, which shows the kinds that lead
    // nowhere. Kind 0 is skipped.
    for (int32_t kind = 1; kind < FittingKindCount; ++kind) {
        const VokText kindName = FittingKindName(kind);
        if (!kindName.IsEmpty())
            AddReportCode(codes, kindName);
    }

    VokText out;
    for (int32_t i = 0; i < codes.Count(); ++i) {
        const VokText& code = *codes.Items()[i];
        // A new budget for each code keeps one aborted code from affecting the next. Its partial
        // results are not printed and are freed with the list.
        int32_t budget = ButtonMapping::DefaultBudget;
        DynPtrArray<ButtonMapping> results(true);
        ResolveButtonCode(code.CStr(), results, service, budget);
        out.AppendFormat(u"\n\n%s", code.CStr());
        if (budget < 0) {
            out.AppendStr(u"\nAborted processing - potentially too many mappings  or recursive "
                          u"reference");
            continue;
        }
        for (int32_t r = 0; r < results.Count(); ++r) {
            const ButtonMapping* result = results.Items()[r];
            out.AppendStr(u"\n");
            if (!result->text.IsEmpty())
                out.AppendFormat(u"\n%s", result->text.CStr());
            for (int32_t b = 0; b < result->buttons.Count(); ++b) {
                const ScriptCmds* button = result->buttons.Items()[b];
                if (!button)
                    continue;
                // The tab is named only if the template has two or more tabs and the index is in
                // range; otherwise the line shows the code with the title in brackets.
                const int32_t index = button->tabIndex;
                const ButtonTab* tab =
                    tabs.Count() >= 2 && index >= 0 && index < tabs.Count() ? tabs.Items()[index]
                                                                             : nullptr;
                if (tab)
                    out.AppendFormat(u"\n%s : %s - %s", button->code.CStr(), tab->name.CStr(),
                                     button->title.CStr());
                else
                    out.AppendFormat(u"\n%s [%s]", button->code.CStr(), button->title.CStr());
                for (int32_t k = 0; k < button->items.Count(); ++k) {
                    if (const CacheItem* item = button->items.Items()[k])
                        out.AppendFormat(u" : %s", item->GetShownPath(true).CStr());
                }
            }
        }
    }
    return out;
}

bool SystemDef::WriteMappingReport(const char16_t* path, const ServiceType* service) const
{
    if (!path || !*path)
        return false;
    const VokText text = MappingReportText(service);
    // An existing report is replaced only once the new one is complete.
    VokFile file(path);
    if (!file.Open(VokFile::ModeWrite | VokFile::TextWriteMode()))
        return false;
    // A result of 0 counts as a failed write only when there was text to write. Success is
    // reported from Close, so a failure while finishing the file reaches the caller as well.
    if (!text.IsEmpty() && file.WriteText(text) == 0) {
        file.Abandon();
        return false;
    }
    return file.Close();
}
