// ShellTreeView: an own-drawn tree of the shell name space's folders below a
// root (the Desktop by default). Children are read when an item is first
// expanded; every item owns its absolute item id list (its value). As a data
// control it binds a text that holds the chosen folder's path.
#ifndef VOK_GUI_DATAVIEWS_SHELLTREEVIEW_H
#define VOK_GUI_DATAVIEWS_SHELLTREEVIEW_H

#include "gui/dataviews/VokTreeView.h"

typedef struct _ITEMIDLIST ITEMIDLIST;
class ShellMonitor;
class ShellTools;

class ShellTreeView : public VokTreeView
{
public:
    ShellTreeView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                  VokText* variable, const char16_t* startPath, bool watchChanges);
    ShellTreeView(DialogFrame* dialog, int32_t controlId, VokText* variable,
                  const char16_t* startPath, bool watchChanges);
    ~ShellTreeView() override;

    int32_t PopulateChildren(VokTreeItem* item) override;
    // Children stay after a collapse.
    void ReleaseChildren(VokTreeItem* item) override {}
    void OnDeleteItem(VokTreeItem* item) override;
    int32_t Save() override;
    int32_t Load() override;

    // A null list means the Desktop; with owns the view frees the list.
    void SetRoot(ITEMIDLIST* idList, bool owns);
    void SetRootPath(const char16_t* path);
    // False for a null path or one that does not parse.
    bool SelectPath(const char16_t* path);
    // False when the list is the root (the top item is then selected).
    bool SelectIdList(const ITEMIDLIST* idList);
    // The chosen folder with '/' separators and a trailing '/'; empty without
    // a selection or for a virtual folder.
    VokText GetSelectedPath();
    // A top-level item that takes over the list; a null text asks the shell.
    VokTreeItem* AddFolderItem(ITEMIDLIST* idList, const char16_t* text);
    VokTreeItem* AddSpecialFolderItem(int32_t csidl, const char16_t* text);
    // Brings the loaded part of the tree in line with the file system.
    void Refresh();
    // Matches the children of a loaded item against the folder again; an
    // item whose children were never read only learns whether it has any.
    void RefreshChildren(VokTreeItem* item, bool expanded);

    VokTreeItem* TopItem() const { return FirstTopItem(); }
    static ITEMIDLIST* ListOf(const VokTreeItem* item);
    const ITEMIDLIST* RootIdList() const { return m_rootIdList; }
    ShellTools* Shell() const { return m_shell; }
    ShellMonitor* Monitor() const { return m_monitor; }

    LRESULT OnMonitorChange(const WinMessage& message);

private:
    void Init(VokText* variable, const char16_t* startPath);
    void ClearItems();
    bool PauseMonitor();
    void ResumeMonitor(bool wasRunning);
    // Inserts a child for the folder entry (relative to the item); the
    // entry stays the caller's.
    VokTreeItem* AddChildFor(VokTreeItem* item, ShellTools& folder, const ITEMIDLIST* entry,
                             bool sorted);
    bool KeepsShellOrder(const ITEMIDLIST* list);
    bool SameList(const ITEMIDLIST* a, const ITEMIDLIST* b);

    ITEMIDLIST* m_rootIdList = nullptr;
    int32_t m_ownsRoot = 0;
    int32_t m_watchChanges = 0;
    ShellMonitor* m_monitor = nullptr;
    ShellTools* m_shell = nullptr;
};

#endif
