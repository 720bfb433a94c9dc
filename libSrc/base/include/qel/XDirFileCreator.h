#pragma once

#include "qel/BaseExport.h"

#include <QString>

namespace qel {

class XNodeDir;
class XNodeFile;

// Makes the nodes of folder scans; derive to put nodes of your own into the
// tree. The caller owns what it returns; a null node ends the process.
class BASE_EXPORT XDirFileCreator
{
public:
    virtual ~XDirFileCreator();

    virtual XNodeDir *createNodeDir(const QString &name);
    virtual XNodeFile *createNodeFile(const QString &name);

    // The library's own factory, which scans use unless told otherwise.
    static XDirFileCreator *standard();
};

} // namespace qel
