/*
 * Supplies a tree view's tick pictures and runs the transfer between ticks and variables one root
 * at a time, through SaveTicks and LoadTicks.
 */
#include "gui/views/TickTreeView.h"

#include "app/ResourceTexts.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBitmap.h"
#include "gui/resources/VokResources.h"

TickTreeView::TickTreeView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId)
    : TreeView(parent, layout, style | TVS_SHOWSELALWAYS | TVS_CHECKBOXES, controlId)
{
    MakeStateImages();
}

TickTreeView::TickTreeView(DialogFrame* dialog, int32_t controlId) : TreeView(dialog, controlId)
{
    MakeStateImages();
}

void TickTreeView::MakeStateImages()
{
    SIZE cell = {16, 16};
    ImageList* list = new ImageList(cell, ILC_MASK | ILC_COLOR4, 0, 1);
    // In a tree view, state image 0 means no image, so the first entry only fills that place: 1 is
    // empty, 2 ticked, 3 grey.
    const int32_t numbers[] = {IDB_TICK_BOX, IDB_TICK_BOX, IDB_TICK_BOX_TICKED, IDB_TICK_BOX_GREYED};
    for (int32_t number : numbers) {
        ResourceRef resource(number, GetGuiResourceModule().CStr());
        list->AddImage(new wBitmap(resource, false, false), nullptr, true, RGBColour(192, 192, 192));
    }
    // SetStateImageList hands back the list it replaces, and that one is now ours to delete.
    delete SetStateImageList(list);
}

int32_t TickTreeView::Save()
{
    for (TreeViewItem* root = GetRootItem(); root; root = root->GetNextSibling())
        SaveTicks(root);
    return 1;
}

int32_t TickTreeView::Load()
{
    for (TreeViewItem* root = GetRootItem(); root; root = root->GetNextSibling())
        LoadTicks(root);
    return 1;
}
