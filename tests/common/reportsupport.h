#pragma once

#include "common/report.h"

#include <QString>

class QPushButton;
class QWidget;

// Reports shaped like the shop's lists, and the preview's buttons, for the
// report layer's tests.
namespace reporttest {

inline const report::Font rowFont{QStringLiteral("Verdana"), 8, false};
inline const report::Font titleFont{QStringLiteral("Verdana"), 14, true};
constexpr double margin = 6.35;
constexpr double headerHeight = 32.5;
constexpr double footerHeight = 14.6;
constexpr double rowHeight = 5.3;
constexpr double landscapeWidth = 297 - 2 * margin;

// A list in the manner of the movement report: A4 landscape, a title and a
// caption strip on every page, totals at the foot of every page, one framed
// line per row.
report::Report listReport(int rows);

// A row of a long list: texts left, right and centre aligned, one cut and one
// drawn smaller when they do not fit, accented letters.
report::Band longRow(qsizetype row);
// listReport's header and footer over `rows` long rows, held as bands or made
// by a source when their page is laid out.
report::Report longReport(qsizetype rows, bool fromSource);

// The preview's button with this caption, or nullptr.
QPushButton *button(QWidget &window, const QString &caption);
// Clicks it; a test failure when it is not there.
void click(QWidget &window, const QString &caption);

} // namespace reporttest
