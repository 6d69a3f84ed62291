/*
 * Moves a document's node tree to and from disk, as XML text in Read and Write and as a binary
 * image in SaveBinary and LoadBinary. Read opens the file and runs Parse, which takes whole tags
 * from ReadTag and an element's leading text from ReadText, and passes nodes to the virtual hooks
 * while it links them into a tree. Write walks the tree through the recursive WriteNode. They
 * share doc, whose name table maps names to ids, one file object opened and closed within each
 * call, and error, which Parse clears at its start.
 */
#include "exchange/toolkit/bXMLFile.h"

#include <windows.h>

#include <new>

namespace {

bool bXmlBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Turning tabs and line breaks into blanks here lets the tag parser look for a single separator
// character.
char16_t bXmlSpace(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' ? u' ' : c;
}

bool bStartsWith(const bText& t, const char16_t* prefix, bool ignoreCase)
{
    int32_t n = 0;
    while (prefix[n])
        ++n;
    if (t.Length() < n)
        return false;
    return t.Mid(1, n).Compare(prefix, ignoreCase) == 0;
}

bool bEndsWith(const bText& t, const char16_t* suffix)
{
    int32_t n = 0;
    while (suffix[n])
        ++n;
    // Without this check the pointer below would start before the text.
    if (t.Length() < n)
        return false;
    return bText(t.CStr() + t.Length() - n).Compare(suffix, false) == 0;
}

bText bOneChar(char16_t c)
{
    bText t;
    t.AppendChar(c);
    return t;
}

} // namespace

// The allocation may yield null, which is why the public methods test doc before using it.
bXMLFile::bXMLFile() : doc(new (std::nothrow) bXMLDoc()), ownsDoc(true)
{
}

bXMLFile::~bXMLFile()
{
    if (file.IsOpen())
        file.Close();
    if (ownsDoc)
        delete doc;
}

// Called as soon as the node has its tag, before its attributes, value and parent are set. A later
// syntax error can still delete the node, so an override must not rely on keeping the pointer.
void bXMLFile::ElementStarted(bNode*)
{
}

// Reached at the close tag of a nested element, when its children are complete. The outermost
// element and elements written as <a/> do not pass through here.
int bXMLFile::ElementFinished(bNode*)
{
    return 1;
}

void bXMLFile::SetDocument(bXMLDoc* document, bool owns)
{
    // Handing in the document already held changes only the ownership flag.
    if (ownsDoc && doc != document)
        delete doc;
    doc = document;
    ownsDoc = owns;
}

void bXMLFile::SetFileName(const char16_t* path)
{
    if (!file.IsOpen())
        file.SetName(path);
}

// Stores the tag as an id of the current document's name table, so the document has to be set
// first. Parse keeps that table, which is what lets tags registered before Read match; LoadBinary
// resets it.
void bXMLFile::AddCompactTag(const char16_t* tagName)
{
    if (!doc)
        return;
    const int32_t id = doc->names.FindOrAdd(tagName);
    if (id >= 0)
        compactTags.AddUnique(id);
}

void bXMLFile::ShowError() const
{
    MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(error.CStr()), reinterpret_cast<LPCWSTR>(u"XML Import Error"), MB_OK);
}

// One tag from < to >; pendingOpen says the < was taken already.
bool bXMLFile::ReadTag(bText& tag, bool& pendingOpen)
{
    tag.Clear();
    // After an element's leading text the < is already consumed. Otherwise only blanks may precede
    // the next tag: in <a>x<b/>y</a> the y ends the read with "Expected < but got y".
    if (!pendingOpen) {
        char16_t c = 0;
        bool got = false;
        while (!file.AtEnd()) {
            c = file.ReadChar();
            if (!bXmlBlank(c)) {
                got = true;
                break;
            }
        }
        if (!got) {
            error.Assign(u"Expected < but got End of File");
            return false;
        }
        if (c != u'<') {
            error.Assign(u"Expected < but got ");
            error.Append(bOneChar(c).CStr());
            return false;
        }
    }
    pendingOpen = false;
    tag.AppendChar(u'<');
    while (!file.AtEnd()) {
        const char16_t c = bXmlSpace(file.ReadChar());
        tag.AppendChar(c);
        if (c != u'>')
            continue;
        // A > inside a comment does not end it; reading goes on until the collected text ends in
        // -->.
        if (bStartsWith(tag, u"<!--", false) && !bEndsWith(tag, u"-->"))
            continue;
        if (bStartsWith(tag, u"<![CDATA[", false) && !bEndsWith(tag, u"]]>"))
            continue;
        return true;
    }
    // The file ended inside a tag. No message is set here, since Parse adds one when it finds the
    // file at its end.
    tag.Clear();
    return false;
}

