/*
 * Turns lines of text and requests from the view into command words and runs them on one 3D view.
 * ExecuteCommand splits a line into word and argument, looks the word up and posts it to the
 * container's own window; OnMessage hands it through HandleViewRequest to RunWordHandler, which
 * calls the registered handler. Commands that need input wait in a command loop, and inputWaits
 * holds one end code per wait, the innermost last. Once the outermost word has ended and nothing
 * waits, the default command starts again unless cancelDefault is set.
 */
#include "views/container/oglBaseContainer.h"

#include "app/StorableFile.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "item/ItemStruct.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "views/commands/oglCommand.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/scene/ContextMenuEntry.h"
#include "views/scene/oglDrawable.h"
#include "views/scene/oglItem.h"
#include "views/settings/ViewerOptionPages.h"

namespace {

oglBaseContainer* Container(void* target)
{
    // The words that use these handlers are registered with the container itself as target, so the
    // cast gives back the same pointer. A word with another kind of target needs a handler of its
    // own.
    return static_cast<oglBaseContainer*>(target);
}

int32_t HandleUndo(void* target, int32_t)
{
    return Container(target)->Undo();
}

int32_t HandleStandardView(void* target, int32_t n)
{
    return Container(target)->StandardView(n);
}

int32_t HandleZoomToFit(void* target, int32_t)
{
    return Container(target)->ZoomToFit();
}

int32_t HandleSettings(void* target, int32_t)
{
    return Container(target)->OpenViewerSettings();
}

int32_t HandleZoomStep(void* target, int32_t in)
{
    oglBaseContainer* c = Container(target);
    if (!c->View())
        return 0;
    // The camera is recorded before the zoom, so that undo can return to it. The two factors are
    // reciprocal, 1.25 times 0.8 being 1, so a step in and a step out cancel.
    c->PushCameraStep(VokText(in ? u"ZOOMIN" : u"ZOOMOUT"));
    c->View()->ZoomBy(in ? 1.25 : 0.8);
    return 1;
}

int32_t HandleDrawingStyle(void* target, int32_t style)
{
    oglBaseContainer* c = Container(target);
    if (!c->View())
        return 0;
    c->View()->SetRenderStyle(style);
    Window::RequestCommandUpdate(c);
    return 1;
}

int32_t HandleSelection(void* target, int32_t kind)
{
    JobOpenGL3DView* view = Container(target)->View();
    if (!view)
        return 0;
    // AddEditCommands registers the values 0, 1 and 2; whatever is neither 0 nor 1 clears the
    // selection.
    if (kind == 0)
        return view->SelectAll();
    if (kind == 1)
        return view->InvertSelection();
    return view->SelectNone(1);
}

// SELECT, ORBIT and PAN: the view's interaction mode.
int32_t HandleMode(void* target, int32_t mode)
{
    oglBaseContainer* c = Container(target);
    if (!c->View())
        return 0;
    c->View()->SetMode(mode);
    // GetPoint swaps view->mode during a wait and puts it back, but leaves this default alone, so
    // the mode chosen by the user is still recorded here.
    c->View()->defaultMode = mode;
    Window::RequestCommandUpdate(c);
    return 1;
}

// The position in the table is the style number given to SetRenderStyle, so reordering the words
// would make them switch to the wrong style.
const char16_t* const kStyleWords[7] = {u"WIREFRAME", u"WIREFRAME2D", u"WIREFRAMEHLR", u"SOLID",
                                        u"SHADED",    u"SOLIDLINES",  u"SHADEDLINES"};
// Help text ids for VIEW1 to VIEW10, indexed by the view number less one.
const int32_t kViewHelp[10] = {1352, 1353, 1709, 1710, 1189, 1191, 7165, 7166, 7167, 7168};

} // namespace

oglBaseContainer::oglBaseContainer(Window* parent, uint32_t features, int32_t viewMode)
    : Window(parent, nullptr, WS_CHILD | WS_VISIBLE), featureFlags(features),
      viewOption(viewMode), cancelDefault(0), view(nullptr), warnUnknownWords(1),
      cameraAnimation(0)
{
    // Created in the body because the view is given the address of viewSettings, which has to be
    // constructed by then.
    view = new JobOpenGL3DView(this, viewMode, 0, &viewSettings);
    view->ownerWindow = this;
}

