#pragma once

#include <QFileInfo>
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

namespace sorvik {

// Counts the characters (code points) or the words of a text file for the
// statistics report: the file read through the line reader and its index,
// delimiters never counted, the result ordered by count and then by code
// order. The stop flag is looked at during the index build and before each
// line. Any thread; nothing is shared between calls.
class StatsCounter
{
public:
    // One row of the report: a character or a word.
    struct Row
    {
        QString text;
        std::uint64_t count = 0;
        double percent = 0.0;
        QString bytes; // UTF-8 bytes of a character ("C3 A4"); "---" for a word
    };

    struct Counted
    {
        std::vector<Row> rows; // every distinct item, by count, then by code order
        std::uint64_t lines = 0;
        std::uint64_t total = 0;
        std::uint64_t microseconds = 0;
    };

    // Lines longer than this are cut by the reader.
    static constexpr std::uint64_t MAX_LINE_LENGTH = 104857600;

    // Word length 1 counts characters, 2 or more words of at least that many
    // characters. False when the file cannot be read, became unreadable, or
    // when stop was set.
    static bool count_items(const QFileInfo &file, const std::atomic<bool> &stop, int wordLen, Counted &out);
};

} // namespace sorvik
