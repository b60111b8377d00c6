#pragma once

#include "common/report.h"

#include <QFontMetricsF>

#include <array>
#include <memory>
#include <vector>

// Text measured in millimetres, the same for every device the page is drawn on.
// Shaping a text costs more than anything else a list's layout does, and a
// list measures every value of every row; shop data is Latin-1, so a text of
// it is measured from its characters' advances and its pairs' kerning, each
// shaped once for the program.
namespace report {

// The family drawn for `family` (a metric-compatible one where Debian lacks it).
QString substitute(const QString &family);
// `f` in the family drawn, unhinted.
QFont resolvedFont(const Font &f, const QString &drawnFamily);

class Metrics
{
public:
    explicit Metrics(const QFont &font);

    // `text`, or its first `length` characters, as shaping would set it.
    double width(const QString &text, int length = -1) const;
    // Latin-1 characters only: how far the pen moves after `c` (kerning
    // with the next character aside), and the kerning of the pair.
    double advance(char16_t c) const;
    double kerning(char16_t left, char16_t right) const;

    const QFont font;
    const QFontMetricsF metrics;
    const double ascent;
    const double lineHeight;

private:
    mutable std::array<double, 256> m_advance;
    mutable std::unique_ptr<std::array<float, 256 * 256>> m_kerning;
};

// The metrics of `font`, measured once for the program.
const Metrics &metricsFor(const QFont &font);

// The fonts of one report: each family looked up in the font database once.
class FontCache
{
public:
    // `f` at `points` (a text drawn smaller than its font says).
    const Metrics &get(const Font &f, double points);
    const Metrics &get(const Font &f) { return get(f, f.points); }

private:
    struct Entry {
        QString family;
        double points;
        bool bold;
        const Metrics *metrics;
    };
    std::vector<Entry> m_entries;
    std::vector<std::pair<QString, QString>> m_families;
};

} // namespace report
