// Copying a window from the screen into a bitmap, and saving such a copy
// to a file the user picks (middle double-click on the frame with Print
// Screen held).

#include "gui/window/WindowDispatcher.h"

#include "app/Application.h"
#include "core/UiMessage.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBitmap.h"

// Copies the screen area a window covers into a new bitmap and, on request, writes it to a file
// the user picks. CaptureWindowToFile drives this: it takes the picture before the file dialog
// opens, builds a proposed name from the last path and the caption, then saves on confirmation.
// The caller of CaptureToBitmap owns the result and has to delete it.
wBitmap* Window::CaptureToBitmap(bool hideCursor)
{
    RECT rect = GetScreenRect();
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return nullptr;
    if (hideCursor)
        ShowCursor(FALSE);
    Display screen;
    screen.BeginPaint();
    SIZE size = {rect.right - rect.left, rect.bottom - rect.top};
    wBitmap* bitmap = new wBitmap(size, &screen);
    if (bitmap->IsValid()) {
        BitmapDisplay* target = new BitmapDisplay(bitmap, &screen);
        target->BeginPaint();
        screen.CopyTo(target, IntRect(rect.left, rect.top, rect.right, rect.bottom),
                      IntRect(0, 0, size.cx, size.cy), SRCCOPY, 0);
        target->EndPaint();
        // Detaches the bitmap before the target display goes, because the bitmap is returned and
        // must outlive it.
        target->SetBitmap(nullptr);
        delete target;
    }
    screen.EndPaint();
    // ShowCursor works on a counter, so the earlier hide needs exactly one matching show, also
    // when the bitmap was not valid.
    if (hideCursor)
        ShowCursor(TRUE);
    return bitmap;
}

VokText WindowDispatcher::ProposedCaptureFile(const VokText& lastPath, const VokText& caption)
{
    VokText folder = lastPath;
    VokText proposal = folder.TakeFolder(false);
    VokText name = caption;
    if (name.IsEmpty()) {
        name = u"ScreenShot";
    } else {
        static const char16_t bad[] = u"/\\\"'-[]*|";
        // Replaces the listed characters one kind at a time: "Plan [A]" becomes "Plan _A_".
        for (const char16_t* c = bad; *c; ++c)
            name.ReplaceChar(*c, u'_');
        name.TakeExtension();
    }
    proposal.Append(name);
    proposal.AppendStr(u".png");
    return proposal;
}

void WindowDispatcher::CaptureWindowToFile(Window* window)
{
    wBitmap* bitmap = window->CaptureToBitmap(true);
    if (!bitmap)
        return;
    Application* app = *Application::Instance();
    VokText proposal = WindowDispatcher::ProposedCaptureFile(app ? app->LastCapturePath() : VokText(),
                                           window->GetCaption());
    static const char16_t* const filters[] = {u"PNG Files (*.png)", u"*.png",
                                              u"Bitmap Files (*.bmp)", u"*.bmp", nullptr};
    FileSaveAsForm* dialog = new FileSaveAsForm(window, u"Save Window Capture As",
                                                proposal.CStr(), filters, 1, false, true);
    // The path is remembered before saving, so a failed save still sets the next proposal.
    if (dialog->result == 1) {
        VokText chosen = dialog->GetFileName();
        if (app)
            app->SetLastCapturePath(chosen.CStr());
        if (!bitmap->SaveAs(chosen.CStr(), 100))
            UiMessageBox(u"Failed to save bitmap", u"Error", MB_ICONERROR, 0, window->Handle());
    }
    delete dialog;
    delete bitmap;
}
