/*
 * Fills two combo boxes for choosing a font. The face list is enumerated from the screen, reduced
 * to distinct TrueType names and sorted, and the position in m_faces doubles as the number carried
 * by each list item. Load turns the bound face name into such a position and Save turns the
 * selected position back into a name, so m_faces and the items must always be rebuilt together.
 * The size list is fixed and ties each item to its size through the item's number.
 */
#include "gui/controls/FontCombo.h"

#include <commctrl.h>

#include <new>

#include "core/UiText.h"
#include "gui/controls/DeviceFonts.h"
#include "gui/draw/ImageList.h"

namespace {

// The three font-kind pictures, 16 x 12 on silver: a printer, a stroked A,
// two overlapping Ts.
HBITMAP FontKindPicture(int32_t kind)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 12);
    ReleaseDC(nullptr, screen);
    // Either object may have failed, so whichever exists is released before giving up; the caller
    // skips a null picture.
    if (!dc || !bitmap) {
        if (dc)
            DeleteDC(dc);
        if (bitmap)
            DeleteObject(bitmap);
        return nullptr;
    }
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all = {0, 0, 16, 12};
    HBRUSH silver = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(dc, &all, silver);
    DeleteObject(silver);
    HPEN pen = CreatePen(PS_SOLID, 1, kind == 2 ? RGB(0, 0, 128) : RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    switch (kind) {
    case 0:
        Rectangle(dc, 2, 4, 14, 10);
        Rectangle(dc, 4, 1, 12, 4);
        break;
    case 1:
        MoveToEx(dc, 3, 11, nullptr);
        LineTo(dc, 8, 1);
        LineTo(dc, 13, 11);
        MoveToEx(dc, 5, 7, nullptr);
        LineTo(dc, 11, 7);
        break;
    default:
        MoveToEx(dc, 1, 1, nullptr);
        LineTo(dc, 9, 1);
        MoveToEx(dc, 5, 1, nullptr);
        LineTo(dc, 5, 10);
        MoveToEx(dc, 7, 4, nullptr);
        LineTo(dc, 15, 4);
        MoveToEx(dc, 11, 4, nullptr);
        LineTo(dc, 11, 12);
        break;
    }
    // The old pen and bitmap go back first: GDI does not properly delete a selected pen, and the
    // returned bitmap must not stay selected in a device context when the image list reads it.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    return bitmap;
}

bool FaceListed(const DynPtrArray<VokText>& faces, const VokText& face)
{
    for (int32_t i = 0; i < faces.Count(); ++i)
        if (*faces.Items()[i] == face)
            return true;
    return false;
}

} // namespace

// ---- FontCombo ------------------------------------------------------------------------

FontCombo::FontCombo(DialogFrame* dialog, int32_t controlId, VokText* face, int32_t* variable)
    : IconComboBox(dialog, controlId, variable ? variable : &m_scratch), m_ownImages(nullptr),
      m_face(face), m_scratch(0)
{
    FillFonts();
}

FontCombo::FontCombo(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                     VokText* face, int32_t* variable)
    : IconComboBox(parent, layout, style, controlId, variable ? variable : &m_scratch),
      m_ownImages(nullptr), m_face(face), m_scratch(0)
{
    FillFonts();
}

FontCombo::~FontCombo()
{
    // The combo lets go of the list before it is deleted, so it never refers to freed images.
    // MakeImages keeps the same order.
    SetImageList(nullptr, false, false);
    delete m_ownImages;
    m_ownImages = nullptr;
    m_faces.DeleteAll();
}

void FontCombo::MakeImages()
{
    SetImageList(nullptr, false, false);
    delete m_ownImages;
    m_ownImages = new (std::nothrow) ImageList(SIZE{16, 12}, ILC_MASK | ILC_COLOR4, 0, 1);
    if (!m_ownImages || !m_ownImages->Handle())
        return;
    for (int32_t kind = 0; kind < 3; ++kind) {
        HBITMAP picture = FontKindPicture(kind);
        if (!picture)
            continue;
        // Silver, the background of the pictures, becomes the transparent colour. The image list
        // copies the bitmap, so it can be deleted right after.
        ImageList_AddMasked(m_ownImages->Handle(), picture, RGB(192, 192, 192));
        DeleteObject(picture);
    }
    SetImageList(m_ownImages, false, false);
}

