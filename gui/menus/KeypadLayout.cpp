/*
 * Keeps one page of on-screen keys: loads and saves it, turns grid cells into pixel rectangles and
 * back, and gathers the key pictures in one image list. A picture named by a file is read,
 * embedded in the page's bitmap store and handed to the image list under an index the button
 * remembers; later rebuilds decode the embedded copy instead. The image list and the decoded
 * background are derived state, so RebuildImages has to run after loading or copying a page before
 * its pictures can be drawn. Adding, replacing or removing a bitmap here runs it, as does setting
 * the default page.
 */
#include "gui/menus/KeypadLayout.h"

#include <commctrl.h>
#include <cstring>

#include "app/ResourceTexts.h"
#include "core/ByteBuffer.h"
#include "core/RelativePath.h"
#include "core/VokPath.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBitmap.h"
#include "gui/resources/VokResources.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// An image list of a larger cell would take more memory than a page is worth.
const int32_t LargestImageCell = 2048;

// Clamps instead of wrapping, so extreme sizes or spans end at the int32 limits: 3,000,000,000
// becomes 2,147,483,647.
int32_t Saturate(int64_t value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}

// A null buffer counts as empty, so two entries without data are equal. Comparing the sizes first
// keeps memcmp away from null pointers and from reading past the shorter buffer.
bool SameBytes(const ByteBuffer* a, const ByteBuffer* b)
{
    uint64_t sizeA = a ? a->Size() : 0;
    uint64_t sizeB = b ? b->Size() : 0;
    if (sizeA != sizeB)
        return false;
    return sizeA == 0 || memcmp(a->Data(), b->Data(), size_t(sizeA)) == 0;
}

// A decoded copy of a store entry, or null when it has none or it does not
// decode.
wBitmap* DecodedEntry(wBitmapList& store, int32_t entry)
{
    // The index comes from a stored field and may not fit the store, so it is checked here. The
    // caller owns the bitmap returned.
    if (entry < 0 || entry >= store.GetCount())
        return nullptr;
    wBitmap* bitmap = store.GetBitmap(entry);
    // A bitmap object can exist without holding a usable picture; deleting it here leaves callers
    // a single test for null.
    if (bitmap && !bitmap->IsValid()) {
        delete bitmap;
        bitmap = nullptr;
    }
    return bitmap;
}

// A picture read from a file, or null.
wBitmap* ReadPictureFile(const VokText& path)
{
    if (path.IsEmpty())
        return nullptr;
    wBitmap* bitmap = wBitmap::LoadFile(path.CStr(), false, false);
    if (bitmap && !bitmap->IsValid()) {
        delete bitmap;
        bitmap = nullptr;
    }
    return bitmap;
}

} // namespace

KeypadLayout::KeypadLayout()
    : m_imageList(nullptr), m_bitmaps(false), m_columns(0), m_rows(0), m_buttonWidth(32),
      m_buttonHeight(32), m_gapX(0), m_gapY(0), m_buttons(true), m_backgroundOn(0),
      m_backgroundStoredImage(-1), m_background(nullptr)
{
}

KeypadLayout::~KeypadLayout()
{
    DropImageList();
    delete m_background;
}

Storable* KeypadLayout::Create()
{
    return new KeypadLayout;
}

// A repeated call finds the class id already registered and adds nothing.
void KeypadLayout::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &KeypadLayout::Create, ClassIdValue, u"KeypadLayout");
}

