// XMLReader: reads an XML file, or a block of memory holding one, into a tree
// of XMLNode elements. UTF-8 (or UTF-16 with a byte-order mark) becomes UTF-16.
#ifndef VOK_PERSIST_XMLREADER_H
#define VOK_PERSIST_XMLREADER_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/VokFile.h"

class ArchiveProgress;
class XMLDocument;
class XMLNode;
struct XMLReaderSource;

class XMLReader
{
public:
    // Parses at once (declaration read, CDATA recognised) when asked and the
    // file opens. A strict reader needs the declaration.
    XMLReader(const char16_t* path, bool strict, bool parseNow);
    // The same over a copy of the block.
    XMLReader(const void* block, uint64_t size, bool strict, bool parseNow);
    virtual ~XMLReader();

    // Called for every element as soon as its start tag has been read.
    virtual void NodeCreated(XMLNode* node);
    // Called when an element's end tag has been read; an element for which
    // it returns false is taken out of its parent and deleted.
    virtual bool KeepNode(XMLNode* node);

    // Reads the tree anew; true when a root was read without error. The
    // progress display and the cancel flag (non-zero cancels) may be null.
    bool Parse(bool readDeclaration, bool cdata, ArchiveProgress* progress, int32_t* cancel);

    // The document record of the parsed tree, or null after showing the
    // error in a message box.
    XMLDocument* GetDocument();
    void ShowError();

    XMLNode* GetRoot() const { return m_root; }
    const VokText& GetDeclaration() const { return m_declaration; }
    const VokText& GetError() const { return m_error; }
    const VokText& GetPath() const { return m_file.Path(); }
    bool IsStrict() const { return m_strict != 0; }

private:
    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;

    void DeleteTree();
    bool OpenSource();
    bool ParseSource(bool readDeclaration, bool cdata, ArchiveProgress* progress, int32_t* cancel);
    bool ReadDeclaration(VokText& declaration);
    int ReadTag(VokText& tag);
    bool ReadText(VokText& text, bool cdata);
    bool SkipPast(const char16_t* end);
    bool SkipDoctype();
    bool ParseAttributes(const char16_t* tag, int32_t from, int32_t length, XMLNode* node, bool& empty);
    void ReportProgress(ArchiveProgress* progress, bool force);

    VokFile m_file;
    XMLDocument* m_document;
    VokText m_declaration;
    XMLNode* m_root;
    VokText m_error;
    int32_t m_strict;
    XMLReaderSource* m_source;
    int32_t m_fromMemory;
    uint64_t m_progressSize;
    uint64_t m_progressReported;
};

#endif
