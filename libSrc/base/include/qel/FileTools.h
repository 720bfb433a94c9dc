#pragma once

// Small file-system questions every layer asks: existence, sizes and names,
// folders, whole-file reads, display forms of paths, temporary names, text and
// image files, a file's facts as environment variables, numbered names, and
// the `*` wildcard match of the search filter.
//
// Nothing here throws or ends the program: failures are false, -1 or an
// empty value, logged where noted.

#include "qel/BaseExport.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QVector>

#include <cstdint>

namespace qel {

// A regular file (not a folder, FIFO or device) at a non-empty path.
BASE_EXPORT bool fileExists(const QString &path);
// The same for a path in the local 8-bit encoding; false for null or empty.
BASE_EXPORT bool fileExists(const char *path);
BASE_EXPORT bool dirExists(const QString &path);
// The size in bytes, -1 when the file does not exist.
BASE_EXPORT int64_t getFileLength(const QString &path);
BASE_EXPORT QString getPureFilename(const QString &path);
BASE_EXPORT QString getRelPath(const QString &dir, const QString &path);
BASE_EXPORT QString ensureNativePath(const QString &path);
// The suffix after the last dot of the file name; empty for paths shorter than 2.
BASE_EXPORT QString getFileExtension(const QString &path, bool toLower = false);
BASE_EXPORT QString getFileExtension(const QFileInfo &info, bool toLower = false);
// Creates `<temporary folder>/<name>` exclusively (mode 0600) and returns its
// path; empty with an ERROR line when that file exists already or cannot be
// made. For an empty name: the temporary folder itself, nothing created.
BASE_EXPORT QString getTmpFilename(const QString &name);

// The name set by set_application_name, else Qt's application name.
BASE_EXPORT QString application_name();
// Stores the base name (up to the first dot) of a path, usually argv[0].
// Meant for start-up: no lock guards the name.
BASE_EXPORT void set_application_name(const char *path);

// flagAll true: make the folder `path` with all missing parents. flagAll
// false: `path` names a file; make the folder that holds it. Relative paths
// are taken from the current folder; a bare file name needs no folder.
BASE_EXPORT bool mkDirPath(const QString &path, bool flagAll);

// The whole regular file, as UTF-8 text or as bytes; empty when it cannot be read.
BASE_EXPORT QString readAsciiFile(const QString &path);
BASE_EXPORT QByteArray readAsciiFileByteArray(const QString &path);

// Keeps the first folder and the file name ("/home/.../a.txt") when the path
// is longer than maxLength; the result may still be longer.
BASE_EXPORT QString shortenFilePath(const QString &path, int32_t maxLength);
BASE_EXPORT QString shortenFilePath(const QFileInfo &info, int32_t maxLength);
BASE_EXPORT void show_debug_locations();

// Whether the first 1024 bytes look like text: an XML start, or only
// printable ASCII, tab, line feed, carriage return, backspace and valid UTF-8.
// Never blocks: FIFOs and devices are not opened.
BASE_EXPORT bool is_text_file(const QFileInfo &info);
BASE_EXPORT bool is_text_file(const QString &path);
BASE_EXPORT bool canBe_QImage(const QString &path);
BASE_EXPORT bool canBe_QImage(const QFileInfo &info);

// Sets G_PATH, G_DIR, G_FILE, G_SUFFIX and G_BASE in the process environment.
BASE_EXPORT void fileInfo_to_env(const QFileInfo &info);
BASE_EXPORT void fileInfo_env_show(unsigned unused = 0);

// The text with its trailing number counted up, zero-padded to `width`
// (1 to 6) digits: "file007" gives "file008", "file" gives "file001".
BASE_EXPORT QString get_string_number(const QString &text, unsigned width);

// A `*` pattern compiled once, for callers that match one pattern against many
// paths. `*` stands for any run of characters ('/' included); the match is
// case-insensitive and anchored at both ends; each literal is taken at its
// first occurrence.
class BASE_EXPORT WildCardPattern
{
public:
    WildCardPattern() = default;
    explicit WildCardPattern(const QString &pattern);

    bool matches(const QString &path) const;
    // The same for a path that is lower-cased already.
    bool matchesLower(const QString &lowerPath) const;
    const QString &pattern() const { return m_pattern; }

private:
    QString m_pattern;
    QString m_head;            // literal before the first star, may be empty
    QVector<QString> m_middle; // literals between stars
    QString m_tail;            // literal after the last star, may be empty
    bool m_hasStar = false;
    bool m_valid = false;
};

// True if the path matches the pattern (see WildCardPattern); false when
// either is empty.
BASE_EXPORT bool pattern_match_wild_card(const QString &path, QString pattern);
BASE_EXPORT bool pattern_match_wild_card(const QFileInfo &info, QString pattern);

} // namespace qel