// The text up to the next <, which is taken.
bool bXMLFile::ReadText(bText& text)
{
    text.Clear();
    while (!file.AtEnd()) {
        const char16_t c = file.ReadChar();
        if (c == u'<')
            return true;
        text.AppendChar(bXmlSpace(c));
    }
    return false;
}

// Needs a document and an open file, both checked by Read. On failure or cancel doc->root is null.
// A file that starts with <?xml must be read with withDecl, or that line is taken for an element
// named ?xml and rejected for an invalid attribute.
bool bXMLFile::Parse(bool withDecl, int32_t* cancel)
{
    bNameTable& names = doc->names;
    doc->Clear(false);
    error.Clear();
    if (withDecl) {
        // Remembered before the blanks and the first < are consumed, so that a file without a
        // declaration can be read again from here by ReadTag.
        const uint64_t mark = file.Position();
        char16_t c = 0;
        bool got = false;
        while (!file.AtEnd()) {
            c = file.ReadChar();
            if (!bXmlBlank(c)) {
                got = true;
                break;
            }
        }
        if (!got) {
            error.Assign(u"Expected < but got End of File");
        } else if (c != u'<') {
            error.Assign(u"Expected < but got ");
            error.Append(bOneChar(c).CStr());
        } else {
            const char16_t next = file.AtEnd() ? 0 : file.ReadChar();
            if (next == u'?') {
                bText line(u"<?");
                bool closed = false;
                while (!file.AtEnd()) {
                    line.AppendChar(bXmlSpace(file.ReadChar()));
                    if (bEndsWith(line, u"?>")) {
                        closed = true;
                        break;
                    }
                }
                if (!closed)
                    error.Assign(u"Unexpected end of file.");
                else {
                    doc->decl = new (std::nothrow) bXMLDecl();
                    if (doc->decl)
                        doc->decl->Parse(line);
                }
            } else {
                file.SeekTo(mark);
            }
        }
        if (!error.IsEmpty())
            return false;
        // A file without a declaration still gets a decl object, recognisable by version 0.
        if (!doc->decl)
            doc->decl = new (std::nothrow) bXMLDecl(0, u"");
    }

    bPtrArray<bNode> stack; // open elements; owned by their parents, never deleted here
    bNode* current = nullptr;
    bNode* top = nullptr;   // the outermost open element
    bool pendingOpen = false;
    bool stop = false;
    bool failedSyntax = false; // a message of its own ended the read
    bText tag;
    // Ends as soon as the outermost element is complete, so whatever follows it in the file is not
    // parsed.
    while (!doc->root && !stop && !(cancel && *cancel)) {
        if (!ReadTag(tag, pendingOpen)) {
            stop = true;
            break;
        }
        if (bStartsWith(tag, u"</", false)) {
            bText name = tag.Mid(3, tag.Length() - 1);
            // In </b> the name is Mid(3, 3); </> has nothing between its ends, so the name is
            // emptied explicitly.
            if (tag.Length() <= 3)
                name.Clear();
            if (!current) {
                error.Assign(u"Got close tag '");
                error.Append(name.CStr());
                error.Append(u"' without open tag.");
                failedSyntax = true;
                stop = true;
                break;
            }
            const bText currentName = names.NameOf(current->tag);
            if (currentName.Length() != name.Length() || currentName.Compare(name.CStr(), false) != 0) {
                error.Assign(u"Expected close tag for '");
                error.Append(currentName.CStr());
                error.Append(u"' but got '");
                error.Append(name.CStr());
                error.Append(u"'.");
                failedSyntax = true;
                stop = true;
                break;
            }
            // The stack holds the ancestors of current but not current itself. After <a><b> it
            // holds a while current is b; with only <a> open it is empty, which marks current as
            // the outermost element.
            bNode* parent = stack.Count() ? stack.At(stack.Count() - 1) : nullptr;
            if (parent) {
                // Packing comes before the hook, so an override receives a compact element after
                // Pack.
                if (compactTags.IndexOf(current->tag) >= 0)
                    current->Pack(false);
                if (!ElementFinished(current)) {
                    // Detached before deletion, otherwise the parent would keep a pointer to a
                    // freed child.
                    parent->DetachChild(current);
                    delete current;
                }
                stack.At(stack.Count() - 1) = nullptr;
                stack.RemoveAt(stack.Count() - 1, 1);
                current = parent;
            } else {
                doc->root = current;
                top = nullptr;
                current = nullptr;
            }
            continue;
        }
        if (bStartsWith(tag, u"<!--", false) || bStartsWith(tag, u"<![CDATA[", true))
            continue;
        // An opening tag: the name, then the attributes.
        const char16_t* t = tag.CStr() + 1;
        int32_t n = 0;
        // A slash ends the name only when > follows: <a/> gives a, while <a/b> gives a/b.
        while (t[n] && t[n] != u' ' && !(t[n] == u'/' && t[n + 1] == u'>') && t[n] != u'>')
            ++n;
        bText name;
        name.SetChars(t, n);
        name.Trim(u' ', 0);
        bNode* node = new (std::nothrow) bNode(names.FindOrAdd(name.CStr()));
        if (!node) {
            stop = true;
            break;
        }
        ElementStarted(node);
        const char16_t* r = t + n;
        bool bad = false;
        for (;;) {
            while (*r == u' ')
                ++r;
            // Attributes end here; the remainder must then be exactly /> or >, which the checks
            // after the loop decide.
            if (!*r || *r == u'/' || *r == u'>')
                break;
            const char16_t* eq = r;
            while (*eq && *eq != u'=')
                ++eq;
            if (!*eq) {
                error.Assign(u"Invalid attribute for tag '");
                error.Append(name.CStr());
                error.Append(u"'.");
                bad = true;
                break;
            }
            bText attrName;
            attrName.SetChars(r, int32_t(eq - r));
            attrName.Trim(u' ', 0);
            r = eq + 1;
            while (*r == u' ')
                ++r;
            const char16_t quote = *r;
            // The value runs to the next quote of the same kind, so 'a"b' keeps its double quote.
            // For "12" the opening quote is at r and the closing one at r + 3, giving a length of
            // 3 - 1 = 2.
            const char16_t* close = quote == u'"' || quote == u'\'' ? r + 1 : nullptr;
            while (close && *close && *close != quote)
                ++close;
            if (!close || !*close) {
                error.Assign(u"Expected quoted string literal value for tag '");
                error.Append(name.CStr());
                error.Append(u"'.");
                bad = true;
                break;
            }
            bText attrValue;
            attrValue.SetChars(r + 1, int32_t(close - r - 1));
            node->SetAttribute(names.FindOrAdd(attrName.CStr()), attrValue.CStr(), true);
            r = close + 1;
        }
        const bool empty = !bad && bText(r).Compare(u"/>", false) == 0;
        const bool content = !bad && bText(r).Compare(u">", false) == 0;
        if (!empty && !content) {
            // The node is not linked to a parent yet, so deleting top later would not reach it.
            delete node;
            failedSyntax = true;
            stop = true;
            break;
        }
        if (content) {
            bText text;
            if (!ReadText(text)) {
                error.Assign(u"Unexpected end of file looking for <");
                delete node;
                failedSyntax = true;
                stop = true;
                break;
            }
            // ReadText consumed the < of the next tag; without this flag ReadTag would look for
            // another one.
            pendingOpen = true;
            node->value.SetFromText(text.CStr(), true);
        }
        // From here on the parent owns the node, and deleting top frees it along with the rest of
        // a partial tree.
        if (current)
            current->AppendChild(node);
        // Only an element with a close tag still to come becomes current. An outermost <a/> is
        // complete at once and becomes the root.
        if (content) {
            if (current)
                stack.InsertAt(current, -1);
            else
                top = node;
            current = node;
        } else if (!current) {
            doc->root = node;
        }
    }
    stack.Clear();
    if (!doc->root) {
        // The partial tree hangs from the outermost open element.
        delete top;
        if (file.AtEnd() && !failedSyntax)
            error.Append(u"Unexpected end of file");
    }
    // A cancel that arrives after the root was completed still discards it, so a cancelled read
    // yields no tree.
    if (!error.IsEmpty() || (stop && !doc->root) || (cancel && *cancel)) {
        delete doc->root;
        doc->root = nullptr;
        return false;
    }
    return doc->root != nullptr;
}

