/*
 * Measures text in millimetres at a fixed 720 dpi on a one-pixel image, unhinted, so lines break
 * the same way on every device. A Metrics caches each Latin-1 character's advance and, on first
 * use, a 256 by 256 table of pair kernings, and sums them to get a width. A text with any
 * character above U+00FF is shaped whole instead. metricsFor keeps one Metrics per font key for
 * the life of the program, and FontCache maps a report's Font to it, looking each family's
 * substitute up once.
 */
#include "reportmeasure.h"

#include <QFontDatabase>
#include <QHash>

#include <cmath>
#include <limits>

namespace report {

namespace {
constexpr double mmPerInch = 25.4;
// Fonts are measured at this resolution, unhinted, so that a layout breaks its
// lines the same way for every device it is drawn on.
constexpr int measureDpi = 720;

const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 720 dpi comes to about 28346 dots per metre after rounding.
        const int dotsPerMeter = static_cast<int>(std::lround(measureDpi / mmPerInch * 1000));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

double toMm(double measurePixels)
{
    return measurePixels * mmPerInch / measureDpi;
}
} // namespace

QString substitute(const QString &family)
{
    static const QHash<QString, QString> metricCompatible = {
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")},
    };
    // An installed family is drawn as named. Only a missing one is replaced, and a missing one not
    // in the table is kept as it is.
    if (QFontDatabase::families().contains(family))
        return family;
    return metricCompatible.value(family, family);
}

QFont resolvedFont(const Font &f, const QString &drawnFamily)
{
    QFont font(drawnFamily);
    font.setPointSizeF(f.points);
    font.setBold(f.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

Metrics::Metrics(const QFont &f)
    : font(f), metrics(f, &measureDevice()), ascent(toMm(metrics.ascent())), lineHeight(toMm(metrics.lineSpacing()))
{
    m_advance.fill(-1);
}

double Metrics::advance(char16_t c) const
{
    // -1 marks an advance that has not been measured yet.
    double &a = m_advance[c];
    if (a < 0)
        a = toMm(metrics.horizontalAdvance(QChar(c)));
    return a;
}

double Metrics::kerning(char16_t left, char16_t right) const
{
    if (!m_kerning) {
        m_kerning = std::make_unique<std::array<float, 256 * 256>>();
        m_kerning->fill(std::numeric_limits<float>::quiet_NaN());
    }
    // width() calls this only for characters up to 0xff, so left << 8 | right gives each pair its
    // own index from 0 to 65535.
    float &k = (*m_kerning)[left << 8 | right];
    if (std::isnan(k)) {
        const QChar pair[] = {QChar(left), QChar(right)};
        // A pair's kerning is its shaped width less the two single advances, so a pair set tighter
        // than its letters gets a negative value.
        k = static_cast<float>(toMm(metrics.horizontalAdvance(QString(pair, 2))) - advance(left) - advance(right));
    }
    return k;
}

double Metrics::width(const QString &text, int length) const
{
    const qsizetype n = length < 0 ? text.size() : std::min<qsizetype>(length, text.size());
    double sum = 0;
    char16_t previous = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        // One character outside Latin-1 sends the whole head to shaping, and the sum so far is
        // dropped.
        if (c > 0xff)
            return toMm(metrics.horizontalAdvance(text, static_cast<int>(n)));
        sum += advance(c);
        if (i > 0)
            sum += kerning(previous, c);
        previous = c;
    }
    return sum;
}

const Metrics &metricsFor(const QFont &font)
{
    static QHash<QString, std::shared_ptr<const Metrics>> measured;
    // Keyed by QFont::key(), so equal fonts share one Metrics. Entries are never removed, so the
    // returned reference lasts for the program.
    std::shared_ptr<const Metrics> &m = measured[font.key()];
    if (!m)
        m = std::make_shared<const Metrics>(font);
    return *m;
}

const Metrics &FontCache::get(const Font &f, double points)
{
    // Matches on family, size and weight; the stored pointers rest on metricsFor's cache, which
    // never drops an entry.
    for (const Entry &e : m_entries)
        if (e.points == points && e.bold == f.bold && e.family == f.family)
            return *e.metrics;
    auto known = std::find_if(m_families.begin(), m_families.end(),
                              [&](const std::pair<QString, QString> &p) { return p.first == f.family; });
    if (known == m_families.end())
        known = m_families.insert(m_families.end(), {f.family, substitute(f.family)});
    Font sized = f;
    sized.points = points;
    const Metrics &m = metricsFor(resolvedFont(sized, known->second));
    m_entries.push_back({f.family, points, f.bold, &m});
    return m;
}

} // namespace report
