#pragma once

#include "qel/vistra/VistraExport.h"

#include <vector>

namespace qel {

class XMLFlatNode;
class XNode;

// The rows of the XML tree in display order: the pre-order of the unfolded
// part of the document. Rows are added when a document is shown or a row is
// unfolded; the model never looks at the document on its own.
class VISTRA_EXPORT ModelXMLFlatNodes
{
public:
    ModelXMLFlatNodes() = default;
    virtual ~ModelXMLFlatNodes();
    ModelXMLFlatNodes(const ModelXMLFlatNodes &) = delete;
    ModelXMLFlatNodes &operator=(const ModelXMLFlatNodes &) = delete;

    // Null (with an ERROR line) outside 0 .. count-1.
    XMLFlatNode *getAt(int index) const;
    // The first row showing the node, or null.
    XMLFlatNode *getAtNode(const XNode *node) const;
    // -1 (with a WARN line) for a null row or one not in the list.
    int indexOf(const XMLFlatNode *row) const;
    // -1, silently, when the node has no row.
    int indexOfNode(const XNode *node) const;
    // Unfolds a collapsed row: its children's rows follow it directly.
    void expand(XMLFlatNode *row);
    // Unfolds every row from the root down to the node, the node included.
    void expand(XNode *node);
    void selectNode(const XNode *node, bool on);
    void selectAllRows(bool on);
    void clearRows();
    // Appends a new collapsed row.
    void addRow(XNode *node);

    int count() const { return int(rows.size()); }

    std::vector<XMLFlatNode *> rows;
};

} // namespace qel
