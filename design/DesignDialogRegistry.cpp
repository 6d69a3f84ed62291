/*
 * Keeps the dialogs and their kinds in two parallel arrays, where the same index belongs together,
 * and a second such pair for dialogs hidden for a while. Adding and removing must touch both
 * arrays of a pair. The registry deletes its dialogs itself, in Close and CloseAll.
 */
#include "design/DesignDialogRegistry.h"

DesignDialogRegistry::~DesignDialogRegistry()
{
    CloseAll();
}

DesignLineModelessDialog* DesignDialogRegistry::Find(int32_t kind)
{
    const int32_t at = m_kinds.Find(kind);
    return at >= 0 && at < m_dialogs.Count() ? m_dialogs.Items()[at] : nullptr;
}

void DesignDialogRegistry::Register(int32_t kind, DesignLineModelessDialog* dialog)
{
    if (!dialog)
        return;
    m_kinds.InsertAt(kind, -1);
    m_dialogs.InsertAt(dialog, -1);
}

bool DesignDialogRegistry::Close(int32_t kind)
{
    const int32_t at = m_kinds.Find(kind);
    if (at < 0 || at >= m_dialogs.Count())
        return false;
    DesignLineModelessDialog* dialog = m_dialogs.RemoveAt(at, false);
    m_kinds.RemoveAt(at);
    // The dialog must leave the hidden list before it is deleted, or ShowHidden would call a dead
    // object. Walking backwards keeps the remaining indexes right after a removal.
    for (int32_t i = m_hidden.Count() - 1; i >= 0; --i)
        if (m_hidden.Items()[i] == dialog) {
            m_hidden.RemoveAt(i, false);
            m_hiddenKinds.RemoveAt(i);
        }
    delete dialog;
    return true;
}

void DesignDialogRegistry::ShowAll(bool visible)
{
    for (int32_t i = 0; i < m_dialogs.Count(); ++i)
        m_dialogs.Items()[i]->Show(visible);
}

void DesignDialogRegistry::SetObjectForAll(DesignObj* object)
{
    for (int32_t i = 0; i < m_dialogs.Count(); ++i)
        m_dialogs.Items()[i]->SetDesignObject(object);
}

void DesignDialogRegistry::ObjectRemoved(int64_t id)
{
    for (int32_t i = 0; i < m_dialogs.Count(); ++i)
        m_dialogs.Items()[i]->ObjectRemoved(id);
}

void DesignDialogRegistry::RefreshAll()
{
    for (int32_t i = 0; i < m_dialogs.Count(); ++i)
        m_dialogs.Items()[i]->RefreshContents();
}

void DesignDialogRegistry::HideShown()
{
    for (int32_t i = 0; i < m_dialogs.Count(); ++i) {
        DesignLineModelessDialog* dialog = m_dialogs.Items()[i];
        // A dialog that is already hidden is not remembered, so ShowHidden does not bring it up.
        if (!dialog->IsShown())
            continue;
        dialog->Show(false);
        m_hidden.InsertAt(dialog, -1);
        m_hiddenKinds.InsertAt(m_kinds.At(i), -1);
    }
}

void DesignDialogRegistry::ShowHidden()
{
    for (int32_t i = 0; i < m_hidden.Count(); ++i)
        m_hidden.Items()[i]->Show(true);
    m_hidden.Clear();
    m_hiddenKinds.RemoveAll();
}

void DesignDialogRegistry::CloseAll()
{
    // Two loops, so that every dialog hears of the closing while all the others still exist.
    for (int32_t i = 0; i < m_dialogs.Count(); ++i)
        m_dialogs.Items()[i]->Closing();
    for (int32_t i = 0; i < m_dialogs.Count(); ++i)
        delete m_dialogs.Items()[i];
    m_dialogs.Clear();
    m_kinds.RemoveAll();
    m_hidden.Clear();
    m_hiddenKinds.RemoveAll();
}
