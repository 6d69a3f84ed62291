// Display: measuring and drawing text.
#include "gui/draw/Display.h"

#include "app/Application.h"
#include "core/VokText.h"

namespace {

// A null text counts as length 0, so callers can pass it on without a check of their own.
int32_t DisplayTextLength(const char16_t* text)
{
    int32_t n = 0;
    while (text && text[n])
        ++n;
    return n;
}

// Cuts the characters up to and including the first c (or all) off the front
// of text; with dropDelimiter the delimiter is not part of the result.
VokText DisplayCutThrough(VokText& text, char16_t c, bool dropDelimiter)
{
    // Positions count from 1, and a result of 0 or less means no match; the whole text is then
    // handed over and nothing is dropped from it, even with dropDelimiter. Otherwise "ab cd" cut
    // at a space gives at = 3, the piece "ab " and the remainder "cd".
    int32_t at = text.FindChar(c, 1);
    VokText piece;
    if (at <= 0) {
        piece = text;
        text.Clear();
        return piece;
    }
    piece = text.Mid(1, at);
    // A delimiter in last place leaves nothing behind it, so text becomes empty and loops that run
    // until IsEmpty() come to an end.
    if (at >= text.Length())
        text.Clear();
    else
        text = text.Mid(at + 1, text.Length());
    if (dropDelimiter)
        piece.DropLast(1);
    return piece;
}

} // namespace

SIZE Display::GetTextExtent(const char16_t* text)
{
    SIZE size = { 0, 0 };
    if (!m_dc || !text)
        return size;
    // On failure the size is set back to zero, so a caller sees either a full measurement or 0 by
    // 0.
    if (!GetTextExtentPoint32W(m_dc, text, DisplayTextLength(text), &size)) {
        size.cx = 0;
        size.cy = 0;
    }
    AfterGdi();
    return size;
}

SIZE Display::MeasureText(const char16_t* text, uint32_t flags, const IntRect* nearRect)
{
    SIZE size = { 0, 0 };
    if (!text)
        return size;
    // This rectangle is the starting area for DrawTextW: with DT_WORDBREAK in flags its width
    // decides where lines break. The monitor near nearRect replaces it when there is an
    // application instance to ask. DT_CALCRECT then makes DrawTextW overwrite the rectangle with
    // the measured one and draw nothing.
    RECT area = { 0, 0, 640, 480 };
    if (nearRect && *Application::Instance())
        area = Application::GetMonitorRect(nearRect->Raw(), false);
    if (m_dc) {
        ::DrawTextW(m_dc, text, -1, &area, flags | DT_CALCRECT);
        AfterGdi();
    }
    size.cx = area.right - area.left;
    size.cy = area.bottom - area.top;
    return size;
}

// For horizontal, 0 centres and 1 aligns right; for vertical, 0 centres a single line and 1
// selects the bottom. Other values add no flag, which leaves DrawTextW at left and top.
IntRect Display::DrawTextInRect(const IntRect& rect, const char16_t* text, int32_t horizontal,
                                int32_t vertical, uint32_t flags)
{
    if (!m_dc || !text)
        return IntRect();
    if (horizontal == 0)
        flags |= DT_CENTER;
    else if (horizontal == 1)
        flags |= DT_RIGHT;
    if (vertical == 0)
        flags |= DT_SINGLELINE | DT_VCENTER;
    else if (vertical == 1)
        flags |= DT_BOTTOM;
    // DrawTextW gets a copy because DT_CALCRECT makes it write to the rectangle, while rect is
    // still needed for the result. In that mode nothing is drawn and the rewritten copy is the
    // answer.
    IntRect used = rect;
    int32_t height = ::DrawTextW(m_dc, text, -1, used.Raw(), flags);
    AfterGdi();
    if (flags & DT_CALCRECT)
        return used;
    used = rect;
    // The flags are tested rather than vertical, so alignment bits that the caller put into flags
    // itself count here too.
    if (flags & DT_VCENTER) {
        used.top = rect.top + (rect.Height() - height) / 2;
        used.bottom = used.top + height;
    } else if (flags & DT_BOTTOM) {
        used.top = rect.bottom - height;
    } else {
        used.bottom = rect.top + height;
    }
    return used;
}