int bXMLFile::Read(bool withDecl, bool fromZip, int32_t* cancel)
{
    if (!doc)
        return 0;
    if (!file.Open(bFile::Read | bFile::Text | (fromZip ? bFile::Zip : 0)))
        return 0;
    // The result can be ignored because Parse leaves doc->root null whenever it fails.
    Parse(withDecl, cancel);
    if (doc->root)
        doc->root->Pack(false);
    file.Close();
    return doc->root ? 1 : 0;
}

// An indent of -1 turns off line feeds and indentation; otherwise each level adds one blank, so
// the root gets 0, its children 1 and theirs 2. A cancel skips remaining attributes and children
// but still writes the close tags of open elements.
bool bXMLFile::WriteNode(bNode* node, int32_t indent, int32_t* cancel)
{
    bNameTable& names = doc->names;
    // Read and LoadBinary leave the root packed, so the node is pinned before its attributes,
    // children and value are used, and unpinned after the last use.
    node->Pin();
    bText out(u"\r");
    if (indent >= 0) {
        out.AppendChar(u'\n');
        for (int32_t i = 0; i < indent; ++i)
            out.AppendChar(u' ');
    }
    const bText tagName = names.NameOf(node->tag);
    out.AppendChar(u'<');
    out.Append(tagName.CStr());
    for (int32_t i = 0; i < node->AttributeCount() && !(cancel && *cancel); ++i) {
        bAttribute* a = node->AttributeAt(i);
        if (!a)
            continue;
        out.AppendChar(u' ');
        out.Append(names.NameOf(a->name).CStr());
        out.Append(u"=\"");
        out.Append(a->value.ToText(true).CStr());
        out.AppendChar(u'"');
    }
    if (node->children) {
        out.AppendChar(u'>');
        // The opening tag has to reach the file before the children write theirs; the buffer is
        // then reused for the close tag.
        file.WriteText(out);
        for (int32_t i = 0; i < node->ChildCount() && !(cancel && *cancel); ++i)
            if (node->ChildAt(i))
                WriteNode(node->ChildAt(i), indent >= 0 ? indent + 1 : -1, cancel);
        out.Assign(u"\r");
        if (indent >= 0) {
            out.AppendChar(u'\n');
            for (int32_t i = 0; i < indent; ++i)
                out.AppendChar(u' ');
        }
        out.Append(u"</");
        out.Append(tagName.CStr());
        out.AppendChar(u'>');
    } else if (node->value.IsEmpty()) {
        out.Append(u"/>");
    } else {
        out.AppendChar(u'>');
        out.Append(node->value.ToText(true).CStr());
        out.Append(u"</");
        out.Append(tagName.CStr());
        out.AppendChar(u'>');
    }
    file.WriteText(out);
    node->Unpin(false);
    return !file.WriteFailed();
}

