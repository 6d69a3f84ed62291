// IconComboBox: an own-drawn drop-down list whose entries carry a small
// image, an indent and a value of the caller's. Entries are matched to their
// IconComboItem by the item's address held as entry data, so a sorted combo
// still finds the right item.
#ifndef VOK_GUI_CONTROLS_ICONCOMBOBOX_H
#define VOK_GUI_CONTROLS_ICONCOMBOBOX_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/controls/Control.h"

class ImageList;

struct IconComboItem
{
    IconComboItem(const char16_t* text, int32_t image, int32_t indent, intptr_t data)
        : text(text ? text : u""), image(image), indent(indent), data(data)
    {
    }
    VokText text;
    int32_t image;
    int32_t indent;
    intptr_t data;
};

class IconComboBox : public Control
{
public:
    IconComboBox(DialogFrame* dialog, int32_t controlId, int32_t* variable);
    // Own window (a drop-down list, drawn by the combo), created at once.
    IconComboBox(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                 int32_t* variable);
    ~IconComboBox() override;

    LRESULT DrawItem(const WinMessage& message) override;
    int32_t Save() override;
    int32_t Load() override;

    // Takes the item on success; a negative index appends. The entry or -1.
    int32_t AddItem(IconComboItem* item, int32_t index);
    int32_t DeleteItem(int32_t entry);
    int32_t ResetContent();
    void SetImageList(ImageList* list, bool owned, bool redraw);
    ImageList* GetImageList() const { return m_images; }
    int32_t SetStoreItemData(int32_t flag);
    int32_t GetCurSel();
    int32_t SetCurSel(int32_t entry);
    int32_t GetCount();
    bool AddSelChangeHandler(const EvtHandler& handler);
    bool RemoveSelChangeHandler(const EvtHandler& handler);
    bool AddDblClkHandler(const EvtHandler& handler);
    bool RemoveDblClkHandler(const EvtHandler& handler);
    bool AddDropDownHandler(const EvtHandler& handler);
    bool RemoveDropDownHandler(const EvtHandler& handler);
    int32_t ShowDropDown();
    int32_t HideDropDown();
    // Widens the list to its widest entry, kept on the monitor's work area
    // (the list then scrolls sideways); called by owners after filling.
    void AdjustDroppedWidth();
    // The array position of the entry's item, or -1.
    int32_t ItemIndexOf(int32_t entry);
    // The entry that shows the array's item, or -1.
    int32_t FindEntry(int32_t itemIndex);
    intptr_t GetItemData(int32_t entry);
    int32_t SetItemData(int32_t entry, intptr_t data);
    int32_t SetItemText(int32_t entry, const char16_t* text);
    VokText GetItemText(int32_t entry);
    int32_t GetItemImage(int32_t entry);
    int32_t GetItemIndent(int32_t entry);
    int32_t SetItemImage(int32_t entry, int32_t image);
    int32_t SetItemIndent(int32_t entry, int32_t indent);
    int32_t FindByData(intptr_t data);
    int32_t SelectByData(intptr_t data);
    intptr_t GetCurSelData(intptr_t fallback);
    int32_t ItemCount() const { return m_items.Count(); }
    IconComboItem* ItemAt(int32_t i) const
    {
        return i >= 0 && i < m_items.Count() ? m_items.Items()[i] : nullptr;
    }

protected:
    // The item an entry shows; null when it has none.
    IconComboItem* EntryItem(int32_t entry);
    int32_t RefreshEntry(int32_t entry);

    int32_t m_imagesOwned;
    ImageList* m_images;
    int32_t m_storeItemData;
    DynPtrArray<IconComboItem> m_items{true};
};

#endif
