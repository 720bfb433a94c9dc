#pragma once

#include "qel/XmlNodeCreator.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

class XNodeGui;

// Makes the reader build every element as an XNodeGui.
class VISTRA_EXPORT CreatorXNodeGui : public XmlNodeCreator
{
public:
    CreatorXNodeGui() = default;
    CreatorXNodeGui(const CreatorXNodeGui &) = default;
    ~CreatorXNodeGui() override;

    XNode *create(const QString &type) override;
    QString toString() const override;
    virtual XNodeGui *createNodeGui(const QString &type);
};

} // namespace qel
