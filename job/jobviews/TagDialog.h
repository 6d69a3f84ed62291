// TagDialog: a modeless dialog that shows results about the entries of a job
// list; closing it marks it accepted, which its owner reads as "closed".
#ifndef VOK_JOB_JOBVIEWS_TAGDIALOG_H
#define VOK_JOB_JOBVIEWS_TAGDIALOG_H

#include "gui/dialogs/FormDialog.h"

class TagDialog : public FormDialog
{
public:
    TagDialog(Window* parent, const ResourceRef& dialogTemplate, bool handlesOk,
              bool handlesCancel)
        : FormDialog(parent, dialogTemplate, handlesOk, handlesCancel)
    {
    }
    TagDialog(Window* parent, const DialogTemplate* dialogTemplate, bool handlesOk,
              bool handlesCancel)
        : FormDialog(parent, dialogTemplate, handlesOk, handlesCancel)
    {
    }

    LRESULT OnClose(const WinMessage& message) override
    {
        m_accepted = 1;
        return FormDialog::OnClose(message);
    }
    // Brings the shown results up to date.
    virtual void Refresh() {}
};

#endif
