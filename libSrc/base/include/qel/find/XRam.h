#pragma once

// One mark: a stretch of a text file named by UTF-8 byte offsets, with a
// colour, an active flag and a category (search hit, NOT mark, or one of the
// viewer's mouse-over kinds). A plain value copied as such.
//
// Offsets are 64-bit so that hits past 2 GiB in a large file keep their true
// positions. `end` is exclusive, but the position tests treat [start, end] as
// a closed range, which is what the viewers paint against.

#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>

namespace qel {

class XLineInfo;

namespace find {

class BASE_EXPORT XRam
{
public:
    static constexpr std::uint32_t COLOR_BG_DEFAULT = 0xFF73D216u;

    static constexpr std::int32_t CATEGORY_SEARCH = 10;
    static constexpr std::int32_t CATEGORY_SEARCH_NOT = 11;
    static constexpr std::int32_t CATEGORY_CHAR = 20;
    static constexpr std::int32_t CATEGORY_WORD = 30;
    static constexpr std::int32_t CATEGORY_LINE = 40;
    static constexpr std::int32_t CATEGORY_SENTENCE = 45;
    static constexpr std::int32_t CATEGORY_PARAGRAPH = 50;

    XRam() = default;
    XRam(std::int64_t startPos, std::int64_t endPos, std::int32_t cat = CATEGORY_SEARCH)
        : start(startPos), end(endPos), category(cat)
    {
    }

    std::int64_t start = -1;
    std::int64_t end = -1;
    std::uint32_t color = COLOR_BG_DEFAULT;
    bool active = false;
    std::int32_t category = CATEGORY_SEARCH;

    // Equal ranges; colour, flag and category are not compared.
    bool isEquals(const XRam &other) const { return start == other.start && end == other.end; }
    bool operator==(const XRam &other) const { return isEquals(other); }
    bool operator!=(const XRam &other) const { return !isEquals(other); }

    bool isValid() const { return start >= 0 && end > 0; }
    explicit operator bool() const { return isValid(); }
    void setInvalid()
    {
        start = -1;
        end = -1;
    }
    void reset() { setInvalid(); }
    std::int64_t len() const { return end - start; }

    bool isInRange(std::int64_t pos) const { return start <= pos && pos <= end; }
    bool contains_range(std::uint64_t a, std::uint64_t b) const;
    // Whether [start, end] and [posMemory, posMemory + len] share a position;
    // false for an invalid mark or a record that consumed nothing.
    bool intersects(const qel::XLineInfo &line) const;

    bool is_category(std::int32_t n) const { return category == n; }
    bool is_category_char() const { return category == CATEGORY_CHAR; }
    bool is_category_word() const { return category == CATEGORY_WORD; }
    bool is_category_line() const { return category == CATEGORY_LINE; }
    bool is_category_sentence() const { return category == CATEGORY_SENTENCE; }
    bool is_category_paragraph() const { return category == CATEGORY_PARAGRAPH; }
    bool is_search_result() const { return category == CATEGORY_SEARCH; }
    bool is_search_result_NOT() const { return category == CATEGORY_SEARCH_NOT; }

    // Copies start, end and colour; active and category stay.
    void set_mark_contents(const XRam &other);

    QString asShortForm() const;
    QString toString() const;
};

} // namespace find
} // namespace qel
