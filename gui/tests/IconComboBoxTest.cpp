// The icon combo matches entries to their items by address, whatever order
// the control keeps; the font combos bind a face name and tenths of a point.
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "gui/controls/FontCombo.h"
#include "gui/controls/IconComboBox.h"
#include "gui/tests/ControlFixture.h"

namespace {

const int SortedId = 100;
const int FaceId = 101;
const int SizeId = 102;

class IconComboBoxTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        const uint32_t drawn = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS |
                               WS_VSCROLL | WS_TABSTOP;
        m_template.Item(DialogTemplate::ComboBoxClass, drawn | CBS_SORT, 5, 5, 100, 80, SortedId,
                        u"");
        m_template.Item(DialogTemplate::ComboBoxClass, drawn, 5, 25, 100, 80, FaceId, u"");
        m_template.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL, 5, 45, 100,
                        80, SizeId, u"");
        Open();
    }
};

} // namespace

// In a sorted combo the entries' order is not the items' order: data, text
// and deletion still reach the right item, and the bound value is the
// chosen item's data when asked for.
TEST_F(IconComboBoxTest, SortedEntriesStillFindTheirItems)
{
    int32_t value = 30;
    IconComboBox combo(m_dialog, SortedId, &value);
    combo.SetStoreItemData(1);
    for (auto [text, data] : {std::pair{u"Pear", 10}, std::pair{u"Apple", 20},
                              std::pair{u"Melon", 30}})
        ASSERT_GE(combo.AddItem(new IconComboItem(text, -1, 0, data), -1), 0);
    // Apple, Melon, Pear on the screen; Pear, Apple, Melon in the array.
    EXPECT_EQ(20, combo.GetItemData(0));
    EXPECT_EQ(std::u16string(u"Pear"), std::u16string(combo.GetItemText(2).CStr()));
    EXPECT_EQ(0, combo.ItemIndexOf(2));
    combo.Load();
    EXPECT_EQ(1, combo.GetCurSel());
    combo.SetCurSel(2);
    combo.Save();
    EXPECT_EQ(10, value);
    // A value no item has leaves the selection.
    value = 99;
    combo.Load();
    EXPECT_EQ(2, combo.GetCurSel());

    // Changing an entry's text, picture or indent keeps it selected and its item's.
    EXPECT_EQ(1, combo.SetItemImage(2, 1));
    EXPECT_EQ(1, combo.SetItemIndent(2, 2));
    EXPECT_EQ(2, combo.GetCurSel());
    EXPECT_EQ(1, combo.GetItemImage(2));
    EXPECT_EQ(2, combo.GetItemIndent(2));
    EXPECT_EQ(10, combo.GetItemData(2));
    // Entries that all fit leave the list as wide as the combo.
    combo.AdjustDroppedWidth();
    RECT own;
    GetWindowRect(combo.Handle(), &own);
    EXPECT_EQ(own.right - own.left, SendMessageW(combo.Handle(), CB_GETDROPPEDWIDTH, 0, 0));

    EXPECT_NE(CB_ERR, combo.DeleteItem(0));
    EXPECT_EQ(2, combo.ItemCount());
    EXPECT_EQ(-1, combo.FindByData(20));
    EXPECT_EQ(30, combo.GetItemData(0));
}

// A face that is not installed shows the stroke font and is saved as it;
// sizes are tenths of a point, and one between the listed ones selects none.
TEST_F(IconComboBoxTest, FontCombosBindFaceAndSize)
{
    VokText face(u"No Such Face At All");
    int32_t index = 0;
    FontCombo faces(m_dialog, FaceId, &face, &index);
    ASSERT_GT(faces.FaceCount(), 0);
    EXPECT_EQ(std::u16string(FontCombo::StrokeFontName), std::u16string(faces.FaceAt(0).CStr()));
    faces.Load();
    EXPECT_EQ(0, faces.GetCurSel());
    faces.SetCurSel(-1);
    faces.Save();
    EXPECT_EQ(std::u16string(FontCombo::StrokeFontName), std::u16string(face.CStr()));
    if (faces.FaceCount() > 1) {
        face = faces.FaceAt(1);
        faces.Load();
        EXPECT_EQ(1, faces.GetCurSelData(-1));
    }

    struct Case
    {
        int32_t tenths;
        int selected;
    };
    for (const Case& c : {Case{115, -1}, Case{120, 10}, Case{20, 0}, Case{720, 21}}) {
        SCOPED_TRACE(c.tenths);
        int32_t size = c.tenths;
        FontSizesCombo sizes(m_dialog, SizeId, &face, &size);
        EXPECT_EQ(22, sizes.GetCount());
        EXPECT_EQ(c.selected, sizes.GetCurSel());
    }
}
