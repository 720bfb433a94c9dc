#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XTextViewModel.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace qel {

class XLineIndexControl;

namespace viewText {

// The rows of a mapped text file (never copied: each row is decoded from the
// mapping when asked for) or of a text handed over as a string, cut by the
// line index into rows of at most 65 536 bytes. Binary data shows control
// and high bytes as ".". A file truncated while shown gives empty rows and is
// reported once (listenerUnreadable). Rows are Qt's int: an index of more
// than 2^31 - 1 rows is refused.
class VISTRA_EXPORT XTextViewModel_File : public XTextViewModel
{
public:
    static constexpr unsigned MAX_ROW_BYTES = 65536;

    explicit XTextViewModel_File(QObject *parent = nullptr);
    ~XTextViewModel_File() override;

    // A new model of the file, or null (logged). A file the system would not
    // open or read puts its reason ("Permission denied") into `failure`.
    static XTextViewModel_File *openFile(const QString &path, QString *failure = nullptr);
    // A new model over the UTF-8 bytes of the text; it maps no file.
    static XTextViewModel_File *fromString(const QString &text);

    // Maps the file and builds its rows. May run on a pool thread before the
    // model is shown; the control follows and cancels the build. rowBytes,
    // when given, chooses the maximum row length from the first 1024 bytes
    // before the one index build (a choice below 2 bytes keeps 65 536).
    // A file the system would not open or read is logged once, by the
    // reader, with its reason (lineReaderDA().failure()).
    bool open(const QString &path, XLineIndexControl *control = nullptr,
              const std::function<unsigned(const XUTF8_Detector &)> &rowBytes = {});

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QString stringAtRow(int row) const override;
    unsigned longestLine() const override;
    bool isWrappedUTF8Extended() const override { return reader.isWrappedUTF8Extended(); }
    bool isFileModel() const override { return true; }
    bool reset(unsigned maxLineLength) override;
    XUTF8_Detector detect_UTF8(std::uint64_t count) const override;
    int file_to_screen(unsigned row) const override;
    const XLineInfo &lineInfoFromRamPos(std::uint64_t pos) const override;
    const XLineInfo &lineInfoAt(unsigned row) const override { return reader.lineInfoAt(row); }
    std::vector<const XLineInfo *> paragraphLineInfosAt(unsigned row) const override;
    const std::vector<XLineInfo> &lineInfos() const override { return reader.lineInfos(); }
    std::int64_t bytesCount() const override;
    QString midString(std::uint64_t from, std::uint64_t to) const override;
    int logicalRow(std::uint64_t pos) const override;
    QString paragraphAtRow(int row, const XLineInfo &info, int &index) const override;
    int countRealLines() const override;

private:
    // The UTF-8 text of a record, empty when unreadable.
    QString recordText(const XLineInfo &li) const;
    // Logs and gives false when the index has more rows than a list takes.
    bool checkRowCount(const char *where) const;

    mutable QByteArray rowBytes; // the bytes of the last row read
    bool hasData = false;        // a file was opened or a text handed over
};

} // namespace viewText
} // namespace qel
