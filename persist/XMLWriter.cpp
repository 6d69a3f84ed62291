/*
 * Streams XML as UTF-8 into a file that takes the target's place only if everything went well.
 * Text passes through Put, which encodes and escapes it, then PutBytes, which fills a fixed buffer
 * that FlushOut hands to the file. BeginSection and EndSection keep a stack of open names, so
 * wrong nesting is noticed. Failures and bad nesting only set flags that stay set, and Close reads
 * them to decide between keeping and dropping the output. A writer given a document writes it and
 * closes within its constructor; otherwise the caller writes the parts and then closes.
 */
#include "persist/XMLWriter.h"
#include "persist/XMLNode.h"
#include "core/UiMessage.h"
#include "core/UiText.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

// It has no line end of its own: WriteDocument adds one, while a caller who starts without a
// document must call PutLineFeed for it.
const char16_t* const kXmlWriterDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Folds only a to z, which is enough for the ASCII prefixes used here. When s is the shorter one,
// its terminating zero differs from the prefix character, so the loop stops before reading past
// the end.
bool XmlWriterStartsNoCase(const char16_t* s, const char16_t* prefix)
{
    for (; *prefix; ++s, ++prefix) {
        char16_t a = *s >= u'a' && *s <= u'z' ? char16_t(*s - 32) : *s;
        char16_t b = *prefix >= u'a' && *prefix <= u'z' ? char16_t(*prefix - 32) : *prefix;
        if (a != b)
            return false;
    }
    return true;
}

// A read declaration is written again only when it is one and does not
// promise an encoding other than the UTF-8 that is written.
bool XmlWriterDeclarationFits(const char16_t* declaration)
{
    VokText d(declaration);
    // Seven is the shortest possible length, five characters of opening and two of closing.
    // FindChar and Find count from 1 and give 0 for not found, hence the tests against 0. A
    // declaration with a line break is refused even if it is otherwise sound.
    if (!XmlWriterStartsNoCase(d.CStr(), u"<?xml") || d.Length() < 7 || d.CStr()[d.Length() - 1] != u'>' ||
        d.CStr()[d.Length() - 2] != u'?' || d.FindChar(u'\n') > 0 || d.FindChar(u'\r') > 0)
        return false;
    int32_t at = d.Find(u"encoding", 1, true);
    if (at <= 0)
        return true;
    // Steps from the 1-based position to just behind the eight letters of the word. In
    // kXmlWriterDeclaration the word is at 21, so p starts at index 28, the equals sign.
    const char16_t* p = d.CStr() + at - 1 + 8;
    while (*p == u' ' || *p == u'\t')
        ++p;
    if (*p++ != u'=')
        return false;
    while (*p == u' ' || *p == u'\t')
        ++p;
    char16_t quote = *p++;
    if (quote != u'"' && quote != u'\'')
        return false;
    // The closing quote must follow at once, so a longer name that merely begins with UTF-8 is
    // refused. A match has already proved the characters before p[5] or p[4] exist.
    return (XmlWriterStartsNoCase(p, u"UTF-8") && p[5] == quote) ||
           (XmlWriterStartsNoCase(p, u"UTF8") && p[4] == quote);
}

} // namespace

XMLWriter::XMLWriter(const char16_t* path, const XMLDocument* document)
    : m_file(path), m_outFill(0), m_failed(0), m_badlyFormed(0), m_closed(0), m_closeResult(0)
{
    // An existing target keeps its content until a successful close: the
    // file writes into a temporary file beside it and replaces it then.
    m_file.SetCodePage(65001);
    // A failed open isn't reported here. Later output is discarded by FlushOut, and Close returns
    // false.
    if (!m_file.Open(VokFile::ModeWrite))
        m_failed = 1;
    if (document)
        WriteDocument(document);
    else
        Put(kXmlWriterDeclaration, Plain);
}

// Closing here can still put the file in place, but the result is lost; a caller who needs it must
// call Close first.
XMLWriter::~XMLWriter()
{
    if (!m_closed)
        Close();
}

void XMLWriter::Inform(const VokText& text)
{
    UiMessageBox(text.CStr(), UiText(1041), MB_OK | MB_ICONINFORMATION, 0, nullptr);
}

void XMLWriter::FlushOut()
{
    if (m_outFill == 0)
        return;
    // After a failure the buffer is emptied all the same, so writing can go on without overrunning
    // it; m_failed makes Close drop the file.
    if (!m_file.IsOpen() || m_file.Write(m_out, uint64_t(m_outFill)) != uint64_t(m_outFill))
        m_failed = 1;
    m_outFill = 0;
}

void XMLWriter::PutBytes(const char* bytes, int32_t n)
{
    if (m_closed)
        return;
    // The buffer is flushed only when another byte finds it full, so the last bytes stay in it
    // until Close.
    for (int32_t i = 0; i < n; ++i) {
        if (m_outFill == int32_t(sizeof(m_out)))
            FlushOut();
        m_out[m_outFill++] = uint8_t(bytes[i]);
    }
}

