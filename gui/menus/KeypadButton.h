// KeypadButton: one key of an on-screen keypad page: a caption or a picture,
// colours, a cell position and span on the page's grid, and the keystrokes
// that pressing it sends.
#ifndef VOK_GUI_MENUS_KEYPADBUTTON_H
#define VOK_GUI_MENUS_KEYPADBUTTON_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/IntRect.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class Display;
class ImageList;

// Keystroke codes: a virtual-key code in bits 0-15 with the modifier bits.
const uint32_t KeystrokeShift = 0x20000000u;
const uint32_t KeystrokeAlt = 0x40000000u;
const uint32_t KeystrokeCtrl = 0x80000000u;
const uint32_t KeystrokeKeyMask = 0x0000FFFFu;

// Where synthesised key events go (keybd_event by default).
typedef void (*KeyEventFunction)(uint8_t virtualKey, uint8_t scanCode, uint32_t flags);

class KeypadButton : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 8120401;
    // A colour word of -1: the system default for its use.
    static constexpr uint32_t DefaultColour = 0xFFFFFFFFu;

    KeypadButton();
    KeypadButton(const KeypadButton& other);
    KeypadButton& operator=(const KeypadButton& other);
    ~KeypadButton() override;

    static Storable* Create();
    static void RegisterStoredClass();

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;

    // Every stored field and the keystrokes; the image-list index stays.
    void CopyFrom(const KeypadButton& other);
    KeypadButton* Clone() const;
    // Same stored fields and keystrokes.
    bool SameContent(const KeypadButton& other) const;

    // Outline and fill, then the picture (when shown and listed) or the
    // caption centred on one line. The image list may be null.
    void Draw(Display* display, const IntRect& rect, ImageList* images, bool selected) const;
    // Synthesises the keystrokes in order, bringing Shift, Alt and Ctrl to
    // each code's state and back to the physical state at the end; hold ms
    // between key down and up, gap ms between codes.
    void SendKeystrokes(int32_t holdMs, int32_t gapMs) const;
    // Returns the previous function; null restores keybd_event.
    static KeyEventFunction SetKeyEventFunction(KeyEventFunction function);

    const VokText& GetImageFile() const { return m_imageFile; }
    void SetImageFile(const char16_t* path) { m_imageFile.AssignStr(path); }
    RGBColour GetBackColour() const { return m_backColour; }
    void SetBackColour(RGBColour colour) { m_backColour = colour; }
    RGBColour GetTextColour() const { return m_textColour; }
    void SetTextColour(RGBColour colour) { m_textColour = colour; }
    const VokText& GetCaption() const { return m_caption; }
    void SetCaption(const char16_t* caption) { m_caption.AssignStr(caption); }
    bool GetShowImage() const { return m_showImage != 0; }
    void SetShowImage(bool show) { m_showImage = show ? 1 : 0; }
    DynArray<uint32_t>& Keystrokes() { return m_keystrokes; }
    const DynArray<uint32_t>& Keystrokes() const { return m_keystrokes; }
    int32_t GetColumn() const { return m_column; }
    int32_t GetRow() const { return m_row; }
    int32_t GetColumnSpan() const { return m_columnSpan; }
    int32_t GetRowSpan() const { return m_rowSpan; }
    void SetCell(int32_t column, int32_t row) { m_column = column; m_row = row; }
    void SetSpan(int32_t columns, int32_t rows) { m_columnSpan = columns; m_rowSpan = rows; }
    int32_t GetBuiltInImage() const { return m_builtInImage; }
    void SetBuiltInImage(int32_t cell) { m_builtInImage = cell; }
    int32_t GetStoredImage() const { return m_storedImage; }
    void SetStoredImage(int32_t entry) { m_storedImage = entry; }
    int32_t GetImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int32_t index) { m_imageIndex = index; }

private:
    VokText m_imageFile;
    RGBColour m_backColour;
    RGBColour m_textColour;
    VokText m_caption;
    int32_t m_showImage;
    DynArray<uint32_t> m_keystrokes;
    int32_t m_columnSpan;
    int32_t m_rowSpan;
    int32_t m_column;
    int32_t m_row;
    int32_t m_builtInImage;
    int32_t m_storedImage;
    int32_t m_imageIndex;   // derived: the picture in the page's image list
};

#endif