// Reading and writing share this routine, so the order of the transfers is the storage layout, and
// moving one breaks pages already stored. Image list, image indexes and decoded background are not
// stored; they are rebuilt after reading.
void KeypadLayout::Serialise(StoreArchive& archive)
{
    int32_t version = StoredVersion;
    archive.TransferInt32(version);
    archive.TransferText(m_name);
    archive.TransferInt32(m_columns);
    archive.TransferInt32(m_rows);
    archive.TransferInt32(m_buttonWidth);
    archive.TransferInt32(m_buttonHeight);
    archive.TransferInt32(m_gapX);
    archive.TransferInt32(m_gapY);
    archive.TransferText(m_backgroundFile);
    archive.TransferInt32(m_backgroundOn);
    archive.TransferInt32(m_backgroundStoredImage);
    archive.NextSection();

    if (archive.IsReading()) {
        m_buttons.DeleteAll();
        int32_t count = 0;
        archive.TransferInt32(count);
        // Every object takes at least its class id and two length words.
        if (archive.CountFits(count, 12)) {
            // Stops at the first archive error and keeps the buttons read up to then.
            for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
                Storable* object = archive.ReadNewObjectSkipping();
                // The cast below needs a KeypadButton. An object of another class is deleted and
                // its slot kept as null, so the buttons after it keep their index.
                if (object && object->ClassId() != KeypadButton::ClassIdValue) {
                    delete object;
                    object = nullptr;
                }
                m_buttons.InsertAt(static_cast<KeypadButton*>(object), -1);
            }
        }
        RemoveTrailingNulls();
    } else {
        int32_t count = m_buttons.Count();
        archive.TransferInt32(count);
        for (int32_t i = 0; i < count; ++i) {
            KeypadButton* button = m_buttons.At(i);
            if (button) {
                archive.WriteObject(button);
            } else {
                // A record of no class keeps the count and reads back as null.
                Storable none;
                archive.BeginObject(&none);
                archive.EndObject();
            }
        }
    }
    archive.NextSection();
    archive.TransferObject(&m_bitmaps);
    archive.EndObject();
}

// Nulls between buttons stay because they hold positions; {A, null, B, null, null} shrinks to {A,
// null, B}.
void KeypadLayout::RemoveTrailingNulls()
{
    while (m_buttons.Count() > 0 && !m_buttons.Last())
        m_buttons.RemoveAt(m_buttons.Count() - 1, false);
}

void KeypadLayout::CopyFrom(const KeypadLayout& other)
{
    // Copying a page onto itself would otherwise destroy the buttons in DeleteAll before they are
    // cloned.
    if (&other == this)
        return;
    m_name = other.m_name;
    m_columns = other.m_columns;
    m_rows = other.m_rows;
    m_buttonWidth = other.m_buttonWidth;
    m_buttonHeight = other.m_buttonHeight;
    m_gapX = other.m_gapX;
    m_gapY = other.m_gapY;
    m_buttons.DeleteAll();
    for (int32_t i = 0; i < other.m_buttons.Count(); ++i) {
        KeypadButton* button = other.m_buttons.Items()[i];
        // Empty slots are copied too, so button i here matches button i of the source.
        m_buttons.InsertAt(button ? button->Clone() : nullptr, -1);
    }
    m_backgroundFile = other.m_backgroundFile;
    m_backgroundOn = other.m_backgroundOn;
    m_backgroundStoredImage = other.m_backgroundStoredImage;
    // The stored-image numbers copied above are indexes into this store, so the two have to be
    // copied together.
    m_bitmaps.Assign(other.m_bitmaps);
}

bool KeypadLayout::SameContent(const KeypadLayout& other) const
{
    // The counts are compared here so that the loops below can index both pages with the same i.
    if (m_name != other.m_name || m_columns != other.m_columns || m_rows != other.m_rows ||
        m_buttonWidth != other.m_buttonWidth || m_buttonHeight != other.m_buttonHeight ||
        m_gapX != other.m_gapX || m_gapY != other.m_gapY ||
        m_backgroundFile != other.m_backgroundFile || m_backgroundOn != other.m_backgroundOn ||
        m_backgroundStoredImage != other.m_backgroundStoredImage ||
        m_buttons.Count() != other.m_buttons.Count() ||
        m_bitmaps.GetCount() != other.m_bitmaps.GetCount())
        return false;
    for (int32_t i = 0; i < m_buttons.Count(); ++i) {
        const KeypadButton* a = m_buttons.Items()[i];
        const KeypadButton* b = other.m_buttons.Items()[i];
        // Two empty slots match; an empty slot and a button do not.
        if (!a || !b) {
            if (a != b)
                return false;
        } else if (!a->SameContent(*b)) {
            return false;
        }
    }
    // Compares the encoded bytes, so the same picture encoded differently counts as a difference.
    for (int32_t i = 0; i < m_bitmaps.GetCount(); ++i) {
        if (!SameBytes(m_bitmaps.GetStoredImage(i), other.m_bitmaps.GetStoredImage(i)))
            return false;
    }
    return true;
}

KeypadButton* KeypadLayout::GetButton(int32_t i) const
{
    if (i < 0 || i >= m_buttons.Count())
        return nullptr;
    return m_buttons.Items()[i];
}