oglBaseContainer::~oglBaseContainer()
{
    // The windows and bars go first, while the view still exists. Members such as viewSettings are
    // destroyed only after this body, so the view is gone before the settings it points to.
    DestroyLiveWindow();
    DestroyBars();
    // The view keeps a pointer to the settings that go with the container.
    delete view;
    view = nullptr;
}

bool oglBaseContainer::LoadViewSettings()
{
    // With no file name the settings are reset but the view keeps the flags it has.
    if (settingsFile.IsEmpty()) {
        viewSettings.Reset();
        return false;
    }
    JobOpenGLViewSettings::RegisterStoredClass();
    const bool read = ReadStorableFile(&viewSettings, settingsFile.CStr(), false);
    if (!read)
        viewSettings.Reset();
    // The value -1 stands for no stored flags and leaves the view's own in place. The test also
    // runs after a failed read, then on the reset value.
    if (view && viewSettings.viewFlags != -1)
        view->viewFlags = uint32_t(viewSettings.viewFlags);
    return read;
}

bool oglBaseContainer::SaveViewSettings()
{
    if (settingsFile.IsEmpty())
        return false;
    // The view holds the current flags, so they are copied back before writing; otherwise the file
    // would get those of the last load.
    if (view)
        viewSettings.viewFlags = int32_t(view->viewFlags);
    return WriteStorableFile(&viewSettings, settingsFile.CStr());
}

void oglBaseContainer::OnDestroy()
{
    // The bars' windows go with the container's; their objects go with it.
    colouringCombo = nullptr;
    Window::OnDestroy();
}

bool oglBaseContainer::CreateContainerWindow(HWND parentHandle, const RECT& rect, uint32_t style)
{
    if (!RegisterOwnClass(4, CS_DBLCLKS, COLOR_WINDOW))
        return false;
    // CreateWindowExW takes a width and height, so the rectangle's edges are subtracted.
    // WS_CLIPCHILDREN keeps the container's painting off the view and the bars.
    HWND handle = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(m_className.CStr()),
                                  reinterpret_cast<LPCWSTR>(u""), style | WS_CLIPCHILDREN,
                                  rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parentHandle, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!handle)
        return false;
    // The object pointer and the handle are stored before the view window is created as a child of
    // this one.
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_handle = handle;
    RECT client;
    ::GetClientRect(handle, &client);
    return view->CreateViewWindow(handle, client, WS_CHILD | WS_VISIBLE);
}

LRESULT oglBaseContainer::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case VokMsgViewRequest:
    case VokMsgDeferredWord: {
        // ExecuteCommand's heap copy of the word arrives here and is freed once the request has
        // been handled. The text of a plain view request stays with its sender.
        LRESULT result = HandleViewRequest(int32_t(message.wParam), message.lParam);
        if (message.message == VokMsgDeferredWord)
            delete reinterpret_cast<VokText*>(message.lParam);
        // A deferred word answers 1 even when its handling gave 0, so it differs from the 0 for
        // messages not dealt with here.
        return result ? result : (message.message == VokMsgDeferredWord ? 1 : 0);
    }
    case VokMsgZoomToFit:
        ZoomToFit();
        return 1;
    default:
        return 0;
    }
}

LRESULT oglBaseContainer::OnSize(const WinMessage&)
{
    // The view fills the container beside a docked pane.
    RECT client;
    if (!Handle() || !::GetClientRect(Handle(), &client))
        return 0;
    // IsWindow guards against a pane destroyed since it was docked. For a client area of 1000 by
    // 600, a dock of 200 and bars 30 high, the view gets 800 by 570 at (0, 30) and the pane 200 by
    // 600 at x 800.
    const int32_t dock = rightDock && IsWindow(rightDock) ? rightDockWidth : 0;
    // Bars the container made go along the top.
    const int32_t top = BarCount() > 0 ? PlaceBarsAtTop(client.right - dock) : 0;
    if (view && view->Handle())
        MoveWindow(view->Handle(), 0, top, client.right - dock, client.bottom - top, TRUE);
    if (dock > 0)
        MoveWindow(rightDock, client.right - dock, 0, dock, client.bottom, TRUE);
    return 0;
}