// Draws the effect first and the text itself last, so that the text covers the middle of its
// shadow or outline. effectColour is also an output: if it comes in as NoColour, the derived
// colour is stored in the caller's variable, and a second call with the same variable reuses it
// instead of deriving it again.
void Display::DrawText(const IntPoint& point, const char16_t* text, int32_t effect,
                       RGBColour& effectColour)
{
    if (!m_dc || !text)
        return;
    int32_t length = DisplayTextLength(text);
    if (effect == TextShadow || effect == TextOutline) {
        // Saved before SetTextColour switches to the effect colour, since both the derivation and
        // the final text need the original colour.
        RGBColour textColour = m_textColour;
        if (effectColour == NoColour) {
            // A shadow moves the text colour away from itself, lighter for dark text and darker
            // for the rest; an outline takes plain white or black. Text of brightness 50 still
            // counts as dark, 51 does not.
            bool dark = textColour.Brightness() <= 50;
            if (effect == TextShadow) {
                effectColour = textColour;
                if (dark)
                    effectColour.Lighten(75);
                else
                    effectColour.Darken(75);
            } else {
                effectColour = dark ? RGBColour(255, 255, 255) : RGBColour(0, 0, 0);
            }
        }
        SetTextColour(effectColour);
        if (effect == TextShadow) {
            ::TextOutW(m_dc, point.x + 1, point.y + 1, text, length);
        } else {
            ::TextOutW(m_dc, point.x, point.y - 1, text, length);
            ::TextOutW(m_dc, point.x, point.y + 1, text, length);
            ::TextOutW(m_dc, point.x - 1, point.y, text, length);
            ::TextOutW(m_dc, point.x + 1, point.y, text, length);
        }
        SetTextColour(textColour);
    }
    ::TextOutW(m_dc, point.x, point.y, text, length);
    AfterGdi();
}

void Display::DrawText(const IntPoint& point, const char16_t* text)
{
    // The other overload takes the effect colour by non-const reference, so it needs a variable
    // here; TextPlain leaves it untouched.
    RGBColour none = NoColour;
    DrawText(point, text, TextPlain, none);
}

// advances needs one entry for each character of text, because ExtTextOutW reads as many distances
// as the length passed to it.
void Display::DrawTextSpaced(const IntPoint& point, const char16_t* text, const int32_t* advances)
{
    if (!m_dc || !text || !advances)
        return;
    ::ExtTextOutW(m_dc, point.x, point.y, 0, nullptr, text, UINT(DisplayTextLength(text)),
                  advances);
    AfterGdi();
}

// Fills widths in one of two ways, chosen by m_measureLevel. At level 0 each character is measured
// alone and the sum is returned; at a higher level the entries are distances between neighbours
// and the result is 0. text must hold at least count characters, as no terminator is looked for.
int32_t Display::GetCharWidths(const char16_t* text, int32_t count, int32_t* widths)
{
    if (count <= 0 || !widths)
        return 0;
    if (!m_dc || !text) {
        for (int32_t i = 0; i < count; ++i)
            widths[i] = 0;
        return 0;
    }
    if (m_measureLevel != 0) {
        // The last character has no successor, so the loop stops before it and widths[count - 1]
        // keeps the caller's value.
        for (int32_t i = 0; i + 1 < count; ++i) {
            ABC here = {};
            ABC next = {};
            GetCharABCWidthsW(m_dc, text[i], text[i], &here);
            GetCharABCWidthsW(m_dc, text[i + 1], text[i + 1], &next);
            // The distance runs from the left edge of this character's ink to the left edge of the
            // next one's: own ink, own trailing space, then the next leading space. With abcB 6,
            // abcC 1 and a next abcA of -1 it is 6.
            widths[i] = int32_t(here.abcB) + here.abcC + next.abcA;
        }
        AfterGdi();
        return 0;
    }
    int32_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        SIZE size = { 0, 0 };
        GetTextExtentPoint32W(m_dc, text + i, 1, &size);
        widths[i] = size.cx;
        total += size.cx;
    }
    AfterGdi();
    return total;
}

int32_t Display::GetCharWidths(const VokText& text, int32_t* widths)
{
    return GetCharWidths(text.CStr(), text.Length(), widths);
}

// Calls nest by counting: GetCharWidths stays in its neighbour mode until EndCharMeasure has
// undone each raise. With raise false this just reads the level.
int32_t Display::BeginCharMeasure(bool raise)
{
    if (raise)
        ++m_measureLevel;
    return m_measureLevel;
}

int32_t Display::EndCharMeasure()
{
    // The test keeps a surplus call from taking the level below 0, which GetCharWidths would treat
    // as raised.
    if (m_measureLevel > 0)
        --m_measureLevel;
    return m_measureLevel;
}

