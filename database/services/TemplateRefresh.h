// ButtonMapping: one way of placing a button code, found by
// SystemDef::ResolveButtonCode: the code or chain of codes that led there and
// the buttons (owned by their tabs) that together place it.
#ifndef VOK_DATABASE_SERVICES_TEMPLATEREFRESH_H
#define VOK_DATABASE_SERVICES_TEMPLATEREFRESH_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class CacheItem;
class ScriptCmds;
class SystemDef;

class ButtonMapping
{
public:
    // Most results one nested code may give before a resolution aborts.
    static constexpr int32_t MaxNestedResults = 300;
    // The budget callers start a resolution with.
    static constexpr int32_t DefaultBudget = 10;

    explicit ButtonMapping(const char16_t* text = nullptr, ScriptCmds* firstButton = nullptr);
    ButtonMapping(const ButtonMapping& other);
    ButtonMapping& operator=(const ButtonMapping&) = delete;

    // Appends the other's buttons after these.
    void AppendButtons(const ButtonMapping& other);
    // Appends the items of the buttons that fit the working size; reducers
    // ride along once a fitting of another kind was taken.
    void CollectItems(DynPtrArray<CacheItem>& list, const SystemDef& owner) const;
    // A button with the script-is-default flag holds an item.
    bool HasDefaultScriptItems() const;

    VokText text;
    DynPtrArray<ScriptCmds> buttons{false};
};

#endif