// The page takes the button over; index -1 appends, which makes the last index the new one.
int32_t KeypadLayout::AddButton(KeypadButton* button)
{
    m_buttons.InsertAt(button, -1);
    return m_buttons.Count() - 1;
}

// ---- geometry ------------------------------------------------------------------

SIZE KeypadLayout::GapPixels() const
{
    // Gaps are kept in dialog units but button sizes in pixels, so they must be converted before
    // the two are added.
    DlgSize gaps = DlgSize(m_gapX, m_gapY).ToPixels();
    return SIZE{ gaps.x, gaps.y };
}

// A gap precedes each column, and a span takes in the gaps inside it. With 32-pixel buttons and
// 4-pixel gaps the step is 36: column 1 with span 2 runs from 4 + 36 = 40 to 3 * 36 = 108, a width
// of 68 = 32 + 4 + 32. Rows work the same way.
IntRect KeypadLayout::ButtonRect(int32_t column, int32_t row, int32_t columnSpan,
                                 int32_t rowSpan) const
{
    SIZE gap = GapPixels();
    int64_t stepX = int64_t(m_buttonWidth) + gap.cx;
    int64_t stepY = int64_t(m_buttonHeight) + gap.cy;
    return IntRect(Saturate(gap.cx + column * stepX), Saturate(gap.cy + row * stepY),
                   Saturate((int64_t(column) + columnSpan) * stepX),
                   Saturate((int64_t(row) + rowSpan) * stepY));
}

IntRect KeypadLayout::ButtonRectAt(int32_t i) const
{
    const KeypadButton* button = GetButton(i);
    if (!button)
        return IntRect();
    return ButtonRect(button->GetColumn(), button->GetRow(), button->GetColumnSpan(),
                      button->GetRowSpan());
}

// Spans may make buttons overlap; the one earlier in the list wins.
int32_t KeypadLayout::HitTest(const IntPoint& point) const
{
    for (int32_t i = 0; i < m_buttons.Count(); ++i) {
        if (m_buttons.Items()[i] && ButtonRectAt(i).Contains(point))
            return i;
    }
    return -1;
}

IntPoint KeypadLayout::CellAt(const IntPoint& point) const
{
    // Cells do not overlap, so the one cell that can hold the point is found
    // by division instead of testing them all.
    SIZE gap = GapPixels();
    int64_t stepX = int64_t(m_buttonWidth) + gap.cx;
    int64_t stepY = int64_t(m_buttonHeight) + gap.cy;
    // The divisions need positive steps, and a small negative coordinate would round towards zero
    // into column or row 0.
    if (point.x < 0 || point.y < 0 || stepX <= 0 || stepY <= 0 || m_buttonWidth <= 0 ||
        m_buttonHeight <= 0 || gap.cx < 0 || gap.cy < 0)
        return IntPoint(-1, -1);
    int64_t column = point.x / stepX;
    int64_t row = point.y / stepY;
    if (column >= m_columns || row >= m_rows)
        return IntPoint(-1, -1);
    // Division counts the gap before a cell as part of it, so the rectangle decides. With a step
    // of 36 and a gap of 4, x = 38 gives column 1, but that cell starts at 40 and the point is in
    // no cell; x = 45 is inside.
    IntRect cell = ButtonRect(int32_t(column), int32_t(row), 1, 1);
    if (!cell.Contains(point))
        return IntPoint(-1, -1);
    return IntPoint(int32_t(column), int32_t(row));
}

SIZE KeypadLayout::ContentSize() const
{
    SIZE gap = GapPixels();
    // There is one gap more than there are columns: four 32-pixel columns with 4-pixel gaps take 4
    // * 32 + 5 * 4 = 148.
    int64_t width = int64_t(m_columns) * m_buttonWidth + (int64_t(m_columns) + 1) * gap.cx;
    int64_t height = int64_t(m_rows) * m_buttonHeight + (int64_t(m_rows) + 1) * gap.cy;
    return SIZE{ Saturate(width), Saturate(height) };
}

// ---- pictures --------------------------------------------------------------------

void KeypadLayout::DropImageList()
{
    delete m_imageList;
    m_imageList = nullptr;
}

// The bitmap is handed over in either case: callers do not touch it afterwards, so without a list
// it is deleted here.
int32_t KeypadLayout::AddToImageList(wBitmap* bitmap, RGBColour transparent)
{
    if (!m_imageList) {
        delete bitmap;
        return -1;
    }
    return m_imageList->AddImage(bitmap, nullptr, true, transparent);
}