void Display::DrawTextWrapped(IntRect& out, const char16_t* text, IntRect& rect,
                              int32_t horizontal, int32_t vertical, const RGBColour* textColour,
                              const RGBColour* bkColour, int32_t effect,
                              const RGBColour* effectColour)
{
    const int32_t unbounded = 2147483647;
    out = IntRect();
    // A rectangle without height means no lower limit. rect is the caller's own, so this bottom
    // and the narrowed sides below remain visible after the call.
    if (rect.bottom == rect.top)
        rect.bottom = unbounded;

    SIZE cell = GetTextExtent(u"X");
    int32_t lineHeight = cell.cy + 1;
    rect.left += cell.cx / 2;
    rect.right -= cell.cx / 2;
    int32_t width = rect.right - rect.left;

    // Both colours are saved before either is changed, and the end of the method restores just
    // those that were replaced.
    RGBColour oldText = m_textColour;
    RGBColour oldBk = m_bkColour;
    if (textColour)
        SetTextColour(*textColour);
    if (bkColour)
        SetBkColour(*bkColour);

    VokText rest(text);
    // A tab becomes eight spaces wherever it stands, not a jump to a tab stop. For "a<tab>b" at is
    // 2: seven spaces go in before the tab, which moves to 9 and is overwritten, and the search
    // goes on at 10.
    for (int32_t at = rest.FindChar(u'\t', 1); at > 0; at = rest.FindChar(u'\t', at + 8)) {
        rest.InsertChars(u' ', at, 7);
        *rest.CharAt(at + 7) = u' ';
    }

    // Lines to draw; a null entry is an empty line.
    DynPtrArray<VokText> lines(true);
    // y is 64 bits wide so that adding line heights cannot overflow when rect.bottom is the
    // unbounded value.
    int64_t y = rect.top;
    // A line of words may start if about half of it still fits. With bottom 100 and lineHeight 17
    // the limit is 92, so a line at 91 is taken and one at 92 is not.
    const int64_t limit = int64_t(rect.bottom) - lineHeight / 2;
    while (!rest.IsEmpty()) {
        VokText paragraph = DisplayCutThrough(rest, u'\n', true);
        if (paragraph.IsEmpty()) {
            lines.InsertAt(nullptr, -1);
            y += lineHeight;
            continue;
        }
        while (!paragraph.IsEmpty() && y < limit) {
            VokText line;
            for (int32_t tried = 1;; ++tried) {
                // The space stays on the word, so joining the pieces gives back the original text,
                // and a trailing space counts towards the measured width.
                VokText word = DisplayCutThrough(paragraph, u' ', false);
                VokText candidate = line + word;
                if (GetTextExtent(candidate.CStr()).cx <= width) {
                    line = candidate;
                    if (paragraph.IsEmpty())
                        break;
                    continue;
                }
                // If a line is already begun and a further full line fits below, the word goes
                // back to the front of paragraph and opens the next line.
                if (tried > 1 && y + 2 * lineHeight <= rect.bottom) {
                    paragraph = word + paragraph;
                    break;
                }
                // The first word is too wide, or this is the last line.
                line.Clear();
                // Characters are taken off the end until the rest fits together with "...". If not
                // even one character fits, line stays empty and no entry is added; the outer loop
                // still ends, because the word has already been cut from paragraph.
                while (candidate.Length() > 0) {
                    candidate.DropLast(1);
                    if (candidate.IsEmpty())
                        break;
                    VokText cut = candidate + u"...";
                    if (GetTextExtent(cut.CStr()).cx <= width) {
                        line = cut;
                        break;
                    }
                }
                break;
            }
            if (!line.IsEmpty()) {
                lines.InsertAt(new VokText(line), -1);
                y += lineHeight;
            }
        }
    }

    int32_t count = lines.Count();
    int32_t top = rect.top;
    // Without a lower limit there is nothing to centre in or align to, so the text starts at
    // rect.top. For a rectangle from 0 to 100 and three lines of 17, centring gives (100 - 51) / 2
    // = 24.
    if (rect.bottom != unbounded) {
        if (vertical == 0)
            top = rect.top + (rect.bottom - count * lineHeight - rect.top) / 2;
        else if (vertical == 1)
            top = rect.bottom - count * lineHeight;
    }

    RGBColour effectChoice = effectColour ? *effectColour : NoColour;
    int32_t widest = 0;
    for (int32_t i = 0; i < count; ++i) {
        VokText* line = lines.At(i);
        // A null entry draws nothing, but its index still counts in top + i * lineHeight, which
        // leaves the gap.
        if (!line)
            continue;
        int32_t w = GetTextExtent(line->CStr()).cx;
        int32_t x;
        if (horizontal == 0)
            x = rect.left + (rect.right - w - rect.left) / 2;
        else if (horizontal == 1)
            x = rect.right - w;
        else
            x = rect.left;
        // DrawText may write a derived colour into its argument, so each line gets a fresh copy
        // and effectChoice stays as requested.
        RGBColour colour = effectChoice;
        DrawText(IntPoint(x, top + i * lineHeight), line->CStr(), effect, colour);
        if (w > widest)
            widest = w;
    }

    // The 1 taken off is the extra pixel that lineHeight adds below the last line.
    out = IntRect(rect.left, rect.top, rect.left + widest, top + count * lineHeight - 1);
    if (textColour)
        SetTextColour(oldText);
    if (bkColour)
        SetBkColour(oldBk);
}
