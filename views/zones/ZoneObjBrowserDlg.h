// ZoneObjBrowserDlg: the modeless browser of a job view's layout objects
// (items, design objects, dimensions, schematics and zones) as a tree grouped
// by kind; from it objects are selected in the view, edited, isolated and
// shown again, and the items of a zone's last ceiling fill are found.
// ZoneTreeView: its tree, whose item menu is the browser's.
#ifndef VOK_VIEWS_ZONES_ZONEOBJBROWSERDLG_H
#define VOK_VIEWS_ZONES_ZONEOBJBROWSERDLG_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"
#include "gui/views/TreeView.h"
#include "views/zones/ILayoutMonitor.h"

class ImageList;
class JobOpenGL3DView;
class JobOpenGL3DViewContainer;
class ZoneObjBrowserDlg;
class oglDrawable;

class ZoneTreeView : public TreeView
{
public:
    ZoneTreeView(ZoneObjBrowserDlg* browser, int32_t controlId);

    int32_t FillItemMenu(PopupMenu* menu, TreeViewItem* item) override;
    int32_t FillBackgroundMenu(PopupMenu*) override { return 0; }
    int32_t OnActivate(TreeViewItem* item) override;
    LRESULT OnMessage(const WinMessage& message) override;

    ZoneObjBrowserDlg* browser;
};

class ZoneObjBrowserDlg : public FormDialog, public ILayoutMonitor
{
public:
    enum : int32_t { IdTree = 8606, IdShowAll = 8609 };
    enum : int32_t { CmdEdit = 1, CmdSelect = 2, CmdIsolate = 3, CmdComponents = 4 };
    static constexpr int32_t KindCount = 10;

    // ownerSlot is cleared when the browser goes.
    ZoneObjBrowserDlg(JobOpenGL3DViewContainer* container, ZoneObjBrowserDlg** ownerSlot);
    ~ZoneObjBrowserDlg() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    // Close hides the browser; it stays for the next time.
    int32_t OnCancel() override;

    void ObjectAdded(oglDrawable* object) override { AddObjectNode(object); }
    void ObjectRemoved(oglDrawable* object) override { RemoveObjectNode(object); }
    void ObjectsReset() override { Rebuild(); }
    void ObjectsChanged(DynPtrArray<oglDrawable>&) override { RefreshZoneNames(); }

    // The kind index of a kind bit: its lowest bit's position plus 1.
    static int32_t KindIndex(int32_t kind);
    void AddObjectNode(oglDrawable* object);
    bool RemoveObjectNode(oglDrawable* object);
    void Rebuild();
    void RefreshZoneNames();
    int32_t CollectSelection();
    bool EditObject(oglDrawable* object);
    int32_t FillMenu(PopupMenu* menu, TreeViewItem* item);
    void RunMenuCommand(int32_t id);
    void ShowAll();

    // The name a node shows for the object.
    VokText NodeText(oglDrawable* object) const;
    TreeViewItem* GroupNode(int32_t kindIndex) { return groupNodes.At(kindIndex); }
    ZoneTreeView* Tree() const { return tree; }
    JobOpenGL3DView* View() const;

    JobOpenGL3DViewContainer* container;   // not owned
    ZoneObjBrowserDlg** ownerSlot;
    int32_t expandMask = -1;
    ImageList* images = nullptr;           // owned by the tree's list slot
    ZoneTreeView* tree = nullptr;
    DynArray<TreeViewItem*> groupNodes;
    DynPtrArray<TreeViewItem> zoneNodes{false};
    DynPtrArray<oglDrawable> selection{false};
    DynArray<int64_t> componentIds;

private:
    struct KindEntry
    {
        VokText text;
        int32_t image = -1;
    };
    KindEntry kindTable[KindCount];
    TreeViewItem* NodeOf(oglDrawable* object) const;
};

// Opens (once per container) and shows the container's zone object browser.
ZoneObjBrowserDlg* ShowZoneObjBrowser(JobOpenGL3DViewContainer* container);
// The container's browser; null while it has none.
ZoneObjBrowserDlg* ZoneObjBrowserOf(JobOpenGL3DViewContainer* container);
void CloseZoneObjBrowser(JobOpenGL3DViewContainer* container);

#endif
