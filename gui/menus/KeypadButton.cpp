/*
 * Holds one button of a grid: its colours, caption, image, cell position and span, and the
 * keystrokes it plays. Copying, assignment and Clone share CopyFrom, while Serialise reads and
 * writes the same fields in one fixed order. SendKeystrokes plays the stored codes through a key
 * event function shared by all buttons, which SetKeyEventFunction can replace. The index Draw uses
 * to pick an image is working state: it is not copied, compared or stored.
 */
#include "gui/menus/KeypadButton.h"

#include <windows.h>
#include <commctrl.h>

#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wPen.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

void SystemKeyEvent(uint8_t virtualKey, uint8_t scanCode, uint32_t flags)
{
    keybd_event(virtualKey, scanCode, flags, 0);
}

// Never null: SetKeyEventFunction puts the system function back when given null.
KeyEventFunction g_keyEvent = &SystemKeyEvent;

void SendKey(uint32_t virtualKey, bool down)
{
    uint8_t scan = uint8_t(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    g_keyEvent(uint8_t(virtualKey), scan, down ? 0 : KEYEVENTF_KEYUP);
}

// Brings one modifier key from its current state to the wanted one.
void MatchModifier(uint32_t virtualKey, bool wanted, bool& current)
{
    // Sends an event only on a difference, so a modifier shared by successive keystrokes stays
    // down between them.
    if (wanted != current)
        SendKey(virtualKey, wanted);
    current = wanted;
}

// DefaultColour is resolved at each drawing, so such a button follows changes of the system
// colours.
RGBColour ColourOr(RGBColour colour, int32_t systemIndex)
{
    if (colour.Word() == KeypadButton::DefaultColour)
        return RGBColour(uint32_t(GetSysColor(systemIndex)));
    return colour;
}

} // namespace

// An image index of -1 means no image, and Draw then shows the caption.
KeypadButton::KeypadButton()
    : m_backColour(DefaultColour), m_textColour(DefaultColour), m_showImage(0),
      m_columnSpan(1), m_rowSpan(1), m_column(0), m_row(0), m_builtInImage(-1),
      m_storedImage(-1), m_imageIndex(-1)
{
}

KeypadButton::KeypadButton(const KeypadButton& other)
    : Storable(other), m_imageIndex(-1)
{
    CopyFrom(other);
}

// Leaves m_imageIndex of the target as it was; the copy constructor sets it to -1.
KeypadButton& KeypadButton::operator=(const KeypadButton& other)
{
    Storable::operator=(other);
    CopyFrom(other);
    return *this;
}

KeypadButton::~KeypadButton() = default;

Storable* KeypadButton::Create()
{
    return new KeypadButton;
}

void KeypadButton::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // Lets the function be called more than once without registering the class twice.
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &KeypadButton::Create, ClassIdValue, u"KeypadButton");
}

// A new stored field has to be added here, in SameContent and in Serialise, or copies, comparisons
// and saved buttons will drift apart.
void KeypadButton::CopyFrom(const KeypadButton& other)
{
    if (&other == this)
        return;
    m_imageFile = other.m_imageFile;
    m_backColour = other.m_backColour;
    m_textColour = other.m_textColour;
    m_caption = other.m_caption;
    m_showImage = other.m_showImage;
    m_keystrokes.Assign(other.m_keystrokes);
    m_columnSpan = other.m_columnSpan;
    m_rowSpan = other.m_rowSpan;
    m_column = other.m_column;
    m_row = other.m_row;
    m_builtInImage = other.m_builtInImage;
    m_storedImage = other.m_storedImage;
}

KeypadButton* KeypadButton::Clone() const
{
    KeypadButton* copy = new KeypadButton;
    copy->CopyFrom(*this);
    return copy;
}

bool KeypadButton::SameContent(const KeypadButton& other) const
{
    if (m_imageFile != other.m_imageFile || m_backColour != other.m_backColour ||
        m_textColour != other.m_textColour || m_caption != other.m_caption ||
        m_showImage != other.m_showImage || m_columnSpan != other.m_columnSpan ||
        m_rowSpan != other.m_rowSpan || m_column != other.m_column || m_row != other.m_row ||
        m_builtInImage != other.m_builtInImage || m_storedImage != other.m_storedImage ||
        m_keystrokes.Count() != other.m_keystrokes.Count())
        return false;
    // The counts were found equal above, so both lists end together and walking them in step
    // misses nothing.
    const DynArray<uint32_t>::Node* a = m_keystrokes.FirstNode();
    const DynArray<uint32_t>::Node* b = other.m_keystrokes.FirstNode();
    for (; a && b; a = a->next, b = b->next) {
        if (a->value != b->value)
            return false;
    }
    return true;
}

