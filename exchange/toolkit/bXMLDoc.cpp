/*
 * Builds the XML declaration line from a version and an encoding name, parses such a line back,
 * and keeps a document's declaration, root node and names together. The document owns both
 * pointers: Clear, SetRoot and the destructor delete what they let go, so a node handed over must
 * come from new and not be deleted elsewhere.
 */
#include "exchange/toolkit/bXMLDoc.h"

bXMLDecl::bXMLDecl(double versionNumber, const char16_t* encodingName)
{
    Set(versionNumber, encodingName);
}

void bXMLDecl::Set(double versionNumber, const char16_t* encodingName)
{
    version.SetReal(versionNumber);
    encoding.SetText(encodingName, false);
}

bText bXMLDecl::Text() const
{
    bText v;
    v.SetReal(version.ToReal(), 10, 1);
    bText line(u"<?xml version=\"");
    line.Append(v.CStr());
    line.Append(u"\" encoding=\"");
    line.Append(encoding.TextChars());
    line.Append(u"\"?>");
    return line;
}

// Resets both fields first, so text that is no declaration leaves version 0. Mid counts from 1 and
// includes its last position: <?xml version="1.0"?> has 21 characters, and Mid(7, 19) leaves
// version="1.0".
void bXMLDecl::Parse(const bText& text)
{
    version.SetReal(0);
    encoding.Clear();
    bText t(text);
    t.Trim(u' ', 0);
    if (t.Length() < 8 || t.Compare(u"", false) == 0)
        return;
    bText head = t.Mid(1, 6);
    if (head.Compare(u"<?xml ", true) != 0)
        return;
    if (t.Mid(t.Length() - 1, t.Length()).Compare(u"?>", false) != 0)
        return;
    bText rest = t.Mid(7, t.Length() - 2);
    while (!rest.IsEmpty()) {
        rest.Trim(u' ', 0);
        bText pair = rest.SplitOff(u' ', true);
        const int32_t eq = pair.FindChar(u'=', 1);
        if (eq <= 0)
            continue;
        bText name = pair.Mid(1, eq - 1);
        bText value = pair.Mid(eq + 1, pair.Length());
        name.Trim(u' ', 0);
        value.Trim(u' ', 0);
        value.Unquote();
        if (name.Compare(u"version", false) == 0)
            version.SetFromText(value.CStr(), false);
        else if (name.Compare(u"encoding", false) == 0)
            encoding.SetText(value.CStr(), false);
    }
}

bXMLDoc::bXMLDoc(bXMLDecl* declaration, bNode* rootNode) : decl(declaration), root(rootNode)
{
}

bXMLDoc::~bXMLDoc()
{
    delete root;
    delete decl;
}

void bXMLDoc::Clear(bool resetNames)
{
    delete root;
    root = nullptr;
    delete decl;
    decl = nullptr;
    // Tags and attribute names are ids into this table, so ids taken before a read stay valid only
    // while it is kept.
    if (resetNames)
        names.Reset();
}

void bXMLDoc::SetRoot(bNode* node)
{
    if (root != node)
        delete root;
    root = node;
}
