// Trees stored whole: memory images, plain files, checksummed compressed
// files and base64 texts, all built on the top-level form (type name, then
// the tree body).

#include "qel/XTree.h"

#include "tools/xmem/AtomicSave_p.h"

#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QelTime.h"
#include "qel/QtToString.h"
#include "qel/Platform.h"
#include "qel/StringTools.h"
#include "qel/XDataStream.h"
#include "qel/XMemoryWrapper.h"
#include "qel/XNullDevice.h"
#include "qel/XTypeSupporter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

namespace {

// Shared by type mismatches and empty input. The arguments are the expected type, then the found
// type.
const char *const kTypeWarning = "XTree::readFromDevice, TYPE warning, we are <$> but should be <$>";

// The exact top-level form of a tree (also of an empty one), in a block sized
// beforehand by a counting pass so that no write can run short. Empty with an
// ERROR line when writing failed.
XMem buildImage(const XTree &tree, const XTypeSupporter &supporter)
{
    // The size comes from a counting pass into a null device, so the block is exactly as large as
    // the form.
    const std::uint64_t size = tree.calc_mem_size(supporter);
    XMem image;
    image.reAlloc(size, -1);
    XMemoryWrapper device(image, QIODevice::WriteOnly);
    // A final position that differs from the counted size means counting and writing disagree, and
    // an empty XMem is returned.
    if (!tree.writeToDevice(&device, supporter) || std::uint64_t(device.pos()) != size) {
        logError("XTree::createMem, writing the tree failed after $ of $ bytes", device.pos(), size);
        return XMem();
    }
    return image;
}

} // namespace

bool XTree::writeToDevice(QIODevice *device, const XTypeSupporter &supporter) const
{
    QEL_CHECK_NULL(device);
    XDataStream stream(device, supporter);
    // The top-level form is the type name as a UTF-8 string followed by the body from
    // writeToStream.
    return stream.write_UTF8_String(getTypeAsString()) && writeToStream(stream) && stream.status() == QDataStream::Ok;
}

bool XTree::readFromDevice(QIODevice *device, const XTypeSupporter &supporter)
{
    // The tree is cleared first, so any failure below leaves it empty.
    clear();
    QEL_CHECK_NULL(device);
    XDataStream stream(device, supporter);
    const QString type = stream.readString();
    // A stream that failed has logged where.
    if (stream.status() != QDataStream::Ok)
        return false;
    // The name must match exactly, so a derived tree type cannot be read into a plain XTree or the
    // other way round.
    if (type != getTypeAsString()) {
        logError(kTypeWarning, getTypeAsString(), type);
        return false;
    }
    if (!readFromStream(stream))
        return false;
    // Parents are set across the whole tree first, and the links are rebound from their urls after
    // that.
    set_parent_recursive();
    URL_to_pointer();
    return true;
}

namespace {

// Reads the top-level form from bytes; no bytes are read as empty input.
bool readFromBytes(XTree &tree, char *data, std::uint64_t count, const XTypeSupporter &supporter)
{
    // Null or zero bytes clear the tree and log a type warning with an empty found type.
    if (!data || count == 0) {
        tree.clear();
        logError(kTypeWarning, tree.getTypeAsString(), QString());
        return false;
    }
    XMemoryWrapper device(data, count, QIODevice::ReadOnly);
    return tree.readFromDevice(&device, supporter);
}

} // namespace

XMem XTree::createMem(const XTypeSupporter &supporter) const
{
    // An empty tree is refused here, so copy clears its target and create_copy returns a fresh
    // tree.
    if (isEmpty()) {
        logError("XTree::createMem - Tree empty ?");
        return XMem();
    }
    return buildImage(*this, supporter);
}

XByteArray XTree::createByteArray(const XTypeSupporter &supporter) const
{
    // An empty tree gives an empty byte array with no error set.
    if (isEmpty())
        return XByteArray();
    const std::uint64_t size = calc_mem_size(supporter);
    // A form larger than the int maximum cannot fit a byte array, so it is returned flagged with
    // NUMBER_TOO_BIG instead.
    if (size > std::uint64_t(std::numeric_limits<int>::max())) {
        logError("XTree::createByteArray, $ bytes do not fit a byte array", size);
        XByteArray refused;
        refused.setQelError(QEL_ERROR_NUMBER_TOO_BIG);
        return refused;
    }
    XByteArray bytes(int(size), '\0');
    XMemoryWrapper device(bytes, QIODevice::WriteOnly);
    if (!writeToDevice(&device, supporter) || std::uint64_t(device.pos()) != size) {
        logError("XTree::createByteArray, writing the tree failed after $ of $ bytes", device.pos(), size);
        return XByteArray();
    }
    return bytes;
}