void XMLWriter::PutLineFeed()
{
    PutBytes("\r\n", 2);
}

// Writes the text in UTF-8 with line feeds as CR LF (a CR LF pair stays
// one line end). Content escapes the markup characters and control
// characters; attribute values also the double quote and line breaks.
void XMLWriter::Put(const char16_t* text, TextKind kind)
{
    if (!text)
        return;
    char bytes[16];
    for (const char16_t* s = text; *s; ++s) {
        uint32_t c = *s;
        const char* escape = nullptr;
        if (kind != Plain) {
            if (c == u'&')
                escape = "&amp;";
            else if (c == u'<')
                escape = "&lt;";
            else if (c == u'>')
                escape = "&gt;";
            else if (c == u'"' && kind == AttributeValue)
                escape = "&quot;";
        }
        if (escape) {
            PutBytes(escape, int32_t(strlen(escape)));
            continue;
        }
        // Looking at s[1] is allowed because at worst it is the terminating zero. In content a
        // lone CR misses this branch and becomes &#13; below.
        if (c == u'\r' && s[1] == u'\n' && kind != AttributeValue) {
            PutLineFeed();
            ++s;
            continue;
        }
        if (c == u'\n' && kind != AttributeValue) {
            PutLineFeed();
            continue;
        }
        // Tabs and line breaks in an attribute value are written as references, for instance
        // &#10;, because an XML parser turns the raw characters into spaces. Plain text gets no
        // references, and a tab in content stays as it is.
        if (c < 0x20 && kind != Plain && !(c == u'\t' && kind == Content)) {
            int n = snprintf(bytes, sizeof(bytes), "&#%u;", unsigned(c));
            PutBytes(bytes, n);
            continue;
        }
        int32_t n;
        if (c < 0x80) {
            bytes[0] = char(c);
            n = 1;
        } else if (c < 0x800) {
            bytes[0] = char(0xC0 | (c >> 6));
            bytes[1] = char(0x80 | (c & 0x3F));
            n = 2;
        } else {
            if (c >= 0xD800 && c <= 0xDBFF && s[1] >= 0xDC00 && s[1] <= 0xDFFF) {
                // Joins a surrogate pair: D83D and DE00 give 10000 + F400 + 200 = 1F600 in hex,
                // written as F0 9F 98 80. The second half is skipped here, or the loop would treat
                // it as a stray half.
                c = 0x10000 + ((c - 0xD800) << 10) + (s[1] - 0xDC00);
                ++s;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                c = 0xFFFD; // half a pair has no UTF-8 form
            }
            if (c >= 0x10000) {
                bytes[0] = char(0xF0 | (c >> 18));
                bytes[1] = char(0x80 | ((c >> 12) & 0x3F));
                bytes[2] = char(0x80 | ((c >> 6) & 0x3F));
                bytes[3] = char(0x80 | (c & 0x3F));
                n = 4;
            } else {
                bytes[0] = char(0xE0 | (c >> 12));
                bytes[1] = char(0x80 | ((c >> 6) & 0x3F));
                bytes[2] = char(0x80 | (c & 0x3F));
                n = 3;
            }
        }
        PutBytes(bytes, n);
    }
}

// The name is stacked for EndSection to check and is written unescaped, as attribute names are, so
// it must already be a valid XML name. Null attribute entries are skipped.
void XMLWriter::BeginSection(const char16_t* name, const DynPtrArray<XMLAttribute>* attributes)
{
    m_sections.InsertAt(VokText(name), -1);
    PutBytes("<", 1);
    Put(name, Plain);
    if (attributes) {
        for (int32_t i = 0; i < attributes->Count(); ++i) {
            const XMLAttribute* a = attributes->Items()[i];
            if (!a)
                continue;
            PutBytes(" ", 1);
            Put(a->GetName().CStr(), Plain);
            PutBytes("=\"", 2);
            Put(a->GetValue().CStr(), AttributeValue);
            PutBytes("\"", 1);
        }
    }
    PutBytes(">", 1);
}

void XMLWriter::EndSection(const char16_t* name)
{
    VokText key(name);
    int32_t last = m_sections.Count() - 1;
    // Only the innermost open section may be ended. On a mismatch the stack is left alone: with a
    // and b open, ending a is reported, and b is still the one expected next. The end tag is
    // written anyway, but Close will drop the output.
    if (last >= 0 && XMLSameName(m_sections.At(last), key.CStr(), key.Length())) {
        m_sections.RemoveAt(last);
    } else {
        m_badlyFormed = 1;
        VokText message;
        message.Format(u"Badly formed XML : EndSection called out of place - %s - %s", key.CStr(),
                       m_file.Path().CStr());
        Inform(message);
    }
    PutBytes("</", 2);
    Put(name, Plain);
    PutBytes(">", 1);
}

void XMLWriter::WriteElement(const char16_t* name, const char16_t* text,
                             const DynPtrArray<XMLAttribute>* attributes)
{
    BeginSection(name, attributes);
    Put(text, Content);
    EndSection(name);
}