void oglBaseContainer::SetRightDock(HWND pane, int32_t width)
{
    rightDock = pane;
    // A null pane or a width of zero or less means no dock, which gives the view the full width
    // again.
    rightDockWidth = pane && width > 0 ? width : 0;
    // The container's size has not changed, so the layout is run by hand; OnSize ignores its
    // message, and an empty one will do.
    OnSize(WinMessage::MakeMessage(0));
}

// ---- command words ------------------------------------------------------------------

int32_t oglBaseContainer::FindCommandWord(const VokText& text) const
{
    // The first match from the front wins, which is why records put at position 0 take precedence
    // over later ones.
    for (int32_t i = 0; i < commandWords.Count(); ++i) {
        const CommandWordRecord* r = commandWords.Items()[i];
        // Without the check for an empty alias, an empty text would match a record that has none.
        if (r->word.Equals(text) || (!r->alias.IsEmpty() && r->alias.Equals(text)))
            return i;
    }
    return -1;
}

int32_t oglBaseContainer::AddCommandWord(const char16_t* word, const char16_t* alias,
                                         const char16_t* help, void* target,
                                         CommandWordHandler handler, int32_t flags,
                                         int32_t value)
{
    // Only the new word is checked, against both words and aliases. A new alias that is already
    // taken is accepted, but the record nearer the front answers to it.
    if (FindCommandWord(VokText(word)) >= 0)
        return -1;
    CommandWordRecord* record = new CommandWordRecord();
    record->word = word;
    record->alias = alias ? alias : u"";
    record->helpText = help ? help : u"";
    record->target = target;
    record->handler = handler;
    record->flags = flags;
    record->value = value;
    // Typed-input records go to the front so that they are found first. This shifts the others, so
    // an index returned earlier is not a lasting handle.
    if (flags & CommandWordRecord::TypedInput) {
        commandWords.InsertAt(record, 0);
        return 0;
    }
    commandWords.InsertAt(record, -1);
    return commandWords.Count() - 1;
}

int32_t oglBaseContainer::RemoveCommandWord(const VokText& word)
{
    const int32_t at = FindCommandWord(word);
    if (at < 0)
        return 0;
    // Records shadowed by this one go with it, since its destructor deletes them.
    // RestoreCommandWord is the call that brings a shadowed record back.
    commandWords.RemoveAt(at, true);
    return 1;
}

int32_t oglBaseContainer::ReplaceCommandWord(const char16_t* word, const char16_t* alias,
                                             const char16_t* help, void* target,
                                             CommandWordHandler handler, int32_t flags,
                                             int32_t value)
{
    CommandWordRecord* old = nullptr;
    const int32_t at = FindCommandWord(VokText(word));
    // The old record is taken out of the list without being deleted, because the new one keeps it
    // in shadowed. If the word is unknown, shadowed stays null and this simply adds the word.
    if (at >= 0)
        old = commandWords.RemoveAt(at, false);
    CommandWordRecord* record = new CommandWordRecord();
    record->word = word;
    record->alias = alias ? alias : u"";
    record->helpText = help ? help : u"";
    record->target = target;
    record->handler = handler;
    record->flags = flags;
    record->value = value;
    record->shadowed = old;
    // At the front the new record is found before others that share a word or alias. Two
    // replacements of one word form a chain, undone by two calls of RestoreCommandWord.
    commandWords.InsertAt(record, 0);
    return 0;
}

int32_t oglBaseContainer::RestoreCommandWord(const VokText& word)
{
    const int32_t at = FindCommandWord(word);
    if (at < 0)
        return 0;
    CommandWordRecord* record = commandWords.RemoveAt(at, false);
    CommandWordRecord* shadowed = record->shadowed;
    // The link must be cut before the delete, since the destructor would otherwise delete the
    // record about to be put back.
    record->shadowed = nullptr;
    delete record;
    // The old record returns at the end of the list, not at its former place. With nothing
    // shadowed the word just disappears, and the result is still 1.
    if (shadowed)
        commandWords.InsertAt(shadowed, -1);
    return 1;
}

