// Test pages for the property dialog tests: an in-memory page template with
// one edit bound to an int in 0..10, and a page that records its set-up and
// answers OnSetActive and OnKillActive as told.
#ifndef VOK_GUI_TESTS_PROPERTYPAGEFIXTURE_H
#define VOK_GUI_TESTS_PROPERTYPAGEFIXTURE_H

#include <windows.h>

#include <cstdlib>
#include <string>

#include "app/Application.h"
#include "gui/controls/Control.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/PropertyDialog.h"
#include "testing/VokTest.h"

// An edit bound to an int in 0..10.
class PageField : public Control
{
public:
    PageField(DialogFrame* dialog, int32_t id, int32_t* variable) : Control(dialog, id, -1, -1)
    {
        SetInternalKind(DataKindInt);
        BindInt(variable);
        SetRange(0, 10);
    }
    // The base Load has to run first, because the text is made from the held value it fetches. Its
    // result is passed on unchanged.
    int32_t Load() override
    {
        int32_t result = DataStore::Load();
        VokText text;
        text.SetInteger(HeldInt());
        SetWindowText(text);
        return result;
    }
    // Reads the edit's text into the held value and lets the base class judge it. Text without a
    // leading number becomes 0 through atoi, which lies within the range.
    bool Validate() override
    {
        std::string narrow = VokTestNarrow(GetWindowText().CStr());
        SetHeldInt(std::atoi(narrow.c_str()));
        return DataStore::Validate();
    }
};

// The edit's id 100 ties the template to PageField and Type, which look the control up by it. The
// title "Page" serves as the caption of folder pages.
inline void PageTemplate(DialogTemplate& t)
{
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 200, 120, u"Page");
    t.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP, 8, 8, 80, 12, 100, u"");
}

class TestPage : public PropertyPage
{
public:
    TestPage(PropertyDialog* dialog, const DialogTemplate* t, const char16_t* caption,
             int32_t* variable)
        : PropertyPage(dialog, t, caption, nullptr), m_variable(variable)
    {
    }
    // A page without a dialog (for folders).
    TestPage(Window* parent, const DialogTemplate* t, int32_t* variable)
        : PropertyPage(parent, t), m_variable(variable)
    {
    }
    LRESULT SetUpControls(const WinMessage&) override
    {
        ++setUps;
        // Without a variable the edit stays unbound and field stays null.
        if (m_variable) {
            field = new PageField(this, 100, m_variable);
            LoadControls();
        }
        return 0;
    }
    int32_t OnSetActive(int32_t index) override
    {
        // Counted before the answer, so a refused activation counts too.
        ++activations;
        return setActiveAnswer ? setActiveAnswer : 0;
    }
    int32_t OnKillActive(int32_t direction) override
    {
        lastDirection = direction;
        return killActiveAnswer;
    }
    // Replaces the edit's text directly; the bound variable is untouched until the page's data is
    // stored.
    void Type(const char16_t* text)
    {
        SetDlgItemTextW(Handle(), 100, reinterpret_cast<const WCHAR*>(text));
    }

    int32_t* m_variable;
    PageField* field = nullptr;
    int setUps = 0;
    int activations = 0;
    int32_t setActiveAnswer = 1;
    int32_t killActiveAnswer = 1;
    // -99 stands for a page that has not been asked yet.
    int32_t lastDirection = -99;
};

class PropertyTestBase : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        PageTemplate(m_template);
    }
    // Derived classes must destroy their windows before calling this, as the Application goes
    // here.
    void TearDown() override { delete m_app; }
    Application* m_app;
    DialogTemplate m_template;
};

#endif
