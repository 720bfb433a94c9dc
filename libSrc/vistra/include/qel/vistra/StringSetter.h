#pragma once

#include "qel/vistra/BaseGuiString.h"

#include <QString>

namespace qel {

// The text mix-in of a framework widget T: T stores itself in stringWidget in
// its own constructor. The text is T's setText and text (T's own text
// operation where T has one); a widget with another notion of text
// specialises writeText and readText. Without a widget nothing is written and
// the text is empty.
template <typename T>
class StringSetter : public BaseGuiString
{
public:
    StringSetter() = default;
    StringSetter(const StringSetter &) = default;
    StringSetter &operator=(const StringSetter &) = default;

protected:
    void set_string(const QString &text) override
    {
        if (stringWidget)
            writeText(stringWidget, text);
    }
    QString get_string() const override { return stringWidget ? readText(stringWidget) : QString(); }

    static void writeText(T *w, const QString &text) { w->setText(text); }
    static QString readText(const T *w) { return w->text(); }

    T *stringWidget = nullptr;
};

} // namespace qel
