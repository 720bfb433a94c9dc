#include "app/DiaFirstMessage.h"

#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "qel/Logger.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XTools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using sorvik::DiaFirstMessage;

namespace {

// Runs the dialog; `act` is the user, called once it is up.
DiaFirstMessage::RunResult runWith(const std::function<void(DiaFirstMessage *)> &act)
{
    QTimer::singleShot(50, [act]() {
        auto *dialog = dynamic_cast<DiaFirstMessage *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog";
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        act(dialog);
    });
    return DiaFirstMessage::run();
}

void click(QWidget *dialog, const QString &text)
{
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << qPrintable(text);
}

} // namespace

TEST(DiaFirstMessage, OpensInEnglishWhateverTheLanguage)
{
    qel::XTools::set_lang_path(QStringLiteral(":/sk/lang/lang.xml"));
    ASSERT_TRUE(qel::XTools::set_lang(QStringLiteral("de")));
    for (int opening = 0; opening < 2; ++opening) {
        runWith([](DiaFirstMessage *d) {
            EXPECT_EQ(d->group()->checkedId(), DiaFirstMessage::English);
            EXPECT_EQ(d->lang(), DiaFirstMessage::English);
            EXPECT_EQ(d->browser()->currentHtmlTitle(), QStringLiteral("Welcome to Sorvik"));
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Hinweis")) << "only the title is translated";
            d->group()->button(DiaFirstMessage::Russian)->click();
            d->close();
        });
    }
    qel::XTools::lang = QStringLiteral("en");
}

TEST(DiaFirstMessage, Answers)
{
    const struct
    {
        DiaFirstMessage::DaLang radio;
        const char *button;   // null: closed with the window's close button
        int result;
        const char *lang;
        const char *logLine;
        const char *title;
    } rows[] = {
        {DiaFirstMessage::German, "OK", DiaFirstMessage::OK, "de", "deutsch", "Willkommen bei Sorvik"},
        {DiaFirstMessage::Russian, "OK + save", DiaFirstMessage::OK_SAVE, "ru", "russisch", "Добро пожаловать в Sorvik"},
        {DiaFirstMessage::English, "OK", DiaFirstMessage::OK, "en", "english", "Welcome to Sorvik"},
        {DiaFirstMessage::German, nullptr, DiaFirstMessage::CANCEL, "", "deutsch", "Willkommen bei Sorvik"},
    };
    for (const auto &row : rows) {
        kit::LogCapture log;
        const DiaFirstMessage::RunResult r = runWith([&row](DiaFirstMessage *d) {
            d->group()->button(row.radio)->click();
            EXPECT_EQ(d->browser()->currentHtmlTitle(), QString::fromUtf8(row.title));
            if (row.button)
                click(d, QString::fromLatin1(row.button));
            else
                d->close();
        });
        EXPECT_EQ(r.result, row.result) << row.lang;
        EXPECT_EQ(r.lang, QString::fromLatin1(row.lang));
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QString::fromLatin1(row.logLine)));
    }
}

TEST(DiaFirstMessage, CodesAndPages)
{
    EXPECT_EQ(DiaFirstMessage::lang_code(static_cast<DiaFirstMessage::DaLang>(7)), QString());
    EXPECT_EQ(DiaFirstMessage::page(static_cast<DiaFirstMessage::DaLang>(7)),
        DiaFirstMessage::page(DiaFirstMessage::English));
    DiaFirstMessage dialog;
    dialog.setup();
    EXPECT_GE(dialog.browser()->minimumWidth(), 800);
    EXPECT_GE(dialog.browser()->minimumHeight(), 500);
    kit::LogCapture log;
    dialog.group()->select(static_cast<DiaFirstMessage::DaLang>(5));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("XButtonGroupTyped<TYPE>::select, bt with ID:5 does not exist")));
}