void oglBaseContainer::AddViewCommands()
{
    // AddCommandWord refuses a word that exists, so a container that registers its own version
    // beforehand keeps it. The flag 1 is CancelWaitsFirst: UNDO ends waiting commands before it
    // runs.
    if (featureFlags & FeatureEditing)
        AddCommandWord(u"UNDO", u"U", UiText(6114), this, &HandleUndo, 1);
    if (featureFlags & FeatureStandardViews)
        for (int32_t n = 1; n <= 10; ++n) {
            // For n = 3 this registers VIEW3 with the help id 1709 and the value 3, which
            // StandardView later turns into index 2.
            VokText word;
            word.Format(u"VIEW%d", n);
            AddCommandWord(word.CStr(), nullptr, UiText(kViewHelp[n - 1]), this,
                           &HandleStandardView, 16, n);
        }
    if (featureFlags & FeatureDrawingStyles)
        for (int32_t style = 0; style < 7; ++style)
            AddCommandWord(kStyleWords[style], nullptr, kStyleWords[style], this,
                           &HandleDrawingStyle, 16, style);
    // From here on the words do not depend on feature flags. The last argument is what the shared
    // handler receives: a mode for SELECT, ORBIT and PAN, a direction for the zoom steps.
    AddCommandWord(u"ZOOMTOFIT", u"ZF", UiText(6037), this, &HandleZoomToFit, 0);
    AddCommandWord(u"SELECT", nullptr, UiText(2124), this, &HandleMode, 0, 1);
    AddCommandWord(u"ORBIT", nullptr, UiText(5838), this, &HandleMode, 0, 4);
    AddCommandWord(u"PAN", nullptr, UiText(7687), this, &HandleMode, 0, 5);
    AddCommandWord(u"ZOOMIN", u"ZI", nullptr, this, &HandleZoomStep, 0, 1);
    AddCommandWord(u"ZOOMOUT", u"ZO", nullptr, this, &HandleZoomStep, 0, 0);
    AddCommandWord(u"SETTINGS", nullptr, UiText(8480), this, &HandleSettings, 0);
}

int32_t oglBaseContainer::OpenViewerSettings()
{
    const VokText previous = SetPrompt(UiText(8480));
    ViewerSettingsChanges changes;
    const bool accepted = RunViewerSettingsDialog(this, &changes);
    if (accepted && view) {
        // These changes need the drawables built anew; for the others a fresh frame is enough. A
        // cancelled dialog leaves the view untouched.
        if (changes.farLength || changes.paperColours || changes.markerOrScale)
            view->Rebuild();
        else
            view->RenderFrame(1, 1);
    }
    SetPrompt(previous.CStr());
    return accepted ? 1 : 0;
}

// DELETE.
static int32_t HandleDeleteWord(void* target, int32_t)
{
    return static_cast<oglBaseContainer*>(target)->DeleteSelected();
}

void oglBaseContainer::AddEditCommands()
{
    // Waiting commands are cancelled before DELETE is posted, so it does not run inside their
    // input.
    if (featureFlags & FeatureClipboard)
        AddCommandWord(u"DELETE", u"DEL", UiText(6025), this, &HandleDeleteWord,
                       CommandWordRecord::CancelWaitsFirst);
    if (!(featureFlags & FeatureSelection))
        return;
    AddCommandWord(u"SELECTALL", u"SELA", UiText(1801), this, &HandleSelection, 0, 0);
    AddCommandWord(u"SELECTINV", u"SELI", UiText(1802), this, &HandleSelection, 0, 1);
    AddCommandWord(u"SELECTNONE", u"SELN", UiText(1803), this, &HandleSelection, 0, 2);
}