int bXMLFile::Write(bool toZip, const char16_t* entryName, bool pretty, int32_t* cancel)
{
    if (!doc || !doc->root)
        return 0;
    if (!file.Open(bFile::Write | bFile::Text | (toZip ? bFile::Zip : 0)))
        return 0;
    if (!doc->decl)
        doc->decl = new (std::nothrow) bXMLDecl();
    // Overwrites whatever the document carried, such as the BIN-16 encoding left by SaveBinary or
    // LoadBinary, because the output is XML text.
    if (doc->decl)
        doc->decl->Set(1, u"utf-8");
    if (toZip) {
        bText entry(entryName);
        // With no entry name given, the last part of the file's path is used: in out\part.xml the
        // backslash is at index 3, so cut is 4 and the entry is part.xml.
        if (entry.IsEmpty()) {
            const bText path = file.Name();
            int32_t cut = 0;
            for (int32_t i = 0; i < path.Length(); ++i)
                if (path.CStr()[i] == u'/' || path.CStr()[i] == u'\\')
                    cut = i + 1;
            entry.Assign(path.CStr() + cut);
        }
        file.OpenEntry(entry.CStr(), -1);
    }
    if (doc->decl)
        file.WriteText(doc->decl->Text());
    WriteNode(doc->root, pretty ? 0 : -1, cancel);
    if (toZip)
        file.CloseEntry();
    return file.Close();
}

