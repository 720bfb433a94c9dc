#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XTextViewModel.h"

#include <QString>

#include <vector>

namespace qel {
namespace viewText {

// Rows that are a plain list of strings, one per row; an empty one is the
// viewer's "no file" model. Positions count the UTF-8 bytes of the strings
// one after the other, without separators.
class VISTRA_EXPORT XTextViewModel_Generated : public XTextViewModel
{
public:
    explicit XTextViewModel_Generated(QObject *parent = nullptr);
    ~XTextViewModel_Generated() override;

    // Replaces the strings by a copy (nothing happens for the model's own vector).
    void setArrayString(const std::vector<QString> &strings);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QString stringAtRow(int row) const override;
    unsigned longestLine() const override;
    bool isFileModel() const override { return false; }
    bool reset(unsigned maxLineLength) override;
    XUTF8_Detector detect_UTF8(std::uint64_t count) const override;
    int file_to_screen(unsigned row) const override;
    const std::vector<XLineInfo> &lineInfos() const override { return emptyLineInfos(); }
    int logicalRow(std::uint64_t pos) const override;

private:
    std::vector<QString> strings;
};

} // namespace viewText
} // namespace qel