bool oglBaseContainer::ExecuteCommand(const VokText& line)
{
    // Parses the line and posts its word, so a true result means that the handler will run later,
    // not that it has run.
    commandLine = line;
    VokText argument;
    // Positions count from 1. In "VIEW3 abc" the blank is at 6, so characters 1 to 5 stay as the
    // word and the rest, trimmed, becomes the argument "abc".
    const int32_t blank = commandLine.FindChar(u' ', 2);
    if (blank > 0) {
        argument = commandLine.Mid(blank, commandLine.Length());
        commandLine.KeepRange(1, blank - 1);
        argument.Trim(0, u' ');
        argument.Trim(0, u'\t');
    }
    // The handler runs later and finds its argument here. Each new line overwrites it, with an
    // empty text if the line has no argument.
    if (view)
        view->commandArgument = argument;
    VokText word(commandLine);
    word.Trim(0, u' ');
    const int32_t at = word.IsEmpty() ? -1 : FindCommandWord(word);
    if (at < 0) {
        VokText trimmed(line);
        trimmed.Trim(0, u' ');
        // A blank line fails silently; other unknown words bring up the box only while
        // warnUnknownWords is set.
        if (!trimmed.IsEmpty() && warnUnknownWords) {
            VokText text;
            text.Format(u"%s \"%s\"", UiText(6072), line.CStr());
            UiMessageBox(text.CStr(), UiText(251), MB_ICONWARNING | MB_OK, 0, m_handle);
        }
        return false;
    }
    const int32_t flags = commandWords.Items()[at]->flags;
    // The whole line is kept, argument included, because Enter on an empty line runs it again.
    if (!(flags & CommandWordRecord::NotRepeatable) && view)
        view->lastCommandText = line;
    if ((flags & CommandWordRecord::CancelWaitsFirst) && IsWaitingForInput())
        CancelInput();
    // While a command waits, such a word is not run: the waiting command gets the line in
    // typedInput and the end code 4. The result is false because nothing was posted.
    if ((flags & CommandWordRecord::TypedInput) && IsWaitingForInput()) {
        if (view)
            view->typedInput = line;
        EndInputWait(4);
        return false;
    }
    // The text is allocated because the message outlives this call. The registered word is posted
    // even if an alias was typed: ZF goes out as ZOOMTOFIT.
    PostMessageW(m_handle, VokMsgDeferredWord, RequestRunWord,
                 reinterpret_cast<LPARAM>(new VokText(commandWords.Items()[at]->word)));
    return true;
}

int32_t oglBaseContainer::RunWordHandler(const VokText& word)
{
    // Looked up afresh, since the registry may have changed between posting and running.
    const int32_t at = FindCommandWord(word);
    if (at < 0)
        return 0;
    CommandWordRecord* record = commandWords.Items()[at];
    // A handler that waits for input can have another word run inside it, so the outer word is
    // saved and put back. The record is not touched after the call, as the handler may have
    // removed it.
    const VokText previous(runningWord);
    runningWord = record->word;
    if (record->handler)
        record->handler(record->target, record->value);
    runningWord = previous;
    // An empty runningWord means the outermost word has ended. The default command is then posted,
    // so it comes back after its own end too; a cancel skips one such restart and is then cleared.
    if (runningWord.IsEmpty() && !IsWaitingForInput()) {
        if (!cancelDefault && !defaultCommandLine.IsEmpty())
            ExecuteCommand(defaultCommandLine);
        cancelDefault = 0;
    }
    return 1;
}

int32_t oglBaseContainer::SetDefaultCommand(const VokText& line, int32_t runNow)
{
    defaultCommandLine = line;
    // Without runNow the line is only stored, and the result is 1.
    return runNow ? (ExecuteCommand(line) ? 1 : 0) : 1;
}

int32_t oglBaseContainer::RunDefaultCommand()
{
    // Unlike RunWordHandler, this leaves cancelDefault set when it declines.
    if (IsWaitingForInput() || cancelDefault || defaultCommandLine.IsEmpty())
        return 0;
    return ExecuteCommand(defaultCommandLine) ? 1 : 0;
}

LRESULT oglBaseContainer::HandleViewRequest(int32_t kind, LPARAM argument)
{
    // Running a word could change the view in the middle of its update, so it is put off.
    // Questions such as RequestIsWaiting are still answered at once. The 0 returned for a word put
    // off says only that it has not run yet.
    if (view && view->IsUpdating() && (kind == RequestRunWord || kind == RequestExecute ||
                                       kind == RequestEndWait)) {
        // Carried out after the update; the re-posted message owns a copy.
        LPARAM copy = argument;
        if (kind != RequestEndWait && argument)
            copy = reinterpret_cast<LPARAM>(new VokText(*reinterpret_cast<VokText*>(argument)));
        PostMessageW(m_handle, VokMsgDeferredWord, WPARAM(kind), copy);
        Sleep(0);
        return 0;
    }
    // What the argument holds depends on the kind: a text, an end code, a character or a menu
    // list. The text pointer may be used only in the cases that carry a text.
    const VokText* text = reinterpret_cast<const VokText*>(argument);
    switch (kind) {
    case RequestRunWord:
        // RequestRunWord calls the handler right away, while RequestExecute parses a full line and
        // posts its word.
        return text ? RunWordHandler(*text) : 0;
    case RequestExecute:
        return text && ExecuteCommand(*text) ? 1 : 0;
    case RequestEndWait:
        EndInputWait(int32_t(argument));
        return 1;
    case RequestIsWaiting:
        return IsWaitingForInput() ? 1 : 0;
    case JobOpenGL3DView::RequestTypedChar:
        OnTypedChar(char16_t(argument));
        return 1;
    case RequestIsRegistered:
        return text && FindCommandWord(*text) >= 0 ? 1 : 0;
    case RequestContainerCommands:
    case RequestViewSubmenu:
    case RequestContextMenu:
    case RequestSelectionCommands: {
        ContextMenuEntryList* menu = reinterpret_cast<ContextMenuEntryList*>(argument);
        if (!menu)
            return 0;
        if (kind == RequestContainerCommands)
            return AddContainerCommands(*menu);
        if (kind == RequestViewSubmenu)
            return FillViewSubmenu(*menu);
        return kind == RequestContextMenu ? FillContextMenu(*menu) : AddSelectionCommands(*menu);
    }
    default:
        return 0;
    }
}

