/*
 * Checks the compiled-in resources under :/sk/: every page, image, icon and the translation table
 * that the program names opens, is not empty and, for images, renders; and each message of the
 * translation table carries German and Russian text beside its English one.
 */
#include "kit/PrintQString.h"
#include "qel/XNode.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Splits a space-separated list into words, dropping empty pieces so that double or trailing
// spaces add nothing.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

TEST(Resources, EveryNamedResourceOpens)
{
    QStringList paths;
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("ru")}) {
        paths << QStringLiteral("html/index.%1.html").arg(lang) << QStringLiteral("html/FirstMessage.%1.html").arg(lang)
              << QStringLiteral("image/sk-%1.svg").arg(lang) << QStringLiteral("image/dark/sk-%1.svg").arg(lang);
    }
    paths << QStringLiteral("html/css/base.css") << QStringLiteral("html/css/baseDark.css")
          << QStringLiteral("html/img/sk.svg") << QStringLiteral("html/g64.png") << QStringLiteral("lang/lang.xml")
          << QStringLiteral("icons/find2-64.ico") << QStringLiteral("icons/q64.ico") << QStringLiteral("icons/q128.ico");
    for (const QString &name : words("app ar_down ar_down_down ar_left ar_right ar_up ar_up_up bin bookmark brackets "
                                     "calc calc-stop close collapse copy delete delete_all details edit expand file "
                                     "fileManager1 fileManager2 filter_plus filter_plus_green find find2 find3 find4 "
                                     "sorvik1 folder help hide image layer minus minus1 minus3 new pattern plus plus1 "
                                     "plus3 q r refresh reset root show symbols text tree3 wheel window xml"))
        paths << QStringLiteral("icons/%1.svg").arg(name);
    for (const QString &name : words("app ar_down ar_down_down ar_left ar_right ar_up ar_up_up bin bookmark brackets "
                                     "collapse copy delete delete_all details edit expand file fileManager1 filter_plus "
                                     "filter_plus_green find folder help hide image layer layer3 minus new pattern plus "
                                     "r refresh root show text wheel window xml"))
        paths << QStringLiteral("icons/dark/%1.svg").arg(name);
    // An entry added to or dropped from the lists without updating the count fails here: 12
    // per-language files (4 for each of 3 languages), 5 shared pages, styles and tables, 3 icon
    // files, 55 light and 40 dark icon names.
    EXPECT_EQ(paths.size(), 12 + 5 + 3 + 55 + 40);
    for (const QString &path : paths) {
        QFile file(QStringLiteral(":/sk/") + path);
        // Stops the test at the first resource that does not open.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        EXPECT_GT(file.size(), 0) << qPrintable(path);
        if (path.endsWith(QLatin1String(".svg")) || path.endsWith(QLatin1String(".ico")) || path.endsWith(QLatin1String(".png"))) {
            // Images are loaded through QIcon at 32x32; a null pixmap means the file is there but
            // the image plugins at hand cannot render it.
            EXPECT_FALSE(QIcon(file.fileName()).pixmap(32, 32).isNull()) << qPrintable(path);
        }
    }
    EXPECT_TRUE(QFile::exists(QStringLiteral(":sk/html/FirstMessage.en.html"))) << "the dialog's page form";
}

TEST(Resources, EveryTranslatedTextHasGermanAndRussian)
{
    QFile file(QStringLiteral(":/sk/lang/lang.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::unique_ptr<qel::XNode> root(qel::XNode::parseString(QString::fromUtf8(file.readAll())));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getType(), QStringLiteral("GUI"));
    QStringList english;
    for (const qel::XNode *message : root->children()) {
        // Every child of the GUI root must be a Message node; the assertion stops at the first one
        // that is not.
        ASSERT_EQ(message->getType(), QStringLiteral("Message"));
        QString en, de, ru;
        // Children in other languages are ignored; a missing one leaves its string empty, which
        // the checks below report with the English text as the key.
        for (const qel::XNode *text : message->children()) {
            if (text->getType() == QLatin1String("en"))
                en = text->getText();
            else if (text->getType() == QLatin1String("de"))
                de = text->getText();
            else if (text->getType() == QLatin1String("ru"))
                ru = text->getText();
        }
        EXPECT_FALSE(de.isEmpty()) << qPrintable(en);
        EXPECT_FALSE(ru.isEmpty()) << qPrintable(en);
        english << en;
    }
    EXPECT_TRUE(english.contains(QStringLiteral("Hint")));
}