XTree XTree::load(XMem &block, const XTypeSupporter &supporter)
{
    XTree tree;
    // Failures are not reported: the returned tree is simply empty.
    if (block.mem() && block.size())
        readFromBytes(tree, block.mem(), block.size(), supporter);
    return tree;
}

void XTree::copy(XTree &target, const XTypeSupporter &supporter) const
{
    // Deep copy by a round trip through a memory image, so the target gets new objects and rebound
    // links.
    XMem image = createMem(supporter);
    if (image.isEmpty()) {
        target.clear();
        return;
    }
    readFromBytes(target, image.mem(), image.size(), supporter);
}

XTree XTree::create_copy(const XTypeSupporter &supporter) const
{
    XMem image = createMem(supporter);
    if (image.isEmpty() || image.isError()) {
        logWarn("XTree::create_copy - empty tree");
        return XTree();
    }
    return load(image, supporter);
}

bool XTree::saveAsFile(const QString &name, const XTypeSupporter &supporter)
{
    // Urls are refreshed before writing so that links are stored by their current paths. The
    // filename is set only after the commit succeeds.
    pointer_to_URL();
    // The form is written straight into a temporary file beside the old one,
    // which replaces the old file (synced, then renamed) only when every byte
    // was written: a full disk leaves the old file intact. No image of the
    // whole form is built in memory first.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        logError("XTree::saveAsFile, cannot write file '$': $", name, file.errorString());
        return false;
    }
    if (!writeToDevice(&file, supporter)) {
        // Position and error text are read before cancelWriting discards the temporary file.
        const qint64 written = file.pos();
        const QString why = file.errorString();
        file.cancelWriting();
        logError("XTree::saveAsFile, cannot write file '$', failed after $ bytes: $", name, written, why);
        return false;
    }
    if (!file.commit()) {
        logError("XTree::saveAsFile, cannot write file '$': $", name, file.errorString());
        return false;
    }
    setFilename(name);
    return true;
}

bool XTree::save(const XTypeSupporter &supporter)
{
    if (getFilename().isEmpty()) {
        logError("XTree::save, object is not bound to a valid filename");
        return false;
    }
    return saveAsFile(getFilename(), supporter);
}

