#pragma once

#include "qel/vistra/XButtonGroupTyped.h"
#include "qel/vistra/XDialog.h"

#include <QString>

namespace qel {
class XBrowser;
}

namespace sorvik {

// The modal "Hint" dialog of the first start: an introduction in English,
// German or Russian, a language choice and the buttons "OK" (the language for
// this run) and "OK + save" (and do not ask again). GUI thread only.
class DiaFirstMessage : public qel::XDialog
{
public:
    enum DaLang : int { English = 0, German = 1, Russian = 2 };
    enum Result { CANCEL = 0, OK = 1, OK_SAVE = 2 };

    struct RunResult
    {
        QString lang;
        int result = CANCEL;
    };

    DiaFirstMessage();
    ~DiaFirstMessage() override;

    // Builds the dialog, runs it modally; an empty language code with CANCEL
    // when it was closed without a button.
    static RunResult run();

    void setup();
    void on_lang(DaLang lang);

    // "en", "de", "ru"; empty for any other id.
    static QString lang_code(DaLang lang);
    static QString page(DaLang lang);

    DaLang lang() const { return m_lang; }
    int result_code() const { return m_result; }
    qel::XBrowser *browser() const { return m_browser; }
    qel::XButtonGroupTyped<DaLang> *group() const { return m_group; }

private:
    DaLang m_lang = English;
    int m_result = CANCEL;
    qel::XBrowser *m_browser = nullptr;
    qel::XButtonGroupTyped<DaLang> *m_group = nullptr;
};

} // namespace sorvik