bool KeypadLayout::RebuildImages()
{
    // The list's cell size is fixed when it is created, so it is made anew to follow the current
    // button size.
    DropImageList();
    // For an unusable button size no list is made. The loop below still runs and embeds pictures
    // read from files.
    if (m_buttonWidth > 0 && m_buttonHeight > 0 && m_buttonWidth <= LargestImageCell &&
        m_buttonHeight <= LargestImageCell) {
        SIZE cell = { m_buttonWidth, m_buttonHeight };
        m_imageList = new ImageList(cell, ILC_COLORDDB | ILC_MASK, 0, 1);
        ResourceRef strip(IDB_KEYPAD_IMAGES, GetGuiResourceModule().CStr());
        SIZE stripCell = { BuiltInImageSize, BuiltInImageSize };
        // The strip must go in first: built-in picture n then has list index n, which the loop
        // below relies on.
        m_imageList->AddStrip(new wBitmap(strip, false, false), stripCell, 0, -1, true,
                              RGBColour(192, 192, 192));
    }

    bool allRead = true;
    for (int32_t i = 0; i < m_buttons.Count(); ++i) {
        KeypadButton* button = m_buttons.Items()[i];
        if (!button)
            continue;
        // Cleared first, so a button that ends up without a picture keeps no index into the list
        // just dropped.
        button->SetImageIndex(-1);
        if (!button->GetShowImage())
            continue;
        // A built-in picture takes precedence over a stored one, and a stored one over the file. A
        // stored entry that does not decode falls through to the file.
        if (button->GetBuiltInImage() >= 0) {
            button->SetImageIndex(button->GetBuiltInImage());
            continue;
        }
        if (button->GetStoredImage() >= 0) {
            wBitmap* stored = DecodedEntry(m_bitmaps, button->GetStoredImage());
            if (stored) {
                button->SetImageIndex(AddToImageList(stored, button->GetBackColour()));
                continue;
            }
        }
        if (button->GetImageFile().IsEmpty())
            continue;
        wBitmap* picture = ReadPictureFile(button->GetImageFile());
        // One unreadable file makes the result false but does not stop the remaining buttons.
        if (!picture) {
            allRead = false;
            continue;
        }
        // From now on the picture travels inside the page.
        int32_t entry = m_bitmaps.Add(picture, false, -1);
        if (entry >= 0)
            button->SetStoredImage(entry);
        // Handing the bitmap to the list comes last, after the store has encoded its copy, because
        // it must not be used afterwards.
        button->SetImageIndex(AddToImageList(picture, button->GetBackColour()));
    }

    delete m_background;
    m_background = nullptr;
    if (m_backgroundOn) {
        // Unlike a button, a background with a stored entry does not fall back to its file. A
        // background file that cannot be read does not change the result either.
        if (m_backgroundStoredImage >= 0) {
            m_background = DecodedEntry(m_bitmaps, m_backgroundStoredImage);
        } else if (!m_backgroundFile.IsEmpty()) {
            m_background = ReadPictureFile(m_backgroundFile);
            if (m_background) {
                int32_t entry = m_bitmaps.Add(m_background, false, -1);
                if (entry >= 0)
                    m_backgroundStoredImage = entry;
            }
        }
    }
    return allRead;
}

int32_t KeypadLayout::AddBitmap(wBitmap* bitmap)
{
    int32_t entry = m_bitmaps.Add(bitmap, false, -1);
    RebuildImages();
    return entry;
}

void KeypadLayout::ReplaceBitmap(int32_t i, wBitmap* bitmap)
{
    if (i < 0 || i >= m_bitmaps.GetCount())
        return;
    m_bitmaps.Replace(i, bitmap, false);
    RebuildImages();
}

void KeypadLayout::RemoveBitmap(int32_t i)
{
    if (i < 0 || i >= m_bitmaps.GetCount())
        return;
    m_bitmaps.Remove(i);
    // The entries behind the removed one move down by one, and references to them follow: after
    // removing entry 2, a button that used entry 5 uses entry 4.
    for (int32_t k = 0; k < m_buttons.Count(); ++k) {
        KeypadButton* button = m_buttons.Items()[k];
        if (button && button->GetStoredImage() > i)
            button->SetStoredImage(button->GetStoredImage() - 1);
    }
    if (m_backgroundStoredImage > i)
        --m_backgroundStoredImage;
    RebuildImages();
}