bool XTree::loadFromFile(const QString &name, const XTypeSupporter &supporter)
{
    if (!fileExists(name)) {
        logError("XTree::loadFromFile, file '$' does not exist !", name);
        return false;
    }
    // The bytes are read, not mapped: a file cut while it is read gives a
    // short read instead of a fault, and no second copy is needed. Opened
    // without blocking and checked to be a regular file, as a FIFO put in
    // the file's place would block and a device never end.
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        logError("XTree::loadFromFile, cannot open file '$' for reading", name);
        return false;
    }
    const std::uint64_t length = std::uint64_t(st.st_size);
    // nothrow turns a huge size into a logged failure instead of an exception. A zero length
    // leaves a null buffer, which readFromBytes then reports as empty input.
    std::unique_ptr<char[]> bytes(length ? new (std::nothrow) char[length] : nullptr);
    if (length && !bytes) {
        ::close(fd);
        logError("XTree::loadFromFile, no memory for $ bytes of '$'", length, name);
        return false;
    }
    adviseLargeBlock(bytes.get(), length);
    std::uint64_t done = 0;
    while (done < length) {
        // Reads in chunks of at most 2^30 bytes. EINTR is retried, while end of file or an error
        // stops the loop. A file that grew after fstat is read only up to its earlier size.
        const ssize_t n = ::read(fd, bytes.get() + done, std::size_t(std::min<std::uint64_t>(length - done, 1u << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::uint64_t(n);
    }
    ::close(fd);
    if (done != length) {
        logError("XTree::loadFromFile, file '$' shrank while being read", name);
        return false;
    }
    return readFromBytes(*this, bytes.get(), length, supporter);
}

XTree XTree::load(const QString &name, const XTypeSupporter &supporter)
{
    XTree tree;
    tree.loadFromFile(name, supporter);
    // The name is bound even when loading failed, so a later save() writes to it.
    tree.setFilename(name);
    return tree;
}

bool XTree::isBoundToFile(bool check) const
{
    // With check the file must exist on disk. Without it, a non-empty bound name is enough.
    if (check)
        return fileExists(getFilename());
    return !getFilename().isEmpty();
}

XByteArray XTree::write_to_compressed_bytes(const XTypeSupporter &supporter) const
{
    // An empty tree packs an empty byte array, which read_from_compressed_bytes turns back into an
    // empty tree.
    return XByteArray::compress(createByteArray(supporter));
}

bool XTree::read_from_compressed_bytes(const XByteArray &bytes, const XTypeSupporter &supporter)
{
    XByteArray unpacked = XByteArray::unCompress(bytes);
    if (!unpacked.isOK()) {
        // unCompress has said why.
        clear();
        return false;
    }
    if (unpacked.isEmpty()) {
        // The packing of an empty tree.
        clear();
        return true;
    }
    return readFromBytes(*this, unpacked.data(), std::uint64_t(unpacked.size()), supporter);
}

bool XTree::save_as_compressed_file(const QString &name, const XTypeSupporter &supporter) const
{
    XByteArray packed = write_to_compressed_bytes(supporter);
    const bool ok = packed.saveToFile(name, 0);
    if (!ok)
        logError("XTree::save_as_compressed_file, problems");
    return ok;
}

bool XTree::save_as_compressed_file(const QFileInfo &file, const XTypeSupporter &supporter) const
{
    return save_as_compressed_file(file.absoluteFilePath(), supporter);
}

bool XTree::load_from_compressed_file(const QString &name, const XTypeSupporter &supporter)
{
    XByteArray packed;
    if (!packed.loadFromFile(name, 0)) {
        logError("XTree::load_from_compressed_file, problems");
        return false;
    }
    return read_from_compressed_bytes(packed, supporter);
}

bool XTree::load_from_compressed_file(const QFileInfo &file, const XTypeSupporter &supporter)
{
    return load_from_compressed_file(file.absoluteFilePath(), supporter);
}

QString XTree::create_string_base64(const XTypeSupporter &) const
{
    // The supporter argument is ignored. Both encoding and decoding use basicTypes, so the two
    // directions agree.
    const XTypeSupporter &standard = XTypeSupporter::basicTypes();
    XMem image = createMem(standard);
    const XByteArray bytes = image.isEmpty() ? XByteArray() : XByteArray(image.mem(), int(image.size()));
    return base64_encode(qt::asString(XByteArray::compress(bytes)));
}

XTree XTree::create_tree_from_base64(const QString &text, const XTypeSupporter &)
{
    XTree tree;
    const XByteArray packed(qt::fromString(base64_decode(text)));
    XByteArray unpacked = XByteArray::unCompress(packed);
    // Any failure here leaves the returned tree empty without an error.
    if (!unpacked.isEmpty())
        readFromBytes(tree, unpacked.data(), std::uint64_t(unpacked.size()), XTypeSupporter::basicTypes());
    return tree;
}

XRamInfo XTree::createRamInfo(const XTypeSupporter &supporter, bool withDigest) const
{
    return XRamInfo::ramInfoFromTree(*this, supporter, withDigest);
}

std::uint64_t XTree::calc_mem_size(const XTypeSupporter &supporter) const
{
    // The size is measured by a full write into a null device, so it costs as much as serializing
    // the tree.
    return createRamInfo(supporter, false).getSize();
}

MD5 XTree::calc_MD5(const XTypeSupporter &supporter) const { return createRamInfo(supporter, true).getDigest(); }

QString XTree::calc_MD5Sum(const XTypeSupporter &supporter) const { return calc_MD5(supporter).hexdigest(true, true); }

XRamInfo XRamInfo::ramInfoFromTree(const XTree &tree, const XTypeSupporter &supporter, bool withDigest)
{
    // The null device computes the digest only when withDigest is set. The elapsed microseconds
    // are kept in the result next to the size.
    XNullDevice device(withDigest);
    const std::uint64_t start = qel::getMicroseconds();
    tree.writeToDevice(&device, supporter);
    device.finalizeWriting();
    const XRamInfo measured = device.ramInfo();
    return XRamInfo(measured.getDigest(), measured.getSize(), qel::getMicroseconds() - start);
}

} // namespace qel
