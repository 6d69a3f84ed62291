// bXMLFile: reads XML text (plain or the single entry of a zip archive) into
// a toolkit document, writes a document as XML text, and reads and writes the
// toolkit's binary document form ("BIN-16").
#ifndef VOK_EXCHANGE_TOOLKIT_BXMLFILE_H
#define VOK_EXCHANGE_TOOLKIT_BXMLFILE_H

#include <cstdint>

#include "exchange/toolkit/bFile.h"
#include "exchange/toolkit/bIntList.h"
#include "exchange/toolkit/bXMLDoc.h"

class bXMLFile
{
public:
    bXMLFile();
    virtual ~bXMLFile();
    bXMLFile(const bXMLFile&) = delete;
    bXMLFile& operator=(const bXMLFile&) = delete;

    virtual void ElementStarted(bNode* node);
    // 0 drops the finished element.
    virtual int ElementFinished(bNode* node);

    bXMLDoc* Document() const { return doc; }
    void SetDocument(bXMLDoc* document, bool owns);
    void SetFileName(const char16_t* path);
    bText FileName() const { return file.Name(); }
    void AddCompactTag(const char16_t* tagName);

    int Read(bool withDecl, bool fromZip, int32_t* cancel);
    // 0 when there is no root, the file cannot be made or a write failed.
    int Write(bool toZip, const char16_t* entryName, bool pretty, int32_t* cancel);
    int SaveBinary();
    int LoadBinary();
    bText ErrorText() const { return error; }
    void ShowError() const;

private:
    bool ReadTag(bText& tag, bool& pendingOpen);
    bool ReadText(bText& text);
    bool Parse(bool withDecl, int32_t* cancel);
    bool WriteNode(bNode* node, int32_t indent, int32_t* cancel);

    bIntList compactTags;
    bFile file;
    bXMLDoc* doc;
    bool ownsDoc;
    bText error;
};

#endif
