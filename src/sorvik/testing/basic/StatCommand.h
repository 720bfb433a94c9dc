#pragma once

#include <QString>

#include <cstdint>

namespace qel {
class Kernel;
class XLineReaderDA;
} // namespace qel

namespace testSorvik {

// The "stat" command: character or word frequencies of a text file, printed
// to the log as a table, most frequent first.
//   stat --file <path> --treat QChar|Word [--show N|all] [--wordLen N]
//        [--lineLenMax N] [--filterDelimiter true|false] [--delim <chars>]
int test_stat(qel::Kernel &kernel);

// Counts every character of every display line that is not in `delim`
// (with countDelimiters, delimiters too) and logs the table; `show` 0 logs
// every row. A character outside the basic plane is one row. False, with
// nothing logged, when the file became unreadable while it was counted.
bool stat_chars(const qel::XLineReaderDA &reader, std::uint32_t show, const QString &delim,
                bool countDelimiters = false);
// Counts the words (maximal runs of characters not in `delim`) of at least
// `wordLen` characters and logs the table; false as stat_chars.
bool stat_words(const qel::XLineReaderDA &reader, std::uint32_t show, std::uint32_t wordLen, const QString &delim);

} // namespace testSorvik
