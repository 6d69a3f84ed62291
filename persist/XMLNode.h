// XML document trees: elements with their attributes, text and child
// elements, and the document record that names a tree's declaration and root.
#ifndef VOK_PERSIST_XMLNODE_H
#define VOK_PERSIST_XMLNODE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class XMLAttribute
{
public:
    XMLAttribute(const char16_t* name, const char16_t* value);
    // The value is the integer in decimal.
    XMLAttribute(const char16_t* name, int32_t value);
    XMLAttribute(const XMLAttribute& other);
    XMLAttribute& operator=(const XMLAttribute& other);

    const VokText& GetName() const { return m_name; }
    const VokText& GetValue() const { return m_value; }
    void SetValue(const char16_t* value) { m_value.AssignStr(value); }

private:
    VokText m_name;
    VokText m_value;
};

typedef DynPtrArray<XMLAttribute> XMLAttributeList;

class XMLNode
{
public:
    // The attributes, when given, are copied.
    explicit XMLNode(const char16_t* name, const char16_t* text = nullptr,
                     const XMLAttributeList* attributes = nullptr);
    // Deletes the attributes and every descendant.
    ~XMLNode();

    const VokText& GetName() const { return m_name; }
    const VokText& GetText() const { return m_text; }
    void SetText(const char16_t* text) { m_text.AssignStr(text); }

    // The value of the first attribute of that name (ASCII case ignored);
    // empty when there is none.
    VokText GetAttribute(const char16_t* name) const;
    // Replaces the value of the first attribute of that name (ASCII case
    // ignored) or appends a new attribute.
    void SetAttribute(const char16_t* name, const char16_t* value);

    DynPtrArray<XMLNode>& Children() { return m_children; }
    const DynPtrArray<XMLNode>& Children() const { return m_children; }
    XMLAttributeList& Attributes() { return m_attributes; }
    const XMLAttributeList& Attributes() const { return m_attributes; }

    // The node becomes the last child and belongs to this node from now on.
    // Returns its index; -1 (nothing added) for null or this node itself.
    int32_t AddChild(XMLNode* node);
    // Takes the child out and deletes it when asked (otherwise the caller
    // owns it). Returns its former index, -1 when it is not a child.
    int32_t RemoveChild(XMLNode* node, bool deleteNode);

    // Looks a path of child names up, one component per level, names
    // compared with case. FindChild splits the path at backslashes only;
    // FindNode at backslashes, or at slashes when the path has no backslash.
    // Null when a component is not found.
    XMLNode* FindChild(const char16_t* path) const;
    XMLNode* FindNode(const char16_t* path) const;

private:
    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;

    XMLNode* FindPath(const char16_t* path, bool slashes) const;

    VokText m_name;
    VokText m_text;
    DynPtrArray<XMLNode> m_children;
    XMLAttributeList m_attributes;
};

// A parsed document: the declaration as read and the root element. Neither
// belongs to the record; the reader (or whoever made the tree) keeps them.
class XMLDocument
{
public:
    XMLDocument(const VokText* declaration, XMLNode* root)
        : m_declaration(declaration), m_root(root)
    {
    }

    // The declaration text, empty when there is none.
    const char16_t* GetDeclaration() const;
    XMLNode* GetRoot() const { return m_root; }

    // The path's first component must be the root's name (with case); the
    // rest is looked up from the root with XMLNode::FindNode. A path that
    // names only the root finds nothing.
    XMLNode* FindNode(const char16_t* path) const;

private:
    const VokText* m_declaration;
    XMLNode* m_root;
};

// True when the texts hold the same characters; unlike VokText::Equals the
// case of letters counts.
bool XMLSameName(const VokText& a, const char16_t* b, int32_t bLength);

#endif
