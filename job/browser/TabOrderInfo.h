// TabOrderInfo: the user's order of a take-off dialog's entry fields (or
// pages) and the one that takes the focus first, kept in line with the
// fields the dialog declares in its default table. TabOrderElement is one
// field of it, bound to the dialog's live control while the dialog runs.
#ifndef VOK_JOB_BROWSER_TABORDERINFO_H
#define VOK_JOB_BROWSER_TABORDERINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class Window;

class TabOrderElement : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1060498;

    explicit TabOrderElement(int32_t id = -1, const char16_t* name = nullptr, int32_t start = 0)
        : id(id), name(name ? name : u""), start(start)
    {
    }
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t id;
    Window* control = nullptr;   // not stored
    VokText name;
    int32_t start;
};

class TabOrderInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2060498;

    TabOrderInfo() = default;
    TabOrderInfo(const TabOrderInfo&) = delete;
    TabOrderInfo& operator=(const TabOrderInfo&) = delete;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClasses();

    // Rows of (field id, name text id, start flag), ended by a negative id;
    // static, not owned.
    void SetDefaultTable(const int32_t* table) { defaultTable = table; }
    const int32_t* DefaultTable() const { return defaultTable; }
    // Appends the declared fields that are missing; false without a table.
    bool AddMissingDefaults();
    // Appends the missing fields and drops those no longer declared.
    bool Synchronise();
    // The declared fields in table order, keeping their controls.
    bool ResetToDefault();
    bool ResetToDefaults() { return ResetToDefault(); }

    bool SetControl(int32_t id, Window* control, const char16_t* name);
    bool SetWindow(int32_t id, Window* control, const char16_t* name)
    {
        return SetControl(id, control, name);
    }
    int32_t StartId() const;
    int32_t GetFirstMarked() const { return StartId(); }
    Window* StartControl() const;
    int32_t IndexOf(int32_t id) const;
    int32_t IndexOfControl(const Window* control) const;
    int32_t IndexOfFocus() const;
    int32_t FirstWithControl() const;
    int32_t LastWithControl() const;
    // The nearest element with a control after (direction >= 0) or before
    // the control's; the count or -1 when there is none, for wrapping.
    int32_t Neighbour(const Window* control, int32_t direction) const;
    int32_t Count() const { return elements.Count(); }
    TabOrderElement* At(int32_t i) const
    {
        return i >= 0 && i < elements.Count() ? elements.Items()[i] : nullptr;
    }
    void Assign(const TabOrderInfo& other);
    // Holds back every element without a control, keeping its place; those
    // held back lose their start flag. Restore puts each back at the index
    // it had (or at the end of a shorter list), so the fields a dialog does
    // not show keep their places while the others are reordered.
    void SetAside();
    void Restore();
    // Elements held back by SetAside.
    int32_t SetAsideCount() const;
    // The ids in order, for checks and logs.
    VokText Describe() const;

    DynPtrArray<TabOrderElement> elements{true};
    // One slot per element at the time of SetAside: null where the element
    // stayed. Not stored.
    DynPtrArray<TabOrderElement> setAside{true};

private:
    const int32_t* defaultTable = nullptr;
};

#endif
