#pragma once

#include "qel/AtomicBits.h"
#include "qel/BaseExport.h"
#include "qel/XNode.h"

#include <QString>

namespace qel {

// A node of a folder tree (XNodeDir, XNodeFile): the node's attributes hold
// "name" and "path"; flagsFile holds the state a tree view keeps per row.
class BASE_EXPORT AbstractFile : public XNode
{
public:
    enum : std::uint32_t {
        FLAG_DIR = 2,
        FLAG_DIR_READ = 4,
        FLAG_COLLAPSED = 8,
        FLAG_MOUSE_HOOVER = 16,
    };

    AbstractFile() = default;
    ~AbstractFile() override;

    QString toString() const override;

    virtual bool isDir() const { return flagsFile.isFlag(FLAG_DIR); }
    virtual bool isCollapsed() const { return flagsFile.isFlag(FLAG_COLLAPSED); }
    // recursive: the same for every folder below, at any depth.
    virtual void setCollapsed(bool collapsed, bool recursive);
    virtual bool isDirRead() const { return flagsFile.isFlag(FLAG_DIR_READ); }
    virtual void setDirRead(bool read) { flagsFile.setFlag(FLAG_DIR_READ, read); }
    virtual bool isMouseHoover() const { return flagsFile.isFlag(FLAG_MOUSE_HOOVER); }
    virtual void setMouseHoover(bool over) { flagsFile.setFlag(FLAG_MOUSE_HOOVER, over); }

    // Empty rel: the node's own path. ":/..." stays as it is; "/..." is made
    // absolute; anything else is taken relative to the folder of this node's path.
    QString path(const QString &rel = QString()) const;
    void setPath(const QString &path);
    QString fileName() const;

    AtomicBits flagsFile{0};

protected:
    // The contents line of another node of the tree, with sizes grouped.
    static QString contentsLineOf(const AbstractFile *node);
};

} // namespace qel
