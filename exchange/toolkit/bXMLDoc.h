// bXMLDecl and bXMLDoc: a toolkit document: its declaration, its root node
// and the name table its tags and attributes use.
#ifndef VOK_EXCHANGE_TOOLKIT_BXMLDOC_H
#define VOK_EXCHANGE_TOOLKIT_BXMLDOC_H

#include "exchange/toolkit/bNameTable.h"
#include "exchange/toolkit/bNode.h"
#include "exchange/toolkit/bValue.h"

class bXMLDecl
{
public:
    bXMLDecl(double versionNumber = 1, const char16_t* encodingName = u"utf-8");
    void Set(double versionNumber, const char16_t* encodingName);
    // The declaration line: <?xml version="1.0" encoding="..."?>.
    bText Text() const;
    void Parse(const bText& line);

    bValue version;
    bValue encoding;
};

class bXMLDoc
{
public:
    explicit bXMLDoc(bXMLDecl* declaration = nullptr, bNode* rootNode = nullptr);
    ~bXMLDoc();
    bXMLDoc(const bXMLDoc&) = delete;
    bXMLDoc& operator=(const bXMLDoc&) = delete;

    void Clear(bool resetNames);
    void SetRoot(bNode* node);

    bXMLDecl* decl;
    bNode* root;
    bNameTable names;
};

#endif
