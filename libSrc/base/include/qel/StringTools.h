#pragma once

// Small text jobs (blanks and widths, eliding, quoting, numbering names,
// character entities, base64, fixed 8-bit buffers), paths, drive tests,
// writing a byte array, and the byte search with its whole-word form.
// Stateless and reentrant.

#include "qel/BaseExport.h"

#include <QRectF>
#include <QString>

#include <cstdint>

class QByteArray;
class QFileInfo;

namespace qel {

// `count` blanks, at most 1,000,000 (more is logged and cut).
BASE_EXPORT QString createSpace(std::uint32_t count);
// `count` blanks without the cut.
BASE_EXPORT QString xspace(std::uint32_t count);
// The text with blanks appended up to `length` (at most 1,000,000); never cut.
BASE_EXPORT QString fillUpTo(const QString &text, std::uint32_t length);
// The first `head` characters, "..." and the last `tail` characters when the
// text is longer than head + tail; else the text.
BASE_EXPORT QString elidedString(const QString &text, std::uint32_t head, std::uint32_t tail);
// The text with a double quote at both ends.
BASE_EXPORT QString ensureStringIsQuoted(const QString &text);
// "a, b, " -> "a, b"; "A | B |" -> "A | B".
BASE_EXPORT QString format_toString_arguments(const QString &text);
// "name9" -> "name10", "abc007" -> "abc8", "name" -> "name0", "" -> "0".
BASE_EXPORT QString createNextNumberString(const QString &text);

// "&#N;" with the UTF-16 code of the character.
BASE_EXPORT QString encode_char(QChar c);
// Entities for every code unit above 128 and for every character of `characters`.
BASE_EXPORT QString encode_entities(const QString &text, const QString &characters);
// Every "&#N;" becomes its character, in one pass; numbers beyond Unicode stay as written.
BASE_EXPORT QString decode_entities(const QString &text);
BASE_EXPORT QString base64_encode(const QString &text);
// Characters outside the alphabet are skipped; the bytes up to the first zero are read as UTF-8.
BASE_EXPORT QString base64_decode(const QString &text);

// Copies at most size - 1 characters (low 8 bits of each) and a zero; the buffer.
BASE_EXPORT char *qStringTo_char_buffer(const QString &text, char *buffer, int size);
// Upper-cases ASCII a..z in place: `count` bytes, or up to the first zero when count is 0.
BASE_EXPORT void toUpperCase(char *buffer, std::uint64_t count);

// The path before its last separator ("/" or "\") after the first character;
// the path itself when there is none.
BASE_EXPORT QString getDirPath(const QString &path);
// The relative path joined to the folder of `base` with "/"; an absolute
// relative path is returned as it is.
BASE_EXPORT QString getAbsPath(const QString &base, const QString &relative);
// Drive number (A = 0) or -1; Linux paths have no drives.
BASE_EXPORT int drive_num_from_path(const QFileInfo &info);
BASE_EXPORT bool is_drive(const QFileInfo &info);
// Writes the bytes through a temporary file and a rename: the old file stays
// intact when any write fails. False (and logged) on failure.
BASE_EXPORT bool writeByteArrayToFile(const QByteArray &bytes, const QString &path);

// The first occurrence of `search` inside the block, or null. With ignoreCase
// ASCII letters compare without case. Zero lengths and a block shorter than the
// search are logged and give null.
BASE_EXPORT const char *memSearch(const char *mem, std::uint64_t memSize, const char *search,
    std::uint64_t lenSearch, bool ignoreCase);
// The same for the UTF-8 bytes of the text.
BASE_EXPORT const char *memSearch(const char *mem, std::uint64_t memSize, const QString &search, bool ignoreCase);
// The first occurrence that stands as a whole word (the bytes around it are
// ASCII word delimiters, or the block's edges), or null.
BASE_EXPORT const char *memSearchWord(const char *mem, std::uint64_t memSize, const QString &word, bool ignoreCase);

// The largest rectangle with the shape's aspect ratio inside the frame, at
// the frame's top-left corner; empty for a shape without area.
BASE_EXPORT QRectF getRectFAspect(const QRectF &shape, const QRectF &frame);

} // namespace qel
