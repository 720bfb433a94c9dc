/*
 * Serves a text file, or a string held in memory, as list rows through a line reader that indexes
 * the data into XLineInfo records, each with a byte position, a length and a logical line number.
 * A model comes from openFile or fromString, and hasData is set only once the reader holds data;
 * reset then re-indexes with a new row width. Row text is read on demand through readBytes, which
 * first checks that the reader has not faulted. Rows that share a line number are joined back into
 * paragraphs, and an index of more than INT_MAX rows is refused because Qt rows are int.
 */
#include "qel/vistra/XTextViewModel_File.h"

#include "qel/Logger.h"
#include "qel/XLineIndexControl.h"

#include <climits>

namespace qel {
namespace viewText {

XTextViewModel_File::XTextViewModel_File(QObject *parent) : XTextViewModel(parent) {}

XTextViewModel_File::~XTextViewModel_File() = default;

// Returns a new model the caller owns, or nullptr. On failure the reader's reason goes to *failure
// when given, and a generic error is logged only when the reader gave none.
XTextViewModel_File *XTextViewModel_File::openFile(const QString &path, QString *failure)
{
    auto *model = new XTextViewModel_File();
    if (!model->open(path)) {
        const QString reason = model->reader.failure();
        if (failure)
            *failure = reason;
        if (reason.isEmpty())
            logError("onFileLoad, problems with '$'", path);
        delete model;
        return nullptr;
    }
    return model;
}

// The reader points into ownText, so those bytes must stay unchanged for the model's life. When
// setMemory fails the model is still returned, with hasData false, so reset refuses it.
XTextViewModel_File *XTextViewModel_File::fromString(const QString &text)
{
    auto *model = new XTextViewModel_File();
    model->ownText = text.toUtf8();
    if (model->reader.setMemory(&model->ownText, MAX_ROW_BYTES)) {
        model->hasData = true;
        model->reader.re_load(MAX_ROW_BYTES);
    }
    return model;
}

// Qt rows are int, so a larger index cannot be shown; rowCount then reports 0.
bool XTextViewModel_File::checkRowCount(const char *where) const
{
    if (reader.countLines() <= std::uint64_t(INT_MAX))
        return true;
    logError("$, '$' has $ rows, more than a list can show", where, reader.getFile(), reader.countLines());
    return false;
}

bool XTextViewModel_File::open(const QString &path, XLineIndexControl *control,
                               const std::function<unsigned(const XUTF8_Detector &)> &rowBytes)
{
    bool ok = reader.openFile(path, MAX_ROW_BYTES, !rowBytes, control);
    if (ok && rowBytes) {
        // With a rowBytes callback, the row width is picked from a UTF-8 detection of 1024 bytes
        // and the file is loaded again; a choice below 2, such as 0 or 1, falls back to
        // MAX_ROW_BYTES.
        const unsigned chosen = rowBytes(reader.detect_UTF8(1024));
        ok = !reader.isFaulted() && reader.re_load(chosen >= 2 ? chosen : MAX_ROW_BYTES, control);
        if (!ok)
            reader.closeFile();
    }
    if (!ok) {
        // A cancelled build was logged by the line index, a file the system
        // refused by the reader, with the reason.
        if ((!control || !control->isCancelled()) && reader.failure().isEmpty())
            logError("XTextViewModel_File::open, problems with '$'", path);
        return false;
    }
    if (!checkRowCount("XTextViewModel_File::open")) {
        reader.closeFile();
        return false;
    }
    hasData = true;
    return true;
}

int XTextViewModel_File::rowCount(const QModelIndex &) const
{
    const std::uint64_t n = reader.countLines();
    return n <= std::uint64_t(INT_MAX) ? int(n) : 0;
}

// The second isReadable reports a fault the reload found. A row count above INT_MAX is only
// logged: the call still returns true and rowCount shows 0.
bool XTextViewModel_File::reset(unsigned maxLineLength)
{
    if (!hasData || !reader.isOpen()) {
        logDebug("XTextViewModel_File::reset, !reader.isOpen() ");
        return false;
    }
    if (!isReadable())
        return false;
    reader.re_load(maxLineLength);
    isReadable();
    checkRowCount("XTextViewModel_File::reset");
    return true;
}

QString XTextViewModel_File::recordText(const XLineInfo &li) const
{
    // rowBytes is one buffer reused by every read, so its bytes hold only until the next row is
    // read; an empty record returns without touching the reader.
    if (li.len == 0 || !readBytes(li.posMemory, li.len, rowBytes))
        return QString();
    return QString::fromUtf8(rowBytes.constData(), rowBytes.size());
}

QString XTextViewModel_File::stringAtRow(int row) const
{
    if (row < 0 || row >= rowCount()) {
        logError("XTextViewModel_File::stringAtRow, row <0 || row >= reader.size()");
        return QString();
    }
    const XLineInfo &li = reader.lineInfoAt(std::uint64_t(row));
    if (!reader.isBinaryFile())
        return recordText(li);
    if (li.len == 0 || !readBytes(li.posMemory, li.len, rowBytes))
        return QString();
    return XLineReaderDA::binaryDisplayText(rowBytes);
}

unsigned XTextViewModel_File::longestLine() const { return unsigned(reader.longestLine()); }

XUTF8_Detector XTextViewModel_File::detect_UTF8(std::uint64_t count) const
{
    if (!isReadable())
        return XUTF8_Detector();
    XUTF8_Detector detector = reader.detect_UTF8(count);
    isReadable();
    return detector;
}

int XTextViewModel_File::file_to_screen(unsigned row) const { return int(reader.file_to_screen(row)); }

int XTextViewModel_File::logicalRow(std::uint64_t pos) const
{
    // Positions above INT64_MAX would turn negative in the signed cast, and line indexes above
    // INT_MAX do not fit an int row, so both give -1.
    if (pos > std::uint64_t(INT64_MAX))
        return -1;
    const std::int64_t index = reader.lineIndexAtRamPos(std::int64_t(pos));
    return index >= 0 && index <= INT_MAX ? int(index) : -1;
}

const XLineInfo &XTextViewModel_File::lineInfoFromRamPos(std::uint64_t pos) const
{
    const int row = logicalRow(pos);
    return row >= 0 ? reader.lineInfoAt(std::uint64_t(row)) : emptyLineInfo();
}

std::int64_t XTextViewModel_File::bytesCount() const
{
    const std::vector<XLineInfo> &lines = reader.lineInfos();
    return lines.empty() ? -1 : lines.back().posEnd();
}

QString XTextViewModel_File::midString(std::uint64_t from, std::uint64_t to) const
{
    const std::uint64_t size = reader.getMemorySize();
    // to is clamped to the data size, and an empty or reversed range gives an empty string; for
    // example, from 10 and to 5 logs and returns empty.
    if (to > size) {
        logError("XTextViewModel_File::midString, to > size, $ > $", to, size);
        to = size;
    }
    if (to <= from) {
        logError("XTextViewModel_File::midString, to <= from, $ <= $", to, from);
        return QString();
    }
    QByteArray bytes;
    if (!readBytes(std::int64_t(from), to - from, bytes))
        return QString();
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

std::vector<const XLineInfo *> XTextViewModel_File::paragraphLineInfosAt(unsigned row) const
{
    std::vector<const XLineInfo *> result;
    const std::vector<XLineInfo> &lines = reader.lineInfos();
    if (row >= lines.size())
        return result;
    std::size_t first = row;
    // Records with the same lineNr are the rows of one wrapped logical line. The walk back finds
    // the first of them and the walk forward keeps the rest; for example, lineNr 3,4,4,4,5 with
    // row 2 gives first 1 and the records at 1, 2 and 3.
    while (first > 0 && lines[first - 1].lineNr >= lines[first].lineNr)
        --first;
    result.push_back(&lines[first]);
    for (std::size_t i = first + 1; i < lines.size() && lines[i].lineNr <= lines[first].lineNr; ++i)
        result.push_back(&lines[i]);
    return result;
}

QString XTextViewModel_File::paragraphAtRow(int row, const XLineInfo &info, int &index) const
{
    if (row < 0)
        return QString();
    QString text;
    for (const XLineInfo *li : paragraphLineInfosAt(unsigned(row))) {
        // Adds the character offset of info's text within the joined paragraph to what the caller
        // passed in index; if info is not among the records, index stays as it was.
        if (li == &info)
            index += text.size();
        text += recordText(*li);
    }
    return text;
}

int XTextViewModel_File::countRealLines() const
{
    const std::vector<XLineInfo> &lines = reader.lineInfos();
    // The last record's lineNr plus one, so line numbers are taken to start at 0.
    return lines.empty() ? 0 : int(lines.back().lineNr + 1);
}

} // namespace viewText
} // namespace qel
