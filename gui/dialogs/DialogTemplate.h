// DialogTemplate: a dialog template assembled in memory, for dialogs run with
// DialogBoxIndirectParamW or CreateDialogIndirectParamW.
#ifndef VOK_GUI_DIALOGTEMPLATE_H
#define VOK_GUI_DIALOGTEMPLATE_H

#include <cstdint>

class DialogTemplate
{
public:
    // Atoms of the predefined control classes.
    static constexpr uint16_t ButtonClass = 0x0080;
    static constexpr uint16_t EditClass = 0x0081;
    static constexpr uint16_t StaticClass = 0x0082;
    static constexpr uint16_t ListBoxClass = 0x0083;
    static constexpr uint16_t ScrollBarClass = 0x0084;
    static constexpr uint16_t ComboBoxClass = 0x0085;

    DialogTemplate();
    ~DialogTemplate();
    DialogTemplate(const DialogTemplate&) = delete;
    DialogTemplate& operator=(const DialogTemplate&) = delete;

    // Starts a new template; DS_SETFONT is added and the font is the given
    // face (null: "MS Shell Dlg") in points. Sizes are dialog units.
    void Begin(uint32_t style, uint32_t exStyle, int16_t cx, int16_t cy,
               const char16_t* caption, uint16_t pointSize = 8,
               const char16_t* face = nullptr);
    // Appends a control of a predefined class; WS_CHILD and WS_VISIBLE are
    // added. Returns false (and marks the template failed) when no more fit.
    bool Item(uint16_t classAtom, uint32_t style, int16_t x, int16_t y, int16_t cx,
              int16_t cy, uint16_t id, const char16_t* text);
    // The same for a control of a registered class named by text.
    bool Item(const char16_t* className, uint32_t style, int16_t x, int16_t y, int16_t cx,
              int16_t cy, uint16_t id, const char16_t* text);

    int32_t ItemCount() const { return m_items; }
    int32_t ByteSize() const { return m_count * 2; }
    // The template, or null when it was not begun or something failed.
    const void* Get() const;

private:
    bool BeginItem(uint32_t style, int16_t x, int16_t y, int16_t cx, int16_t cy, uint16_t id);
    void Align();
    void Word(uint16_t w);
    void DWord(uint32_t d);
    void Text(const char16_t* s);

    uint16_t* m_words;
    int32_t m_count;
    int32_t m_capacity;
    int32_t m_items;
    int32_t m_failed;
};

#endif
