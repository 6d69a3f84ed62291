// The registry of rendering contexts: nested locks that make a context
// current and bring the previous one back, parked contexts, and the
// background colour against which the colour operations keep lines visible.
#include "views/opengl/OpenGLLibrary.h"

namespace {

// About 1/255, so a channel byte maps onto OpenGL's 0 to 1 range: 255 gives 1.0, 51 gives 0.2 and
// 0 gives 0.
constexpr float kGLChannelScale = 0.003921569f;

float GLChannel(uint8_t value)
{
    return float(value) * kGLChannelScale;
}

} // namespace

GLContextRecord* OpenGLLibrary::RecordAt(int32_t index) const
{
    if (index < 0 || index >= contextRecords.Count())
        return nullptr;
    return contextRecords.Items()[index];
}

GLContextRecord* OpenGLLibrary::CurrentRecord() const
{
    return RecordAt(currentContext);
}

int32_t OpenGLLibrary::FindRecord(HGLRC context) const
{
    for (int32_t i = 0; i < contextRecords.Count(); ++i)
        if (contextRecords.Items()[i] && contextRecords.Items()[i]->rc == context)
            return i;
    return -1;
}

// Position -1 appends, so the indices already held in currentContext and suspendedContexts still
// name the same records.
void OpenGLLibrary::RegisterContext(HDC dc, HGLRC context)
{
    contextRecords.InsertAt(new GLContextRecord(dc, context), -1);
}

void OpenGLLibrary::UnregisterContext(HGLRC context)
{
    const int32_t index = FindRecord(context);
    if (index < 0)
        return;
    // Records above the removed one move down by one: with currentContext at 3, removing record 1
    // leaves it at 2. Removing the current record leaves none current.
    if (currentContext == index)
        currentContext = -1;
    else if (currentContext > index)
        --currentContext;
    contextRecords.RemoveAt(index, true);
}

// Locks nest per context: a repeated lock of the current context only raises its count, while
// locking another one first parks the current one. An unknown context gives 0 and changes nothing.
int32_t OpenGLLibrary::LockContext(HGLRC context)
{
    const int32_t index = FindRecord(context);
    if (index < 0)
        return 0;
    GLContextRecord* record = contextRecords.At(index);
    GLContextRecord* current = CurrentRecord();
    if (current && current->rc != context) {
        // The index has to be stored first, because SuspendContext resets currentContext to -1.
        suspendedContexts.InsertAt(currentContext, -1);
        SuspendContext(current->rc);
    }
    if (currentContext != index) {
        currentContext = index;
        // The switch is tried up to ten times with a 10 ms pause after each failure, so a lock can
        // hold the calling thread for about 100 ms.
        for (int32_t attempt = 0; attempt < 10; ++attempt) {
            if (WRAP_wglMakeCurrent(record->dc, record->rc))
                break;
            Sleep(10);
        }
    }
    ++record->useCount;
    return 1;
}

int32_t OpenGLLibrary::UnlockContext(HGLRC context, int32_t release)
{
    GLContextRecord* record = CurrentRecord();
    if (!record || record->rc != context)
        return 0;
    // Only the unlock that brings the count to 0 gives the context up; after two locks the first
    // unlock just goes from 2 to 1.
    if (--record->useCount != 0)
        return 1;
    currentContext = -1;
    // The context parked last comes back first. release matters only when there is none to resume:
    // it then decides whether the thread is left without a current OpenGL context.
    if (suspendedContexts.Count() > 0) {
        const int32_t last = suspendedContexts.Count() - 1;
        const int32_t parked = suspendedContexts.At(last);
        if (GLContextRecord* previous = RecordAt(parked))
            ResumeContext(previous->rc);
        else if (release)
            WRAP_wglMakeCurrent(nullptr, nullptr);
        suspendedContexts.RemoveAt(last);
    } else if (release) {
        WRAP_wglMakeCurrent(nullptr, nullptr);
    }
    return 1;
}

