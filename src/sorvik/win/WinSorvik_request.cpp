// The search request the find panel makes.
#include "win/WinSorvik.h"

#include "config/WinSorvikConfig.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XDateEdit.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XTypedComboBox.h"
#include "win/SearchRequest.h"

namespace sorvik {

// The static_assert makes the request's rule bits and the panel's switch bits identical, so
// filter_from_GUI can copy filterBits.flags() straight into request.bits without translating them.
// If any pair differs, the build fails.
static_assert(SearchRequest::BIT_PATTERN == WinSorvik::FILTER_PATTERN
        && SearchRequest::BIT_NOT_PATTERN == WinSorvik::FILTER_NPATTERN && SearchRequest::BIT_TIME == WinSorvik::FILTER_TIME
        && SearchRequest::BIT_SIZE == WinSorvik::FILTER_SIZE && SearchRequest::BIT_TEXT_FILES == WinSorvik::FILTER_TEXT_FILES
        && SearchRequest::BIT_CONTENT == WinSorvik::FILTER_CONTENT,
    "the request rules and the find panel share the switch bits");

// This copies each find-panel control into a SearchRequest and lets build() fill result.filter. A
// result whose widgetProblem stays null means the filter can be used; otherwise the caller gets
// the control to point at.
WinSorvik::FilterFromGUI WinSorvik::filter_from_GUI() const
{
    FilterFromGUI result;
    // Without the find stack none of the controls are read, and the default FilterFromGUI is
    // returned as is.
    if (!stackFind)
        return result;
    SearchRequest request;
    request.bits = filterBits.flags();
    request.pattern = comboPattern->currentText();
    request.notPattern = comboNPattern->currentText();
    request.timeArea = comboTimeArea->selected();
    request.date1 = dateEdit1->date();
    request.date2 = dateEdit2->date();
    request.sizeArea = comboSizeArea->selected();
    request.size1 = editSize1->text();
    request.size2 = editSize2->text();
    request.content = comboContent->currentText();
    request.scope = comboScope->selected();
    // Without the switch (not configured) the expression is always a simple one.
    request.regex = !btRegEx->isHidden() && btRegEx->isChecked();
    // The text-file extensions come from the global config, not the panel.
    request.textExtensions = gConfig.ext;

    // build() reports the one field it could not use. Each such field maps to its control, while
    // NO_FIELD leaves widgetProblem at its default.
    switch (request.build(result.filter)) {
    case SearchRequest::FIELD_SIZE1:
        result.widgetProblem = editSize1;
        break;
    case SearchRequest::FIELD_SIZE2:
        result.widgetProblem = editSize2;
        break;
    case SearchRequest::FIELD_CONTENT:
        result.widgetProblem = comboContent;
        break;
    case SearchRequest::NO_FIELD:
        break;
    }
    return result;
}

} // namespace sorvik
