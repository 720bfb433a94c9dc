/*
 * Drives the first-start language dialog through its static run(): runWith arms a single-shot
 * timer before run() opens the modal box, so the callback finds the box inside run()'s nested
 * event loop and plays the user. The tests check that it opens in English whatever the interface
 * language, that each radio choice and closing button gives its result, language code and log
 * line, that out-of-range ids fall back, and that the dialog fits the screen it opens on.
 */
#include "app/DiaFirstMessage.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "qel/Logger.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XTools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using sorvik::DiaFirstMessage;

namespace {

// Runs the dialog; `act` is the user, called once it is up.
DiaFirstMessage::RunResult runWith(const std::function<void(DiaFirstMessage *)> &act)
{
    // The 50 ms delay lets run() reach its modal loop first; when the modal widget is not this
    // dialog it is closed anyway, so run() still returns instead of waiting for ever.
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

// Clicks the first button whose text matches exactly and records a non-fatal failure when none
// does, so the dialog stays open and the caller must close it.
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
    // Opened twice: the Russian pick and close of the first round must not carry over, so the
    // second opening has to start on English again.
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
    // Each row gets its own LogCapture, so the log line is looked for in this run only; the close
    // row expects CANCEL and an empty language code, while its German pick is still logged.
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
    // 7 lies outside the enum: lang_code gives an empty string and page falls back to the English
    // page.
    EXPECT_EQ(DiaFirstMessage::lang_code(static_cast<DiaFirstMessage::DaLang>(7)), QString());
    EXPECT_EQ(DiaFirstMessage::page(static_cast<DiaFirstMessage::DaLang>(7)),
        DiaFirstMessage::page(DiaFirstMessage::English));
    DiaFirstMessage dialog;
    dialog.setup();
    EXPECT_GE(dialog.browser()->minimumWidth(), 800);
    EXPECT_GE(dialog.browser()->minimumHeight(), 500);
    kit::LogCapture log;
    // Id 5 has no button, so select only logs the warning checked below.
    dialog.group()->select(static_cast<DiaFirstMessage::DaLang>(5));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("XButtonGroupTyped<TYPE>::select, bt with ID:5 does not exist")));
}

// On whatever screen it opens (offscreen 800x600 with a frame, and CTest
// entries of their own under Xvfb at 640x480 and 1920x1080): the whole
// dialog, frame included, on the screen and every button in the window; on a
// screen with room the page keeps its 800x500.
TEST(DiaFirstMessageScreen, FitsTheScreenItOpensOn)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Roomy means 100 pixels to spare on each axis beyond the 800x500 page: 1920x1080 is roomy,
    // 640x480 is not, since 640 < 900.
    const bool roomy = available.width() >= 800 + 100 && available.height() >= 500 + 100;
    runWith([&](DiaFirstMessage *d) {
        // The frame may still move after showing, so this waits up to the hang guard for it to lie
        // inside the available area and prints its position and size otherwise.
        EXPECT_TRUE(QTest::qWaitFor([&] { return available.contains(d->frameGeometry()); }, kit::kHangGuardMs))
            << qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                              .arg(d->frameGeometry().x())
                              .arg(d->frameGeometry().y())
                              .arg(d->frameGeometry().width())
                              .arg(d->frameGeometry().height())
                              .arg(available.width())
                              .arg(available.height()));
        const QList<QAbstractButton *> buttons = d->findChildren<QAbstractButton *>();
        // Five buttons are expected, and each must lie wholly inside the dialog's own rect once
        // its origin is mapped to dialog coordinates.
        EXPECT_EQ(buttons.size(), 5);
        for (const QAbstractButton *button : buttons) {
            EXPECT_TRUE(d->rect().contains(QRect(button->mapTo(d, QPoint()), button->size())))
                << qPrintable(button->text());
        }
        if (roomy) {
            EXPECT_EQ(d->browser()->size(), QSize(800, 500));
            EXPECT_EQ(d->browser()->minimumSize(), QSize(800, 500));
        } else {
            // boundedTo keeps the smaller of each side, so the result equals 800x500 only when the
            // minimum is at least that large; on a small screen at least one side must have shrunk
            // below it.
            EXPECT_FALSE(QSize(800, 500).boundedTo(d->browser()->minimumSize()) == QSize(800, 500))
                << "the page's minimum gave way";
        }
        d->close();
    });
}
