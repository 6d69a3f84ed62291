// StaticIcon: a "STATIC" icon that shows a hint when the mouse rests on it
// and, bound to a text, opens a small editor for the text when clicked.
#ifndef VOK_GUI_CONTROLS_STATICICON_H
#define VOK_GUI_CONTROLS_STATICICON_H

#include "core/RGBColour.h"
#include "gui/controls/Control.h"

class ImageList;
class OneShotTimer;
class wBitmap;
class wCursor;
class wIcon;

class StaticIcon : public Control
{
public:
    // owned: the icon is deleted with the control or when replaced.
    StaticIcon(DialogFrame* dialog, int32_t controlId, wIcon* icon, bool owned);
    StaticIcon(Window* parent, StdSize* layout, uint32_t style, int32_t controlId, wIcon* icon,
               bool owned);
    // The icon made from the bitmap (SetIconFromBitmap).
    StaticIcon(DialogFrame* dialog, int32_t controlId, wBitmap* bitmap, bool scaleInPlace,
               SIZE size, RGBColour transparent);
    StaticIcon(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
               wBitmap* bitmap, bool scaleInPlace, SIZE size, RGBColour transparent);
    ~StaticIcon() override;

    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;

    // Returns the previous icon when it was not owned; an owned one is
    // deleted and null returned.
    wIcon* SetIcon(wIcon* icon, bool owned);
    // A size of 0 or less is the bitmap's own; without a bitmap the icon is
    // cleared; a bitmap the list cannot take leaves the icon as it was.
    void SetIconFromBitmap(wBitmap* bitmap, bool scaleInPlace, SIZE size, RGBColour transparent);
    void SetIconFromImageList(int32_t index, ImageList* list, bool deleteList);
    wIcon* GetIcon() const { return m_icon; }

    // Binds the text shown as the hint and edited on a click (null: none).
    void SetPopup(const char16_t* caption, const char16_t* prompt, VokText* variable,
                  int32_t lines, const char16_t* defaultHint);
    // Returns the previous flag; a read-only icon shows its hint but no editor.
    bool SetReadOnly(bool readOnly);
    bool IsIconReadOnly() const { return m_readOnly != 0; }

    // The hint text: the held text, else the default hint; empty when none.
    VokText HintText() const;
    // The hint timer fired: shows the hint pop-up.
    void DoPopup();
    bool IsHintPending() const;

private:
    void InitIcon(wIcon* icon, bool owned);
    void ClearIcon();
    void EndHover();
    static int32_t HintTimer(void* icon);
    void ShowHint(const VokText& text);
    // Edits the held text in a prompt dialog; the dialog's store writes it.
    void OpenEditor();

    wCursor* m_linkCursor;
    int32_t m_ownsIcon;
    int32_t m_readOnly;
    wIcon* m_icon;
    VokText m_editorCaption;
    VokText m_editorPrompt;
    VokText m_defaultHint;
    int32_t m_editorLines;
    OneShotTimer* m_hintTimer;
};

#endif
