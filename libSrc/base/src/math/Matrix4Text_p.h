/*
 * Each helper reads a flat array of sixteen elements as four rows of four, row i at elements 4i to
 * 4i+3. matrix4Cell is the fixed-width cell that matrix4Print uses for its table; the other
 * helpers format through prf or formatFloat.
 */
#pragma once

// Text forms shared by Matrix4 and Matrix4d.

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/xformat.h"

#include <QString>

namespace qel {
namespace detail {

template <typename T>
QString matrix4LongText(const T *e)
{
    QString text;
    for (int i = 0; i < 4; ++i) {
        const T *row = e + i * 4;
        // Each row starts on a new tab-indented line, and every element is widened to double and
        // printed with 30 decimals.
        text += xformat("\n\t[$ $ $ $]", prf(" %.30lf", static_cast<double>(row[0])),
            prf(" %.30lf", static_cast<double>(row[1])), prf(" %.30lf", static_cast<double>(row[2])),
            prf(" %.30lf", static_cast<double>(row[3])));
    }
    return text;
}

template <typename T>
QString matrix4Cell(T value)
{
    // A zero cell stays blank but keeps the 13-character width, so the table columns line up; e.g.
    // 1.5 becomes nine spaces and 1.50.
    if (value == 0)
        return QString(13, QLatin1Char(' '));
    return prf("%13.2f", static_cast<double>(value));
}

template <typename T>
void matrix4Print(const T *e, unsigned int indentation)
{
    logDebugIndented(indentation, "  |       1       |       2       |       3       |       4       |");
    logDebugIndented(indentation, "--+---------------+---------------+---------------+---------------+");
    for (int i = 0; i < 4; ++i) {
        const T *row = e + i * 4;
        // Rows are numbered from 1 to match the header.
        logDebugIndented(indentation, "$ | $ | $ | $ | $ |", i + 1, matrix4Cell(row[0]), matrix4Cell(row[1]),
            matrix4Cell(row[2]), matrix4Cell(row[3]));
    }
}

template <typename T>
void matrix4Show(const T *e, const char *name, unsigned int indentation, bool columnOrder)
{
    // Only the heading is indented and goes to the test log; the rows go to the debug log,
    // narrowed to float for formatFloat, so Matrix4d values lose double precision here.
    logTestIndented(indentation, "$ - view $ order", name, columnOrder ? "column" : "row");
    for (int k = 0; k < 4; ++k) {
        // Column k: elements k, k + 4, ...; row k: 4k, 4k + 1, ...
        const int step = columnOrder ? 4 : 1;
        const int first = columnOrder ? k : k * 4;
        logDebug("$, $, $, $", formatFloat(static_cast<float>(e[first])),
            formatFloat(static_cast<float>(e[first + step])), formatFloat(static_cast<float>(e[first + 2 * step])),
            formatFloat(static_cast<float>(e[first + 3 * step])));
    }
}

} // namespace detail
} // namespace qel
