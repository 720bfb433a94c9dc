#pragma once

#include "qel/XByteArray.h"
#include "qel/XEventListener.h"
#include "qel/XLineInfo.h"
#include "qel/XLineReaderDA.h"
#include "qel/XUTF8_Detector.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XStringListModel.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace qel {
namespace viewText {

// The row model of the text viewer: display rows of a text and the mapping
// between rows and byte positions (UTF-8 offsets, 64-bit) of the text. The
// base answers empty values; XTextViewModel_File works over the line index of
// a mapped file or an in-memory text, XTextViewModel_Generated over a list of
// strings. Every completed model reset is reported to listenerReset. GUI
// thread; a model may be filled on another thread before a view shows it.
class VISTRA_EXPORT XTextViewModel : public XStringListModel
{
public:
    explicit XTextViewModel(QObject *parent = nullptr);
    ~XTextViewModel() override;

    virtual bool isFileModel() const = 0;
    // Rebuilds the rows for a new maximum row length in bytes.
    virtual bool reset(unsigned maxLineLength) = 0;
    virtual XUTF8_Detector detect_UTF8(std::uint64_t count) const = 0;
    // The physical line ordinal of a row, -1 when there is none.
    virtual int file_to_screen(unsigned row) const = 0;
    // The row record holding the position; the shared empty record when none.
    virtual const XLineInfo &lineInfoFromRamPos(std::uint64_t pos) const;
    virtual const XLineInfo &lineInfoAt(unsigned row) const;
    // The rows of the row's physical line, in order.
    virtual std::vector<const XLineInfo *> paragraphLineInfosAt(unsigned row) const;
    virtual const std::vector<XLineInfo> &lineInfos() const = 0;
    // The end of the last row, -1 without rows.
    virtual std::int64_t bytesCount() const;
    // The text of the bytes [from, to).
    virtual QString midString(std::uint64_t from, std::uint64_t to) const;
    // The first row whose range [start, start + length] holds pos, or -1.
    virtual int logicalRow(std::uint64_t pos) const;
    // The text of the row's physical line; when info is one of its records,
    // index grows by the characters of the rows before it.
    virtual QString paragraphAtRow(int row, const XLineInfo &info, int &index) const;
    virtual int countRealLines() const;

    void begin_Reset_Model() { beginResetModel(); }
    void end_Reset_Model() { endResetModel(); }
    // The whole text decoded as UTF-8. A text made from a string comes whole;
    // other data is cut to sizeLimit bytes (logged) at the last whole character.
    QString get_text(std::uint64_t sizeLimit) const;
    XLineReaderDA &lineReaderDA() { return reader; }
    const XLineReaderDA &lineReaderDA() const { return reader; }

    XEventListener<std::function<void()>> listenerReset;
    // Told once when the shown file became unreadable (truncated by another
    // process); from then on rows and texts are empty.
    mutable XEventListener<std::function<void()>> listenerUnreadable;

protected:
    // The record and vector handed out when there is none; never changed.
    static const XLineInfo &emptyLineInfo();
    static const std::vector<XLineInfo> &emptyLineInfos();

    // False once the reader's data became unreadable; the first time it is
    // found, logs one ERROR line and tells listenerUnreadable.
    bool isReadable() const;
    // Copies [pos, pos + len) of the data; false (reported) when unreadable.
    bool readBytes(std::int64_t pos, std::uint64_t len, QByteArray &out) const;

    XLineReaderDA reader;
    XByteArray ownText;

private:
    mutable bool unreadableReported = false;
};

} // namespace viewText
} // namespace qel
