#pragma once

#include "qel/vistra/NodeModel.h"
#include "qel/vistra/VistraExport.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace qel::hexViewer {

// Cuts bytes into rows of 16, from one of two sources the model does not own:
// a block in memory, or an open file that is read with pread only where rows
// are asked for (prefetch reads the rows of one screen in one call). A file
// that shrank while shown gives empty rows and one ERROR line, never a
// signal. Either source is shown up to its first LIMIT bytes. GUI thread.
class VISTRA_EXPORT MemMapModel : public NodeModel<QByteArray>
{
public:
    static constexpr std::uint64_t LIMIT = 2000000000;
    static constexpr std::uint32_t BYTES_PER_ROW = 16;

    MemMapModel();
    ~MemMapModel() override;
    MemMapModel(const MemMapModel &) = delete;
    MemMapModel &operator=(const MemMapModel &) = delete;

    // Rows, a partial last row counting as one.
    std::uint64_t size() const override;
    // Up to 16 bytes, never past the end; an empty row for a row that does
    // not exist or could not be read.
    QByteArray getAt(std::uint32_t index) override;
    bool isEmpty() override;
    void prefetch(std::uint32_t first, std::uint32_t count) override;

    // A null pointer or a zero length empties the model.
    void set_mem(const char *memory, std::uint64_t length);
    // The descriptor stays the caller's; the path only names it in logs.
    void set_file(int fd, std::uint64_t length, const QString &path);
    void clear();

    std::uint64_t length() const { return len; }
    bool is_file() const { return fd >= 0; }

private:
    bool readWindow(std::uint64_t first, std::uint64_t count);

    const char *memory = nullptr;
    const char *lastByte = nullptr;
    std::uint64_t len = 0;
    std::uint32_t bytesPerRow = BYTES_PER_ROW;

    int fd = -1;
    QString path;
    // The rows of the last read: from windowFirst, as many bytes as came back.
    QByteArray window;
    std::uint64_t windowFirst = 0;
    std::uint64_t windowRows = 0;
    bool shortReadReported = false;
};

} // namespace qel::hexViewer
