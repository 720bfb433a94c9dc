/*
 * Writes a byte range through QSaveFile, so the target file is replaced only on commit. It reports
 * the step that failed, the bytes written and an errno.
 */
#include "AtomicSave_p.h"

#include <QSaveFile>

#include <cerrno>

namespace qel {
namespace xmem {

SaveResult saveAtomically(const QString &name, const char *data, std::uint64_t count)
{
    SaveResult result;
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        result.step = SaveResult::Open;
        result.err = errno;
        return result;
    }
    // write may accept fewer bytes than asked, so the loop resumes from result.written.
    while (result.written < count) {
        const qint64 wrote = file.write(data + result.written, qint64(count - result.written));
        if (wrote < 0) {
            result.step = SaveResult::Write;
            // EIO is used when errno is 0, so err is nonzero on every failure after a successful
            // open.
            result.err = errno ? errno : EIO;
            // Cancelling discards the temporary file and leaves the target untouched.
            file.cancelWriting();
            return result;
        }
        // A write that accepts nothing ends the loop and is reported as Short.
        if (wrote == 0)
            break;
        result.written += std::uint64_t(wrote);
    }
    if (result.written != count) {
        result.step = SaveResult::Short;
        result.err = errno ? errno : EIO;
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.step = SaveResult::Commit;
        result.err = errno ? errno : EIO;
    }
    return result;
}

} // namespace xmem
} // namespace qel