VokText FontCombo::FaceAt(int32_t i) const
{
    return i >= 0 && i < m_faces.Count() && m_faces.Items()[i] ? *m_faces.Items()[i] : VokText();
}

void FontCombo::FillFonts()
{
    if (!m_handle)
        return;
    // The entries outlive the device context, which is needed only while enumerating and is closed
    // at the end of the inner block.
    DynPtrArray<FontEntry> fonts(true);
    {
        DeviceFonts device(nullptr);
        device.EnumAllFonts(fonts);
    }
    ResetContent();
    m_faces.DeleteAll();
    MakeImages();
    for (int32_t i = 0; i < fonts.Count(); ++i) {
        const FontEntry* font = fonts.Items()[i];
        if (!font || !(font->FontType() & TRUETYPE_FONTTYPE))
            continue;
        VokText face = font->GetFaceName();
        // Enumeration can report one face several times, for instance once per script, so repeated
        // names are dropped here.
        if (face.IsEmpty() || FaceListed(m_faces, face))
            continue;
        m_faces.InsertAt(new VokText(face), -1);
    }
    // Natural order: numbers by value, letters without regard to case.
    for (int32_t i = 1; i < m_faces.Count(); ++i) {
        VokText* moving = m_faces.Items()[i];
        int32_t j = i;
        while (j > 0 && m_faces.Items()[j - 1]->CompareNatural(*moving, true, false) > 0) {
            m_faces.Items()[j] = m_faces.Items()[j - 1];
            --j;
        }
        m_faces.Items()[j] = moving;
    }
    // Added after sorting, so that the stroke font keeps position 0, on which its picture and the
    // fallback in Load depend.
    m_faces.InsertAt(new VokText(StrokeFontName), 0);
    // Each item carries its position i in m_faces. Position 0 gets picture 1, the stroked A, and
    // the others picture 2. An item the list refuses is deleted here, as nobody else holds it.
    for (int32_t i = 0; i < m_faces.Count(); ++i)
        if (IconComboItem* item = new (std::nothrow)
                IconComboItem(m_faces.Items()[i]->CStr(), i == 0 ? 1 : 2, 0, i))
            if (AddItem(item, -1) < 0)
                delete item;
    AdjustDroppedWidth();
}

int32_t FontCombo::Load()
{
    const int32_t result = DataStore::Load();
    if (InternalKind() != DataKindInt)
        return result;
    // The name decides the position: with Scribe.fnt, Arial, Tahoma listed and Tahoma bound, it is
    // 2. A face that is not installed falls back to 0, the stroke font.
    int32_t position = -1;
    if (m_face)
        for (int32_t i = 0; i < m_faces.Count(); ++i)
            if (*m_faces.Items()[i] == *m_face) {
                position = i;
                break;
            }
    if (position < 0 && m_faces.Count() > 0)
        position = 0;
    SetHeldInt(position);
    const int32_t entry = FindEntry(position);
    if (entry >= 0)
        SetCurSel(entry);
    return result;
}

int32_t FontCombo::Save()
{
    if (InternalKind() != DataKindInt)
        return DataStore::Save();
    // The name is written before the base class saves the number; a selection outside the list
    // gives an empty name.
    if (m_face)
        *m_face = FaceAt(static_cast<int32_t>(GetCurSelData(0)));
    return DataStore::Save();
}

// ---- FontSizesCombo -----------------------------------------------------------------

FontSizesCombo::FontSizesCombo(DialogFrame* dialog, int32_t controlId, VokText* face,
                               int32_t* variable)
    : ComboBox(dialog, controlId, variable), m_face(face)
{
    // Must precede FillSizes, which ends with a Load that already relies on the binding to item
    // numbers.
    SetItemDataBinding(1);
    FillSizes();
}

FontSizesCombo::FontSizesCombo(Window* parent, StdSize* layout, uint32_t style,
                               int32_t controlId, VokText* face, int32_t* variable)
    : ComboBox(parent, layout, style, controlId, variable), m_face(face)
{
    SetItemDataBinding(1);
    FillSizes();
}

FontSizesCombo::~FontSizesCombo() = default;

void FontSizesCombo::FillSizes()
{
    ResetContent();
    static const int32_t sizes[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                    14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    for (int32_t size : sizes) {
        VokText text;
        text.Format(u"%d %s", size, UiText(666));
        // The item for 12 points carries 120, so a bound value of 120 selects it.
        AddItem(text.CStr(), size * 10);
    }
    Load();
}
