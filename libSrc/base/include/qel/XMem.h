#pragma once

#include "qel/AbstractMemory.h"
#include "qel/BaseExport.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace qel {

class XRamInfo;

// A growable block that owns its bytes. Every block gets a number from a
// process-wide counter (the move constructor keeps the source's). A block
// that never held a byte has no storage: mem() is null. One thread at a time;
// blocks cross threads by being moved or copied.
class BASE_EXPORT XMem : public AbstractMemory
{
public:
    XMem();
    // size bytes, each the low 8 bits of fill when fill >= 0, zero otherwise.
    XMem(std::uint64_t size, int fill);
    explicit XMem(const char *pStr);
    explicit XMem(const QString &text);
    explicit XMem(const std::string &text);
    explicit XMem(const QByteArray &bytes);
    XMem(const XMem &other);
    XMem(XMem &&other) noexcept;
    ~XMem() override;

    XMem &operator=(const XMem &other);
    XMem &operator=(XMem &&other) noexcept;
    XMem &operator=(const std::string &text);
    XMem &operator=(const QString &text);
    XMem &operator=(const char *text);
    XMem &operator=(const QByteArray &bytes);

    using AbstractMemory::mem;
    const char *mem() const override { return m_data; }
    char *mem() override { return m_data; }
    std::uint64_t length() const override { return m_size; }
    XByteArray createByteArray() const override;
    // Resizes to sz bytes, then copies; false only for a null pointer.
    bool setMem(const void *pMem, std::uint64_t sz) override;
    QString toString(std::uint64_t head, std::uint64_t tail, bool ascii, bool hex, bool md5) const override;

    using AbstractMemory::setString;
    // The text's bytes and one zero byte; null empties the block.
    virtual bool setString(const char *pString);
    virtual void set_raw_data(const QByteArray &bytes);
    virtual void set_raw_data(const void *pMem, std::uint64_t sz);
    virtual void append_raw_data(const QByteArray &bytes);
    virtual void append_raw_data(const void *pMem, std::uint64_t sz);
    // Size 0 and error word 0; the storage stays.
    virtual void clear();
    // Whole file (partSize 0) or its first partSize bytes.
    virtual bool loadFromFile(const QString &name, std::uint64_t partSize);

    bool setString(const QString &text);
    bool setString(const std::string &text);
    void setQByteArray(const QByteArray &bytes) { set_raw_data(bytes); }
    void append_string(const QString &text);
    void set_string_array(const std::vector<QString> &texts);
    std::vector<QString> get_string_array() const;
    // New size; added bytes are zero; fill != -1 then sets every byte.
    void reAlloc(std::uint64_t size, int fill);
    bool setCharAtPos(char c, std::uint64_t position);
    bool charAtPos(char &c, std::uint64_t position);

    std::uint64_t size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    explicit operator bool() const { return m_size != 0 && isOK(); }
    // Beats the base's non-const conversion to a pointer.
    explicit operator bool() { return m_size != 0 && isOK(); }
    QString get_string() const;
    std::uint64_t stringLen() const;
    std::uint32_t getCounterMemBlock() const { return m_counter; }
    // A block with this block's bytes, error word and number; this block is renumbered.
    XMem copy();
    // Size and MD5 of the bytes.
    XRamInfo createRamInfo() const;

    bool loadFromFileAsString(const QString &name);
    // ":" names through Qt's resources, others through FileReader.
    bool loadMem(const QString &name);
    // Both saves write a temporary file beside the target and rename it.
    bool saveMem(const QString &name);
    bool saveToFile(const QString &name, std::uint64_t partSize);

protected:
    void _assign(const XMem &other);
    void number();
    // Reads a file through Qt: the whole file or its first partSize bytes,
    // plus a zero byte when asked; openFailMessage takes the name.
    bool readQtFile(const QString &name, std::uint64_t partSize, bool addZero, const char *openFailMessage);

private:
    bool tryResize(std::uint64_t size);
    void resizeStorage(std::uint64_t size);
    bool saveBytes(const QString &name, std::uint64_t count, bool errnoOnOpen);

    char *m_data = nullptr;
    std::uint64_t m_size = 0;
    std::uint64_t m_capacity = 0;
    std::uint32_t m_counter = 0;

    static std::atomic<std::uint32_t> s_counter;
};

} // namespace qel
