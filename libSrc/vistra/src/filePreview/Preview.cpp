/*
 * Base class for file previews. Most of its hooks do nothing, and the ones meant to be overridden
 * log a reminder when called. It provides file matching against a set of lowercase extensions, a
 * text list of those extensions, an atomic debug flag and a visibility test that goes through the
 * widget returned by widget_preview.
 */
#include "qel/vistra/Preview.h"

#include "qel/Logger.h"
#include "qel/vistra/XTools.h"

#include <QWidget>

namespace qel {

const QString Preview::AUTHOR_FRAMEWORK = QStringLiteral("qelvane framework");

Preview::Preview() = default;

Preview::~Preview()
{
    if (debug.load())
        logDebug("Preview::~Preview");
}

// The flag is stored atomically; only switching it on is logged.
void Preview::set_debug(bool on)
{
    debug.store(on);
    if (on)
        logDebug("$::set_debug, $", type(), "true");
}

void Preview::from_node(XNode *) {}

void Preview::to_node() {}

void Preview::post_first_time_visibilty_action() {}

void Preview::set_font(const QFont &) {}

QFont Preview::get_font() const { return XTools::getMonoFont(14); }

void Preview::set_background_color(QColor)
{
    logDebug("Preview::set_background_color, overwrite me!");
}

// The suffix is lowercased before the lookup, so fileExtensions must hold lowercase entries.
// "a.tar.XML" gives "xml", and a name without a dot gives an empty suffix.
bool Preview::can_handle_file(const QFileInfo &file) const
{
    // QFileInfo::suffix is the text after the last dot of the name.
    return fileExtensions.count(file.suffix().toLower()) > 0;
}

bool Preview::set_mem_file(const XMemFile &)
{
    logDebug("Preview::set_mem_file - overwrite me or don't call me !");
    return false;
}

void Preview::refresh() {}

void Preview::close() {}

void Preview::cancel_loading() {}

// Every extension is followed by a comma, the last one included, in the set's iteration order,
// which gives for example "xml,eml,".
QString Preview::file_extentions_as_string() const
{
    QString text;
    for (const QString &extension : fileExtensions)
        text += extension + QLatin1Char(',');
    return text;
}

bool Preview::is_visible() const
{
    // widget_preview is not const, hence the const_cast; without a widget the preview counts as
    // not visible.
    QWidget *widget = const_cast<Preview *>(this)->widget_preview();
    return widget != nullptr && widget->isVisible();
}

} // namespace qel