// ---- input waits -------------------------------------------------------------------------

void oglBaseContainer::EndInputWait(int32_t code)
{
    // Only the innermost wait gets the code; outer ones go on waiting. With no wait open, nothing
    // happens.
    if (inputWaits.Count() > 0)
        inputWaits.At(inputWaits.Count() - 1) = code;
}

int32_t oglBaseContainer::GetPoint(const char16_t* newPrompt, int32_t, int32_t mode,
                                   Point3D& point)
{
    if (!view)
        return 0;
    const VokText previous = SetPrompt(newPrompt);
    const int32_t oldMode = view->mode;
    // Mode 2 is translated to the view's point-picking mode, and other values are used as they
    // are. The old mode returns after the loop, however it ended.
    view->mode = mode == 2 ? JobOpenGL3DView::ModePickPoint : mode;
    const int32_t result = RunCommandLoop();
    view->mode = oldMode;
    // The caller's point is written only for the end code 1 and keeps its value otherwise.
    if (result == 1)
        point = view->commandPoint;
    SetPrompt(previous.CStr());
    return result;
}

void oglBaseContainer::OnTypedChar(char16_t ch)
{
    if (ch == u'\r' || ch == u'\n') {
        // The line is copied and cleared before it runs, so the next character typed starts a new
        // one.
        VokText line(typedLine);
        typedLine.Clear();
        line.Trim(0, u' ');
        if (line.IsEmpty() && view)
            line = view->lastCommandText;
        // A word the user typed that is not known is always said to be so.
        const int32_t warned = warnUnknownWords;
        warnUnknownWords = 1;
        if (!line.IsEmpty())
            ExecuteCommand(line);
        // ExecuteCommand has already looked the word up by now, so the container's own setting can
        // return at once.
        warnUnknownWords = warned;
    } else if (ch == 27) {
        typedLine.Clear();
        if (IsWaitingForInput())
            CancelInput();
    } else if (ch == 8) {
        // With one character left the line is cleared, as there is no shorter range to keep.
        if (typedLine.Length() > 1)
            typedLine.KeepRange(1, typedLine.Length() - 1);
        else
            typedLine.Clear();
    } else if (ch >= 32) {
        typedLine.AppendChars(ch, 1);
    }
    if (view)
        view->typedTextPending = typedLine.IsEmpty() ? 0 : 1;
    // The shown prompt is rebuilt without typed text, which is then appended to shownPrompt alone.
    // The stored prompt stays free of it, so callers that save and restore the prompt never pick
    // it up.
    SetPrompt(prompt.CStr());
    if (!typedLine.IsEmpty()) {
        shownPrompt += u" ";
        shownPrompt += typedLine;
    }
}

void oglBaseContainer::CancelInput()
{
    // The entries are set to 0 but not removed, so IsWaitingForInput still answers true right
    // after this call.
    for (int32_t i = 0; i < inputWaits.Count(); ++i)
        inputWaits.At(i) = 0;
    // Keeps the default command from starting again as soon as the cancelled command ends.
    cancelDefault = 1;
}

// ---- view operations -----------------------------------------------------------------------