// Writes, in this order, the declaration's length in characters, its characters, the name table,
// the root's tag and the size and bytes of the packed root. LoadBinary reads in the same order, so
// both must change together. Without a root the tag is -1 and the size 0.
int bXMLFile::SaveBinary()
{
    if (!doc)
        return 0;
    if (!file.Open(bFile::Write))
        return 0;
    if (!doc->decl)
        doc->decl = new (std::nothrow) bXMLDecl();
    if (doc->decl)
        doc->decl->Set(1, u"BIN-16");
    const bText line = doc->decl ? doc->decl->Text() : bText();
    int32_t n = line.Length();
    file.Transfer(&n, 4);
    // The length counts characters of two bytes each, and no terminator is stored.
    if (n)
        file.Transfer(const_cast<char16_t*>(line.CStr()), uint64_t(n) * 2);
    doc->names.Save(file);
    int32_t tag = doc->root ? doc->root->tag : -1;
    file.Transfer(&tag, 4);
    uint64_t size = 0;
    if (doc->root) {
        // The size is taken after both packing steps, as it must match the bytes written from the
        // block below.
        doc->root->Pack(false);
        doc->root->packed->Pack();
        size = doc->root->packed->Size();
    }
    file.Transfer(&size, 8);
    if (size)
        file.Transfer(doc->root->packed->block.data, size);
    return file.Close();
}

// A file that cannot be opened leaves the current document as it was; a failure after that leaves
// it cleared, names included. A file saved without a root loads successfully and gives a null
// root.
int bXMLFile::LoadBinary()
{
    if (!doc) {
        doc = new (std::nothrow) bXMLDoc();
        ownsDoc = true;
        if (!doc)
            return 0;
    }
    if (!file.Open(bFile::Read))
        return 0;
    doc->Clear(true);
    int ok = 0;
    int32_t n = 0;
    // The length comes from the file, so a negative one or one larger than the whole file is
    // refused before memory is requested.
    if (file.Transfer(&n, 4) == 4 && n >= 0 && uint64_t(n) * 2 <= file.Size()) {
        bBlock chars;
        chars.Init(uint64_t(n + 1) * 2);
        if (chars.data && file.Transfer(chars.data, uint64_t(n) * 2) == uint64_t(n) * 2) {
            // The extra element allocated above takes the terminator that the file does not hold.
            static_cast<char16_t*>(chars.data)[n] = 0;
            doc->decl = new (std::nothrow) bXMLDecl();
            if (doc->decl)
                doc->decl->Parse(bText(static_cast<const char16_t*>(chars.data)));
        }
        chars.Free();
    }
    // The encoding is tested first, so the name table is read only from a file that declares the
    // binary form.
    if (doc->decl && bText(doc->decl->encoding.TextChars()).Compare(u"BIN-16", false) == 0
        && doc->names.Load(file)) {
        int32_t tag = -1;
        uint64_t size = 0;
        if (file.Transfer(&tag, 4) == 4 && file.Transfer(&size, 8) == 8 && size <= file.Size()) {
            if (tag >= 0 || size) {
                bNode* root = new (std::nothrow) bNode(tag);
                bStream* s = root ? new (std::nothrow) bStream() : nullptr;
                if (s && size) {
                    s->block.Resize(size);
                    // Comparing the block's size shows whether Resize delivered the memory before
                    // the file is read into it.
                    if (s->block.size == size && file.Transfer(s->block.data, size) == size) {
                        s->packed = 1;
                        s->used = size;
                        ok = 1;
                    }
                } else if (s) {
                    s->packed = 1;
                    ok = 1;
                }
                if (ok) {
                    // The bytes are handed to the node still packed, without building children
                    // here. The node takes over the stream and the document the node; on failure
                    // neither has an owner, so both are deleted below.
                    root->packed = s;
                    doc->root = root;
                } else {
                    delete s;
                    delete root;
                }
            } else {
                ok = 1;
            }
        }
    }
    if (!ok) {
        doc->Clear(true);
    }
    file.Close();
    return ok;
}
