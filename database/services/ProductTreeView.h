// ProductTreeView: the tree of item-library folders in the template editor.
// Folders open lazily into their sub-folders and item files; every node
// carries a DDFileObject, and a selected node can be dragged onto a button
// pane.
#ifndef VOK_DATABASE_SERVICES_PRODUCTTREEVIEW_H
#define VOK_DATABASE_SERVICES_PRODUCTTREEVIEW_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/views/TreeView.h"
#include "gui/window/DragDrop.h"

class DDFileObject;
class ItemDirectories;
class ItemFileSummary;

class ProductTreeView : public TreeView, public DragDrop
{
public:
    // Images of the list: the folder, four category images, an unknown item.
    enum : int32_t {
        ImageFolder = 0, ImageCategory2 = 1, ImageCategory4 = 2, ImageCategory8 = 3,
        ImageCategory256 = 4, ImageUnknown = 5, FixedImages = 6
    };

    // folders: not owned; may be null (an empty tree).
    ProductTreeView(Window* parent, StdSize* sizer, uint32_t style, int32_t controlId,
                    ItemDirectories* folders);
    ProductTreeView(DialogFrame* dialog, int32_t controlId, ItemDirectories* folders);
    ~ProductTreeView() override;

    // Rebuilds the top-level folder nodes.
    void BuildRoots();
    // Opens the folders down to the item file and selects it; false when
    // no listed folder holds it.
    bool SelectItemFile(const char16_t* path);
    // The image of an item read for display (null: unreadable).
    int32_t GetItemImage(ItemFileSummary* item, const char16_t* path);

    static DDFileObject* PayloadOf(const TreeViewItem* item);
    bool IsPayloadListed(const DDFileObject* payload) const;
    int32_t PayloadCount() const { return m_payloads.Count(); }
    int32_t LoadedImageCount() const { return m_imagePaths.Count(); }
    bool IsDragArmed() const { return m_dragArmed; }

    // Mouse handling of the drag, screen points.
    void ArmDrag();
    void DragMove(POINT screenPoint);
    void DragRelease(POINT screenPoint);

    int32_t OnExpanding(TreeViewItem* item) override;
    int32_t OnCollapsed(TreeViewItem* item) override;
    void OnItemDeleted(TreeViewItem* item) override;

    HWND DragWindow() const override;
    // Nothing can be dropped on the tree.
    bool OnDragOver(DDObject& object, POINT screenPoint) override { return false; }
    bool OnDrop(DDObject& object, POINT screenPoint) override { return false; }
    // The dragged copy comes back: it is deleted and the selection cleared.
    void ReleaseDragObject(DDObject* object) override;

private:
    void SetUp();
    void BuildImages();
    TreeViewItem* AddFolderNode(void* folder, TreeViewItem* parent);
    int32_t AddFileNodes(TreeViewItem* parent, const VokText& folderPath, void* folder);
    TreeViewItem* FindFolderChild(TreeViewItem* parent, const void* folder) const;
    LRESULT OnButtonDown(const WinMessage& message);
    LRESULT OnMouseMove(const WinMessage& message);
    LRESULT OnButtonUp(const WinMessage& message);

    ItemDirectories* m_folders;
    // Payloads of the nodes that exist; owned through the nodes.
    DynPtrArray<DDFileObject> m_payloads{false};
    DynPtrArray<VokText> m_imagePaths{true};
    bool m_dragArmed = false;
    bool m_closing = false;
};

#endif
