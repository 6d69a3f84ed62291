// XMLWriter: writes an XML document in UTF-8, section by section or from a
// node tree; the target is replaced only by a complete, well formed file.
#ifndef VOK_PERSIST_XMLWRITER_H
#define VOK_PERSIST_XMLWRITER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/VokFile.h"

class XMLAttribute;
class XMLDocument;
class XMLNode;

class XMLWriter
{
public:
    // With a document the whole document is written and the writer closed;
    // without one the declaration is written and sections may follow.
    XMLWriter(const char16_t* path, const XMLDocument* document = nullptr);
    // Closes the writer when Close was not called.
    ~XMLWriter();

    // False when the file could not be opened.
    bool IsOpen() const { return m_file.IsOpen(); }

    // Texts and attribute values are escaped as they are written; names are
    // written as they stand. Attribute lists may be null.
    void BeginSection(const char16_t* name, const DynPtrArray<XMLAttribute>* attributes = nullptr);
    // Closes the innermost open section when it has this name; otherwise
    // reports badly formed XML. The end tag is written in either case.
    void EndSection(const char16_t* name);
    void WriteElement(const char16_t* name, const char16_t* text,
                      const DynPtrArray<XMLAttribute>* attributes = nullptr);
    void WriteElementInt(const char16_t* name, int32_t value,
                         const DynPtrArray<XMLAttribute>* attributes = nullptr);
    // The value with trailing zeros (and then a trailing point) removed.
    void WriteElementReal(const char16_t* name, double value,
                          const DynPtrArray<XMLAttribute>* attributes = nullptr);
    void Indent(int32_t n);
    // A comment holding "--" is refused (false) with a message.
    bool WriteComment(const char16_t* text);
    void WriteNode(const XMLNode* node, int32_t depth);
    // The declaration, the tree and the close; returns the close's result.
    bool WriteDocument(const XMLDocument* document);

    // Finishes the file: it is put in place only when every write succeeded
    // and the document is well formed; otherwise the target stays as it was
    // (a target that did not exist is not made) and the result is false.
    // Later calls return the same.
    bool Close();

    const VokText& Path() const { return m_file.Path(); }

private:
    XMLWriter(const XMLWriter&) = delete;
    XMLWriter& operator=(const XMLWriter&) = delete;

    enum TextKind { Plain, Content, AttributeValue };
    void Put(const char16_t* text, TextKind kind);
    void PutBytes(const char* bytes, int32_t n);
    void PutLineFeed();
    void FlushOut();
    void Inform(const VokText& text);

    DynArray<VokText> m_sections;
    VokFile m_file;
    uint8_t m_out[4096];
    int32_t m_outFill;
    int32_t m_failed;
    int32_t m_badlyFormed;
    int32_t m_closed;
    int32_t m_closeResult;
};

#endif
