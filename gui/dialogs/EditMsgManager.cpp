/*
 * Shows a property page with one ticked line per message prompt and writes the ticks back on
 * acceptance. SetUpControls copies the id and state of each prompt into two parallel lists and
 * binds the tree's items to the state entries, so a click changes only the list. Accept then goes
 * through the lists and sets the prompts by id.
 */
#include "gui/dialogs/EditMsgManager.h"

#include "app/ResourceTexts.h"
#include "app/TextHolder.h"
#include "core/UiText.h"
#include "gui/controls/StaticText.h"
#include "gui/dialogs/MessagePrompts.h"
#include "gui/resources/VokResources.h"
#include "gui/views/TickTreeView.h"

namespace {

// Falls back to the built-in text when there is no text holder or it has nothing loaded.
VokText PromptPageText(int32_t id, const char16_t* builtIn)
{
    TextHolder* holder = TextHolder::Instance();
    return holder && holder->IsLoaded() ? VokText(UiText(id)) : VokText(builtIn);
}

} // namespace

EditMsgManager::EditMsgManager(PropertyDialog* dialog)
    : PropertyPage(dialog, ResourceRef(IDD_MESSAGE_PROMPTS, GetGuiResourceModule().CStr()), u"",
                   nullptr),
      m_tree(nullptr), m_label(nullptr)
{
    SetCaption(PromptPageText(6070, u"Message Prompts").CStr());
}

EditMsgManager::~EditMsgManager()
{
}

LRESULT EditMsgManager::SetUpControls(const WinMessage&)
{
    // Objects of an earlier opening lost their windows; the tree's ticks
    // point into the lists rebuilt below.
    delete m_label;
    delete m_tree;
    StaticText* label = m_label = new StaticText(this, IDC_PROMPTS_LABEL);
    label->SetWindowText(
        PromptPageText(6071, u"Select which Types of Messages will be Prompted For"));
    m_tree = new TickTreeView(this, IDC_PROMPTS_TREE);
    // The states are read afresh at every opening.
    m_ids.RemoveAll();
    m_states.RemoveAll();
    MessagePrompts& prompts = MessagePrompts::Program();
    for (int32_t i = 0; i < prompts.Count(); ++i) {
        MessagePrompt* prompt = prompts.At(i);
        if (!prompt)
            continue;
        // Id and state are appended together, so entry i of one list belongs to entry i of the
        // other; a skipped null prompt leaves no gap in either.
        m_ids.InsertAt(prompt->Id(), -1);
        m_states.InsertAt(prompt->IsEnabled() ? 1 : 0, -1);
        // Nodes of the list keep their place, so the binding stays valid.
        m_tree->AddTickItem(prompt->Description().CStr(), &m_states.At(m_states.Count() - 1),
                            -1, nullptr, false);
    }
    m_tree->Load();
    SizerEntry rules[] = {{label, 1, 1, 2, 1}, {m_tree, 1, 1, 2, 2}, {nullptr, 0, 0, 0, 0}};
    ApplySizers(rules);
    return 0;
}

int32_t EditMsgManager::Accept()
{
    // A non-zero result means a control was refused; the prompts then keep their old states.
    int32_t result = FormDialog::Accept();
    if (result)
        return result;
    MessagePrompts& prompts = MessagePrompts::Program();
    for (int32_t i = 0; i < m_ids.Count(); ++i)
        prompts.SetEnabled(m_ids.At(i), m_states.At(i) != 0);
    return 0;
}
