// KeypadLayout: one page of the on-screen keypad: a named grid of cells of
// one button size with gaps, its buttons, an optional background picture and
// the store of pictures that travel inside the page.
#ifndef VOK_GUI_MENUS_KEYPADLAYOUT_H
#define VOK_GUI_MENUS_KEYPADLAYOUT_H

#include <windows.h>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/IntRect.h"
#include "core/VokText.h"
#include "gui/draw/wBitmapList.h"
#include "gui/menus/KeypadButton.h"
#include "persist/Storable.h"

class ImageList;
class wBitmap;

class KeypadLayout : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 8120402;
    static constexpr int32_t StoredVersion = 1;
    // The built-in picture strip: cells of 32 x 32.
    static constexpr int32_t BuiltInImageCount = 15;
    static constexpr int32_t BuiltInImageSize = 32;

    KeypadLayout();
    ~KeypadLayout() override;
    KeypadLayout(const KeypadLayout&) = delete;
    KeypadLayout& operator=(const KeypadLayout&) = delete;

    static Storable* Create();
    static void RegisterStoredClass();

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;

    // The stored fields, deep copies of the buttons and the bitmap store;
    // the image list and the decoded background stay this page's own.
    void CopyFrom(const KeypadLayout& other);
    // Same stored fields, buttons and stored pictures.
    bool SameContent(const KeypadLayout& other) const;

    // ---- geometry (pixels, relative to the top-left of the grid area) ----
    // The gaps in pixels.
    SIZE GapPixels() const;
    IntRect ButtonRect(int32_t column, int32_t row, int32_t columnSpan, int32_t rowSpan) const;
    // Empty when there is no button i.
    IntRect ButtonRectAt(int32_t i) const;
    // The first button in list order containing the point, or -1.
    int32_t HitTest(const IntPoint& point) const;
    // The cell containing the point, or (-1, -1).
    IntPoint CellAt(const IntPoint& point) const;
    SIZE ContentSize() const;

    // ---- pictures ----
    // Rebuilds the image list and the decoded background, embedding pictures
    // read from files into the store. False when a button's file could not
    // be read.
    bool RebuildImages();
    // The store keeps an encoded copy; the caller keeps the bitmap. Each
    // rebuilds the images. Add returns the new entry (-1 when none).
    int32_t AddBitmap(wBitmap* bitmap);
    void ReplaceBitmap(int32_t i, wBitmap* bitmap);
    void RemoveBitmap(int32_t i);

    // The built-in numeric keypad.
    void SetDefault();
    // No buttons, name, background or pictures; 0 x 0 cells of 32 x 32.
    void Reset();

    // Picture file names relative to the folder, and back to full paths.
    void MakePathsRelative(const char16_t* folder);
    void MakePathsAbsolute(const char16_t* folder);

    // ---- fields ----
    const VokText& GetName() const { return m_name; }
    void SetName(const char16_t* name) { m_name.AssignStr(name); }
    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }
    void SetGrid(int32_t columns, int32_t rows) { m_columns = columns; m_rows = rows; }
    int32_t GetButtonWidth() const { return m_buttonWidth; }
    int32_t GetButtonHeight() const { return m_buttonHeight; }
    void SetButtonSize(int32_t width, int32_t height) { m_buttonWidth = width; m_buttonHeight = height; }
    // In dialog units.
    int32_t GetGapX() const { return m_gapX; }
    int32_t GetGapY() const { return m_gapY; }
    void SetGaps(int32_t x, int32_t y) { m_gapX = x; m_gapY = y; }
    // Entries may be null.
    DynPtrArray<KeypadButton>& Buttons() { return m_buttons; }
    const DynPtrArray<KeypadButton>& Buttons() const { return m_buttons; }
    int32_t ButtonCount() const { return m_buttons.Count(); }
    KeypadButton* GetButton(int32_t i) const;
    // Appends the button (taken over); its index.
    int32_t AddButton(KeypadButton* button);
    bool GetBackgroundOn() const { return m_backgroundOn != 0; }
    void SetBackgroundOn(bool on) { m_backgroundOn = on ? 1 : 0; }
    int32_t GetBackgroundStoredImage() const { return m_backgroundStoredImage; }
    void SetBackgroundStoredImage(int32_t entry) { m_backgroundStoredImage = entry; }
    const VokText& GetBackgroundFile() const { return m_backgroundFile; }
    void SetBackgroundFile(const char16_t* path) { m_backgroundFile.AssignStr(path); }
    wBitmapList& Bitmaps() { return m_bitmaps; }
    const wBitmapList& Bitmaps() const { return m_bitmaps; }
    // Derived state, valid after RebuildImages; may be null.
    ImageList* GetImageList() const { return m_imageList; }
    wBitmap* GetBackgroundBitmap() const { return m_background; }

private:
    void DropImageList();
    // The button's picture added to the image list; its index, or -1.
    int32_t AddToImageList(wBitmap* bitmap, RGBColour transparent);
    void RemoveTrailingNulls();

    ImageList* m_imageList;
    wBitmapList m_bitmaps;
    VokText m_name;
    int32_t m_columns;
    int32_t m_rows;
    int32_t m_buttonWidth;
    int32_t m_buttonHeight;
    int32_t m_gapX;
    int32_t m_gapY;
    DynPtrArray<KeypadButton> m_buttons;
    int32_t m_backgroundOn;
    int32_t m_backgroundStoredImage;
    wBitmap* m_background;
    VokText m_backgroundFile;
};

#endif
