// PropertyList: a property dialog whose pages are chosen from a tree of
// entries, with page groups offered on a tool bar above the tree and a
// narrow button that folds the tree away.
#ifndef VOK_GUI_DIALOGS_PROPERTYLIST_H
#define VOK_GUI_DIALOGS_PROPERTYLIST_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/PropertyDialog.h"

class Control;
class ImageList;
class StaticText;
class TabBar;
class ToolBar;
class TreeView;
class TreeViewItem;

// One tree entry: a page (and optionally an item inside it) or a folder.
class PropertyListEntry
{
public:
    PropertyListEntry(const char16_t* caption, int64_t pageValue, int64_t subValue);
    PropertyListEntry* AddChild(const char16_t* caption, int64_t pageValue, int64_t subValue);
    // Whether the entry or a descendant names one of the page values (and,
    // unless wanted is -1, the wanted value and sub value).
    bool HasPage(const DynArray<int64_t>& pageValues, int64_t wanted, int64_t wantedSub) const;
    // Adds the entry and its children to the tree under the parent.
    void InsertInto(TreeView* tree, TreeViewItem* parent, const DynArray<int64_t>& pageValues);

    VokText caption;
    int64_t pageValue;
    int64_t subValue;
    DynPtrArray<PropertyListEntry> children;
};

class PropertyListGroup
{
public:
    PropertyListGroup(const char16_t* name, int32_t imageIndex);
    PropertyListEntry* AddEntry(const char16_t* caption, int64_t pageValue, int64_t subValue);
    bool HasPage(const DynArray<int64_t>& pageValues, int64_t wanted = -1,
                 int64_t wantedSub = -1) const;

    VokText name;
    int32_t imageIndex;
    DynPtrArray<PropertyListEntry> entries;
};

class PropertyList : public PropertyDialog
{
public:
    // Commands of the group buttons (plus the group index) and the steps.
    static constexpr int32_t GroupCommand = 1900;
    static constexpr int32_t PreviousItemCommand = 1804;
    static constexpr int32_t NextItemCommand = 1805;

    PropertyList(Window* parent, const char16_t* caption, bool centreOnOwner,
                 const char16_t* placementName);
    ~PropertyList() override;

    bool Create() override;
    LRESULT OnCommand(const WinMessage& message) override;
    int32_t FocusNext() override;
    int32_t FocusPrev() override;
    VokText GetText() const override;
    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t CreatePage(PropertyPage* page) override;
    PropertyPage* GetCurrentPage() const override;
    // After a page was shown for an entry with a sub value.
    virtual void SelectInPage(PropertyPage* page, int64_t subValue) {}

    PropertyListGroup* AddGroup(const char16_t* name, int32_t imageIndex);
    void SetGroupImageList(ImageList* list, bool owned);
    void SetPreselection(int64_t pageValue, int64_t subValue);
    PropertyPage* FindPage(int64_t value) const;
    int32_t ShowPageFor(int64_t pageValue, int64_t subValue);
    int32_t ShowGroup(int32_t index);
    int32_t SelectItem(TreeViewItem* item, bool select);
    LRESULT OnTreeSelChange(const WinMessage& message);
    int32_t SelectPreviousItem();
    int32_t SelectNextItem();
    LRESULT OnToggleList(const WinMessage& message);
    LRESULT OnExtraButtonClick(const WinMessage& message);
    StaticText* ShowMessageLine();
    void HideMessageLine();

    int32_t GetGroupCount() const { return m_groups.Count(); }
    int32_t GetCurrentGroup() const { return m_currentGroup; }
    TreeView* GetTree() const { return m_tree; }
    ToolBar* GetGroupBar() const { return m_groupBar; }
    TreeViewItem* GetCurrentItem() const { return m_currentItem; }
    bool IsCollapsed() const { return m_collapsed != 0; }
    Control* GetToggleButton() const { return m_toggle; }
    Window* GetPageArea() const { return m_pageArea; }

private:
    int32_t MoveFocus(bool forward);
    void BuildTabOrder();
    void CollectPageValues(DynArray<int64_t>& values) const;
    TreeViewItem* FindItem(TreeViewItem* from, int64_t value, int64_t sub) const;
    PropertyListEntry* EntryOf(TreeViewItem* item) const;
    int32_t StepItem(bool forward);

    int32_t m_busy;
    Control* m_toggle;
    TreeView* m_tree;
    Window* m_pageArea;
    Window* m_extraButton;
    ToolBar* m_groupBar;
    int32_t m_collapsed;
    int32_t m_treeRight;
    TreeViewItem* m_currentItem;
    int64_t m_preselectValue;
    int64_t m_preselectSub;
    DynPtrArray<Window> m_tabOrder;
    int32_t m_currentGroup;
    ImageList* m_groupImages;
    int32_t m_ownsImages;
    DynPtrArray<PropertyListGroup> m_groups;
    StaticText* m_messageLine;
};

#endif