void KeypadButton::Serialise(StoreArchive& archive)
{
    // Colours travel as plain words in locals. When writing, assigning them back below changes
    // nothing.
    uint32_t back = m_backColour.Word();
    uint32_t text = m_textColour.Word();
    // The order of these transfers is the stored layout; moving one would misread buttons already
    // saved.
    archive.Transfer(back);
    archive.Transfer(text);
    archive.TransferText(m_imageFile);
    archive.TransferText(m_caption);
    archive.TransferInt32(m_showImage);
    archive.TransferInt32(m_columnSpan);
    archive.TransferInt32(m_rowSpan);
    archive.TransferInt32(m_column);
    archive.TransferInt32(m_row);
    archive.TransferInt32(m_builtInImage);
    archive.TransferInt32(m_storedImage);
    m_backColour = RGBColour(back);
    m_textColour = RGBColour(text);
    archive.NextSection();

    if (archive.IsReading()) {
        m_keystrokes.RemoveAll();
        int32_t count = 0;
        archive.TransferInt32(count);
        // The count comes from the archive, so it is checked against 4 bytes per code before the
        // loop trusts it. If it does not fit, the list stays empty; an archive error ends the loop
        // early.
        if (archive.CountFits(count, 4)) {
            for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
                uint32_t code = 0;
                if (archive.Transfer(code))
                    m_keystrokes.InsertAt(code, -1);
            }
        }
    } else {
        int32_t count = m_keystrokes.Count();
        archive.TransferInt32(count);
        for (DynArray<uint32_t>::Node* node = m_keystrokes.FirstNode(); node; node = node->next)
            archive.Transfer(node->value);
    }
    archive.EndObject();
}

void KeypadButton::Draw(Display* display, const IntRect& rect, ImageList* images,
                        bool selected) const
{
    if (!display)
        return;
    RGBColour textColour = selected ? RGBColour(uint32_t(GetSysColor(COLOR_HIGHLIGHTTEXT)))
                                    : ColourOr(m_textColour, COLOR_WINDOWTEXT);
    // Selection overrides the button's own colours with the system highlight pair.
    RGBColour fillColour = selected ? RGBColour(uint32_t(GetSysColor(COLOR_HIGHLIGHT)))
                                    : ColourOr(m_backColour, COLOR_WINDOW);
    wPen pen(RGBColour(0, 0, 0), PS_SOLID, 1);
    wBrush brush(fillColour);
    display->PushPen(&pen);
    display->PushBrush(&brush);
    int32_t oldMode = display->SetBkMode(TRANSPARENT);
    RGBColour oldText = display->GetTextColour();
    display->SetTextColour(textColour);

    display->DrawRectangle(rect);
    // Without a list or a valid index the caption is drawn instead, even if m_showImage is set.
    if (m_showImage && m_imageIndex >= 0 && images) {
        SIZE cell = images->CellSize();
        // Centres the image: a width of 40 and a cell of 16 give an offset of 12.
        int32_t x = rect.left + (rect.Width() - cell.cx) / 2;
        int32_t y = rect.top + (rect.Height() - cell.cy) / 2;
        images->Draw(display, m_imageIndex, x, y, RGBColour(CLR_NONE), RGBColour(CLR_NONE),
                     ILD_TRANSPARENT, ImageList::StateNormal);
    } else if (!m_caption.IsEmpty()) {
        display->DrawTextInRect(rect, m_caption.CStr(), 0, 0, DT_NOPREFIX);
    }

    // Restores what was changed in reverse order. The pen and brush are locals, so they must be
    // popped before the function returns.
    display->SetTextColour(oldText);
    display->SetBkMode(oldMode);
    display->PopBrush();
    display->PopPen();
}

// Returns null for the system function, so the result can be handed back later to restore the
// earlier state.
KeyEventFunction KeypadButton::SetKeyEventFunction(KeyEventFunction function)
{
    KeyEventFunction previous = g_keyEvent;
    g_keyEvent = function ? function : &SystemKeyEvent;
    return previous == &SystemKeyEvent ? nullptr : previous;
}

// Blocks the calling thread while it sleeps: three codes with a hold of 20 and a gap of 50 take at
// least 3 * 20 + 2 * 50 = 160 ms.
void KeypadButton::SendKeystrokes(int32_t holdMs, int32_t gapMs) const
{
    // GetKeyState is negative while the key is down. These three values are the starting point for
    // the modifiers and the state restored at the end.
    const bool physicalCtrl = GetKeyState(VK_CONTROL) < 0;
    const bool physicalAlt = GetKeyState(VK_MENU) < 0;
    const bool physicalShift = GetKeyState(VK_SHIFT) < 0;
    if (m_keystrokes.Count() == 0)
        return;
    bool shift = physicalShift;
    bool alt = physicalAlt;
    bool ctrl = physicalCtrl;
    bool first = true;
    for (const DynArray<uint32_t>::Node* node = m_keystrokes.FirstNode(); node;
         node = node->next) {
        uint32_t code = node->value;
        if (!first && gapMs > 0)
            Sleep(DWORD(gapMs));
        first = false;
        // Modifiers are brought into line before the key goes down. For Ctrl+C followed by Ctrl+V,
        // Ctrl is pressed once before C and stays down for V. A Shift the user holds is lifted for
        // codes without it.
        MatchModifier(VK_SHIFT, (code & KeystrokeShift) != 0, shift);
        MatchModifier(VK_MENU, (code & KeystrokeAlt) != 0, alt);
        MatchModifier(VK_CONTROL, (code & KeystrokeCtrl) != 0, ctrl);
        uint32_t key = code & KeystrokeKeyMask;
        uint8_t scan = uint8_t(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        g_keyEvent(uint8_t(key), scan, 0);
        if (holdMs > 0)
            Sleep(DWORD(holdMs));
        g_keyEvent(uint8_t(key), scan, KEYEVENTF_KEYUP);
    }
    // Returns the modifiers to the state read at the start: those pressed only for the codes are
    // released, and those lifted from under the user's fingers are pressed again.
    MatchModifier(VK_SHIFT, physicalShift, shift);
    MatchModifier(VK_MENU, physicalAlt, alt);
    MatchModifier(VK_CONTROL, physicalCtrl, ctrl);
}