// Only the bookkeeping changes here; no WGL call is made. The count goes onto a stack, so a
// context that is locked again while parked can be parked again.
int32_t OpenGLLibrary::SuspendContext(HGLRC context)
{
    GLContextRecord* record = CurrentRecord();
    if (!record || record->rc != context || record->useCount <= 0)
        return 0;
    record->savedUseCounts.InsertAt(record->useCount, -1);
    record->useCount = 0;
    currentContext = -1;
    return 1;
}

// Takes back the count saved last and makes the context current again. It refuses while another
// record is current, whose locks would otherwise be lost from view.
int32_t OpenGLLibrary::ResumeContext(HGLRC context)
{
    if (CurrentRecord())
        return 0;
    const int32_t index = FindRecord(context);
    if (index < 0)
        return 0;
    currentContext = index;
    GLContextRecord* record = contextRecords.At(index);
    if (record->savedUseCounts.Count() == 0 || record->useCount != 0)
        return 0;
    const int32_t last = record->savedUseCounts.Count() - 1;
    record->useCount = record->savedUseCounts.At(last);
    record->savedUseCounts.RemoveAt(last);
    return WRAP_wglMakeCurrent(record->dc, record->rc);
}

void OpenGLLibrary::PushBackgroundColour(RGBColour colour)
{
    if (GLContextRecord* record = CurrentRecord()) {
        record->savedBackgrounds.InsertAt(record->background, -1);
        record->background = colour;
    }
}

void OpenGLLibrary::PopBackgroundColour()
{
    GLContextRecord* record = CurrentRecord();
    if (!record || record->savedBackgrounds.Count() == 0)
        return;
    const int32_t last = record->savedBackgrounds.Count() - 1;
    record->background = record->savedBackgrounds.At(last);
    record->savedBackgrounds.RemoveAt(last);
}

void OpenGLLibrary::SetBackgroundColour(RGBColour colour)
{
    if (GLContextRecord* record = CurrentRecord())
        record->background = colour;
}

// A background word of 0xFFFFFFFF means that none is set, so nothing is inverted then. Otherwise
// only an exact match is changed, so a colour that is merely close to the background stays as it
// is.
RGBColour OpenGLLibrary::CheckedColour(RGBColour colour, int32_t check) const
{
    const GLContextRecord* record = CurrentRecord();
    if (check && record && record->background.Word() != 0xFFFFFFFFu &&
        record->background.Word() == colour.Word())
        colour.Invert();
    return colour;
}

void OpenGLLibrary::SetColour(RGBColour colour, int32_t check)
{
    const RGBColour c = CheckedColour(colour, check);
    WRAP_glColor3f(GLChannel(c.Red()), GLChannel(c.Green()), GLChannel(c.Blue()));
}

void OpenGLLibrary::SetColourAlpha(RGBColour colour, double alpha, int32_t check)
{
    const RGBColour c = CheckedColour(colour, check);
    WRAP_glColor4f(GLChannel(c.Red()), GLChannel(c.Green()), GLChannel(c.Blue()), float(alpha));
}

void OpenGLLibrary::SetMaterialColour(GLenum face, GLenum parameter, RGBColour colour,
                                      double alpha, int32_t check)
{
    const RGBColour c = CheckedColour(colour, check);
    const GLfloat values[4] = {GLChannel(c.Red()), GLChannel(c.Green()), GLChannel(c.Blue()),
                               float(alpha)};
    WRAP_glMaterialfv(face, parameter, values);
}

void OpenGLLibrary::SetPixelTransferColour(RGBColour colour, double alpha, int32_t check)
{
    // These scales multiply the components of pixels transferred later, so a white pixel takes on
    // the colour. They stay in the context's state until they are set again.
    const RGBColour c = CheckedColour(colour, check);
    WRAP_glPixelTransferf(GL_RED_SCALE, GLChannel(c.Red()));
    WRAP_glPixelTransferf(GL_GREEN_SCALE, GLChannel(c.Green()));
    WRAP_glPixelTransferf(GL_BLUE_SCALE, GLChannel(c.Blue()));
    WRAP_glPixelTransferf(GL_ALPHA_SCALE, float(alpha));
}