void XMLWriter::WriteElementInt(const char16_t* name, int32_t value,
                                const DynPtrArray<XMLAttribute>* attributes)
{
    VokText text;
    text.Format(u"%i", value);
    WriteElement(name, text.CStr(), attributes);
}

void XMLWriter::WriteElementReal(const char16_t* name, double value,
                                 const DynPtrArray<XMLAttribute>* attributes)
{
    VokText text;
    // This format gives six decimals, so 0.00000012 keeps none of its digits.
    text.Format(u"%f", value);
    text.TrimZeros(true);
    WriteElement(name, text.CStr(), attributes);
}

void XMLWriter::Indent(int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        PutBytes("\t", 1);
}

bool XMLWriter::WriteComment(const char16_t* text)
{
    VokText comment(text);
    // XML forbids a double hyphen within a comment. Such a text is refused before anything is
    // written, and the writer remains usable.
    if (comment.Find(u"--") > 0) {
        Inform(VokText(u"XML Comment can not include \"--\""));
        return false;
    }
    if (comment.FirstChar() == u'-')
        comment.InsertChars(u' ', 1, 1);
    // A final hyphen would run into the closing mark and form a double hyphen, so a space is put
    // between them.
    if (comment.LastChar() == u'-')
        comment.AppendChar(u' ');
    PutBytes("<!-- ", 5);
    // Written without escapes, since references aren't recognised inside an XML comment.
    Put(comment.CStr(), Plain);
    PutBytes("-->", 3);
    return true;
}

// Depth-first without recursion, so that a deep tree cannot exhaust the stack.
void XMLWriter::WriteNode(const XMLNode* node, int32_t depth)
{
    if (!node)
        return;
    Indent(depth);
    // Text is written only for a node without children, on one line with both its tags.
    if (node->Children().Count() == 0) {
        WriteElement(node->GetName().CStr(), node->GetText().CStr(), &node->Attributes());
        PutLineFeed();
        return;
    }
    BeginSection(node->GetName().CStr(), &node->Attributes());
    PutLineFeed();

    // path holds the open nodes from the starting node down, and next holds, for each of them, the
    // index of the child to visit. Both must grow and shrink together.
    DynPtrArray<const XMLNode> path(false);
    DynArray<int32_t> next;
    path.InsertAt(node, -1);
    next.InsertAt(0, -1);
    while (path.Count() > 0) {
        const XMLNode* parent = path.Last();
        int32_t& index = next.At(next.Count() - 1);
        if (index < parent->Children().Count()) {
            // The index moves on before anything else, so a null child is passed over and a parent
            // resumes at the following child. It must also happen before next.InsertAt, which may
            // move the storage that index refers to.
            const XMLNode* child = parent->Children().Items()[index++];
            if (!child)
                continue;
            // With depth 0 and only the root open, path.Count() is 1, so its children get one tab.
            Indent(depth + path.Count());
            if (child->Children().Count() == 0) {
                WriteElement(child->GetName().CStr(), child->GetText().CStr(), &child->Attributes());
                PutLineFeed();
            } else {
                BeginSection(child->GetName().CStr(), &child->Attributes());
                PutLineFeed();
                path.InsertAt(child, -1);
                next.InsertAt(0, -1);
            }
            continue;
        }
        // The node is taken off without being deleted, as its name is still needed for the end
        // tag. Indenting after the removal lines that tag up with the start tag.
        path.RemoveAt(path.Count() - 1, false);
        next.RemoveAt(next.Count() - 1);
        Indent(depth + path.Count());
        EndSection(parent->GetName().CStr());
        PutLineFeed();
    }
}

// Closes the writer on every path, so nothing can be added afterwards and the result tells whether
// the file was put in place.
bool XMLWriter::WriteDocument(const XMLDocument* document)
{
    if (!document || !document->GetRoot()) {
        m_failed = 1; // a document without a root is not written over the target
        return Close();
    }
    const char16_t* declaration = document->GetDeclaration();
    Put(XmlWriterDeclarationFits(declaration) ? declaration : kXmlWriterDeclaration, Plain);
    PutLineFeed();
    WriteNode(document->GetRoot(), 0);
    return Close();
}

bool XMLWriter::Close()
{
    // A repeated call returns the first result and touches nothing.
    if (m_closed)
        return m_closeResult != 0;
    if (m_sections.Count() > 0) {
        m_badlyFormed = 1;
        VokText message;
        message.Format(u"Badly formed XML : Sections left open at close - %s", m_file.Path().CStr());
        Inform(message);
    }
    // Must come before m_failed is tested, because writing the last bytes can itself fail.
    FlushOut();
    m_closed = 1;
    bool ok = false;
    if (m_file.IsOpen()) {
        // Badly formed or incomplete output is dropped, not put in place.
        if (m_failed || m_badlyFormed)
            m_file.Abandon();
        else
            ok = m_file.Close();
    }
    m_closeResult = ok ? 1 : 0;
    return ok;
}