VokText oglBaseContainer::SetPrompt(const char16_t* newPrompt)
{
    // Returned by value so that callers can put the prompt back when they finish.
    const VokText previous(prompt);
    VokText shown(promptPrefix);
    if ((newPrompt && newPrompt[0] && !promptPrefix.IsEmpty()) || IsWaitingForInput())
        shown += u" - ";
    if (IsWaitingForInput()) {
        // One mark is shown per open wait: the prefix "Job", two waits and the prompt "Point" give
        // "Job - >> Point".
        shown.AppendChars(u'>', inputWaits.Count());
        shown += u" ";
    }
    // A null prompt leaves the stored one as it is but out of the shown text.
    if (newPrompt) {
        prompt = newPrompt;
        shown += prompt;
    }
    shownPrompt = shown;
    return previous;
}

oglDrawable* oglBaseContainer::CreateDrawable(Storable* object, ManualNestJob* fromJob)
{
    // Other classes get null, which AddObjects skips; a derived container can override this to
    // show more kinds.
    if (object && object->ClassId() == ItemStruct::ClassIdValue)
        return new oglItem(static_cast<ItemStruct*>(object), fromJob);
    return nullptr;
}

int32_t oglBaseContainer::AddObjects(DynPtrArray<Storable>& objects, ManualNestJob* fromJob)
{
    if (!view)
        return 0;
    const int32_t opened = view->BeginRebuild(0, 0);
    int32_t added = 0;
    for (int32_t i = 0; i < objects.Count(); ++i)
        if (oglDrawable* d = CreateDrawable(objects.Items()[i], fromJob)) {
            d->SetDirty(1, oglDrawable::DirtyAll);
            // Drawables are built here only if BeginRebuild reported success; otherwise they stay
            // marked dirty and are added unbuilt.
            if (opened) {
                d->Build(view, 0);
                d->SetDirty(0, 0x7FFFFFFFu);
            }
            view->AddDrawable(d, 1);
            ++added;
        }
    view->EndRebuild(1, 0);
    // Counts the drawables made, which can be fewer than the objects passed in.
    return added;
}

int32_t oglBaseContainer::ShowJob(ManualNestJob* job)
{
    if (!view || !job)
        return 0;
    view->SetJob(job);
    DynPtrArray<Storable> items;
    for (int32_t i = 0; i < job->ListCount(ListItems); ++i)
        if (Storable* item = job->ListAt(ListItems, i))
            items.InsertAt(item, -1);
    // Set before the objects are added, so that it is already pending when AddObjects opens and
    // closes its rebuild.
    view->fullResetPending = 1;
    return AddObjects(items, nullptr);
}

void oglBaseContainer::PushUndo(oglCommand* command)
{
    if (!view || !command)
        return;
    view->AddUndo(command);
}

void oglBaseContainer::PushCameraStep(const VokText& caption)
{
    if (!view)
        return;
    // The step takes the camera back.
    oglUndoCommand* step = new oglUndoCommand(caption, oglCommand::KindPlainUndo);
    // Takes the camera as it is now, so callers must push the step before they move it.
    step->KeepCamera(view->CurrentCamera());
    PushUndo(step);
}

void oglBaseContainer::SetStandardView(int32_t index, int32_t animate, int32_t fit,
                                       int32_t redraw)
{
    if (!view)
        return;
    view->UpdateExtents(0, 0);
    // Clears the active viewport's extra matrix, so that nothing left in it is added to the
    // standard view.
    view->viewports.Items()[view->activeViewport]->extra.SetIdentity();
    view->SetStandardView(index, animate, fit, redraw);
}

int32_t oglBaseContainer::StandardView(int32_t n)
{
    VokText caption;
    caption.Format(u"VIEW%d", n);
    PushCameraStep(caption);
    // Words count views from 1 and the view counts from 0, so VIEW1 selects index 0.
    SetStandardView(n - 1, cameraAnimation, 1, 1);
    return Window::RequestCommandUpdate(this) ? 1 : 0;
}

int32_t oglBaseContainer::ZoomToFit()
{
    if (!view)
        return 0;
    PushCameraStep(VokText(u"ZOOMTOFIT"));
    // The extents are brought up to date first, so that the fit does not work from old bounds.
    view->UpdateExtents(0, 0);
    view->ZoomToFit(cameraAnimation, 8);
    return 1;
}
