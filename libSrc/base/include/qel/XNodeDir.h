#pragma once

#include "qel/AbstractFile.h"
#include "qel/BaseExport.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <vector>

namespace qel {

class SearchFilter;
class XDirFileCreator;
struct XDirScanParameter;

// A folder of a folder tree. Scans build a tree to a depth in one pass, or
// one level below a node as a view expands it (scanDirSpecial). Links to
// folders are followed, but a folder already listed in the same scan is not
// listed again, so link cycles end (its node stays unread). Unreadable
// folders list as empty.
class BASE_EXPORT XNodeDir : public AbstractFile
{
public:
    XNodeDir();
    ~XNodeDir() override;

    bool isDir() const override { return true; }
    QString toString() const override;
    void show(unsigned indent) const;

    // The rows of a tree view below this folder, in pre-order, without the
    // contents of collapsed folders.
    void fillVector(std::vector<AbstractFile *> &list);
    // Depth first, each folder offered before its contents.
    void search(SearchFilter &filter);
    // An absolute path or a drive-letter path ("X:...") as it is; anything
    // else: the path of the first file whose path ends with the file name.
    QString mapToFile(const QString &file);

    // Each scan returns a new root that the caller owns.
    static XNodeDir *scanDir(const QString &path, XDirScanParameter &parameter);
    // A null depth lists 1000 levels; null counts are not written.
    static XNodeDir *scanDir(const QString &path, std::uint32_t *dirs, std::uint32_t *files, std::int32_t *depth,
                             bool hidden, const QSet<QString> &extensions);
    // Reads the level below an existing folder node; names it holds already stay.
    static void scanDirSpecial(XNodeDir *dir);

    // Makes the roots of scans without a parameter and of scanDirSpecial.
    static XDirFileCreator *creatorDirFile;
};

} // namespace qel