// ---- default page ------------------------------------------------------------------

namespace {

struct DefaultKey
{
    const char16_t* caption;
    int32_t image;
    uint32_t virtualKey;
    int32_t column;
    int32_t row;
    int32_t rowSpan;
};

// The virtual-key codes of the digits equal their characters, so '0' to '9' serve directly. Enter
// spans rows 2 and 3, so the 15 keys fill the 16 cells of the 4 x 4 grid.
const DefaultKey DefaultKeys[] = {
    { u"Subract", 0, VK_SUBTRACT, 0, 3, 1 },
    { u"0", 1, '0', 1, 3, 1 },
    { u"Decimal Point", 2, VK_DECIMAL, 2, 3, 1 },
    { u"1", 3, '1', 0, 2, 1 },
    { u"2", 4, '2', 1, 2, 1 },
    { u"3", 5, '3', 2, 2, 1 },
    { u"4", 6, '4', 0, 1, 1 },
    { u"5", 7, '5', 1, 1, 1 },
    { u"6", 8, '6', 2, 1, 1 },
    { u"7", 9, '7', 0, 0, 1 },
    { u"8", 10, '8', 1, 0, 1 },
    { u"9", 11, '9', 2, 0, 1 },
    { u"Backspace", 12, VK_BACK, 3, 0, 1 },
    { u"Tab", 13, VK_TAB, 3, 1, 1 },
    { u"Enter", 14, VK_RETURN, 3, 2, 2 },
};

} // namespace

void KeypadLayout::SetDefault()
{
    m_bitmaps.Clear();
    DropImageList();
    m_buttons.DeleteAll();
    m_name = u"NumPad";
    m_columns = 4;
    m_rows = 4;
    m_buttonWidth = 32;
    m_buttonHeight = 32;
    m_gapX = 2;
    m_gapY = 2;
    for (const DefaultKey& key : DefaultKeys) {
        KeypadButton* button = new KeypadButton;
        button->SetCaption(key.caption);
        button->SetShowImage(true);
        button->SetBuiltInImage(key.image);
        // A code without modifier bits is a plain press of the key.
        button->Keystrokes().InsertAt(key.virtualKey, -1);
        button->SetCell(key.column, key.row);
        button->SetSpan(1, key.rowSpan);
        m_buttons.InsertAt(button, -1);
    }
    // Turns the built-in picture numbers set above into image-list indexes.
    RebuildImages();
}

void KeypadLayout::Reset()
{
    m_buttons.DeleteAll();
    m_name.Clear();
    m_backgroundFile.Clear();
    m_bitmaps.Clear();
    m_backgroundStoredImage = -1;
    m_columns = 0;
    m_rows = 0;
    m_buttonWidth = 32;
    m_buttonHeight = 32;
    m_gapX = 0;
    m_gapY = 0;
    m_backgroundOn = 0;
    // Nothing is rebuilt for the empty page, so GetImageList returns null until the next
    // RebuildImages.
    DropImageList();
}

// ---- picture paths -------------------------------------------------------------------

void KeypadLayout::MakePathsRelative(const char16_t* folder)
{
    // An empty name means that no file is set and has to stay empty instead of turning into a
    // path.
    for (int32_t i = 0; i < m_buttons.Count(); ++i) {
        KeypadButton* button = m_buttons.Items()[i];
        if (button && !button->GetImageFile().IsEmpty())
            button->SetImageFile(
                MakeRelativePath(button->GetImageFile().CStr(), folder, nullptr, true).CStr());
    }
    if (!m_backgroundFile.IsEmpty())
        m_backgroundFile = MakeRelativePath(m_backgroundFile.CStr(), folder, nullptr, true);
}

void KeypadLayout::MakePathsAbsolute(const char16_t* folder)
{
    // Undoes MakePathsRelative when given the same folder; empty names are again left alone.
    for (int32_t i = 0; i < m_buttons.Count(); ++i) {
        KeypadButton* button = m_buttons.Items()[i];
        if (button && !button->GetImageFile().IsEmpty())
            button->SetImageFile(
                ResolvePath(button->GetImageFile().CStr(), folder, nullptr).CStr());
    }
    if (!m_backgroundFile.IsEmpty())
        m_backgroundFile = ResolvePath(m_backgroundFile.CStr(), folder, nullptr);
}
