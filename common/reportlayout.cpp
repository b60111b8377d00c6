// Placing a report's bands on pages: page breaks from the rows' heights, the
// items of one page fitted and placed when the page is asked for.
#include "report.h"

#include "common/reportmeasure.h"

#include <algorithm>
#include <optional>

namespace report {

namespace {
// The smallest fraction of its font size that a shrinking text is drawn at; a 10 pt font stops at
// 7 pt.
constexpr double smallestShrink = 0.7;
// Points taken off on each shrinking try.
constexpr double shrinkStep = 0.25;
// Rounding slack, so that a line exactly as tall as what is left still fits.
constexpr double epsilon = 1e-6;

// The longest head of `text` that fits `width`, and how wide it is.
std::pair<qsizetype, double> fittingLength(const Metrics &m, const QString &text, double width)
{
    // Measuring the whole text first spares the search when the text already fits.
    const double whole = m.width(text);
    if (whole <= width + epsilon)
        return {text.size(), whole};
    // Binary search over lengths 0 to size-1, since the whole text is known to be too wide. lo
    // always fits, because an empty head measures 0.
    qsizetype lo = 0;
    qsizetype hi = text.size() - 1;
    double loWidth = 0;
    while (lo < hi) {
        // Rounds up so that lo moves even when hi is just one above it; lo 3 and hi 4 try 4, and
        // the loop then ends.
        const qsizetype mid = (lo + hi + 1) / 2;
        const double w = m.width(text, static_cast<int>(mid));
        if (w <= width + epsilon) {
            lo = mid;
            loWidth = w;
        } else {
            hi = mid - 1;
        }
    }
    return {lo, loWidth};
}

// One paragraph broken into lines of at most `width`: at the last space that
// fits, or inside a word longer than the line. Leading spaces are kept.
QStringList wrap(const Metrics &m, QString rest, double width)
{
    QStringList lines;
    while (m.width(rest) > width + epsilon) {
        qsizetype cut = fittingLength(m, rest, width).first;
        qsizetype indent = 0;
        while (indent < rest.size() && rest.at(indent) == QLatin1Char(' '))
            ++indent;
        // Searches backwards from cut itself, so a space just after the fitting head also counts,
        // and the line ends at that space.
        const qsizetype space = rest.lastIndexOf(QLatin1Char(' '), cut);
        qsizetype next = cut;
        // A space inside the leading indent is no break point, so an indented paragraph does not
        // turn into an empty line. The space at the break is dropped.
        if (space > indent) {
            cut = space;
            next = space + 1;
        }
        cut = std::max<qsizetype>(cut, 1); // always progress, even when not one character fits
        // Keeps next from falling behind a cut raised to 1, so that character is not repeated on
        // the next line.
        next = std::max(next, cut);
        lines.append(rest.left(cut));
        rest = rest.mid(next);
    }
    lines.append(rest);
    return lines;
}

QStringList memoLines(const Metrics &m, const QString &text, double width)
{
    // An empty text gives no lines, while an empty paragraph inside a text keeps its blank line.
    if (text.isEmpty())
        return {};
    QString normal = text;
    // Turns \r\n into one break before lone \r, so a Windows line end does not count twice.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString &paragraph : normal.split(QLatin1Char('\n')))
        lines += wrap(m, paragraph, width);
    return lines;
}

// Line breaks and tabs in a one-line text (a field's value) print as spaces.
void oneLine(QString &text)
{
    const auto control = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t');
    };
    // Non-const begin() would detach a shared string, so it is called only when something is to be
    // replaced.
    if (std::any_of(text.cbegin(), text.cend(), control))
        std::replace_if(text.begin(), text.end(), control, QLatin1Char(' '));
}

// Copies what every kind keeps; the font, text width and ascent are left for text placement to
// fill in.
Placed placedFrom(const Item &item, const QPointF &origin)
{
    Placed p;
    p.kind = item.kind;
    p.name = item.name;
    p.mm = item.mm.translated(origin);
    p.text = item.text;
    p.picture = item.picture;
    p.align = item.align;
    return p;
}

class Placer
{
public:
    void band(const Band &band, const QPointF &origin, QList<Placed> &out)
    {
        for (const Item &item : band.items) {
            switch (item.kind) {
            case Kind::Text:
                text(item, origin, out);
                break;
            case Kind::Memo:
                memo(item, origin, out);
                break;
            case Kind::Frame:
            case Kind::DoubleLine:
            case Kind::Picture:
            case Kind::VerticalLine:
                out.append(placedFrom(item, origin));
                break;
            }
        }
    }

private:
    void text(const Item &item, const QPointF &origin, QList<Placed> &out)
    {
        Placed p = placedFrom(item, origin);
        oneLine(p.text);
        const Metrics *m = &m_fonts.get(item.font);
        const double width = item.mm.width();
        // Shrinking applies only with a fixed width.
        if (width > 0 && item.shrinkToFit) {
            const double ascent = m->ascent;
            const double floor = item.font.points * smallestShrink;
            // A 10 pt text too wide at every size tries 9.75, 9.5 and so on, ending at 7 pt.
            for (double pt = item.font.points; m->width(p.text) > width + epsilon && pt - shrinkStep >= floor;) {
                pt -= shrinkStep;
                m = &m_fonts.get(item.font, pt);
            }
            // A smaller text stays on the line of its neighbours.
            p.mm.moveTop(p.mm.top() + ascent - m->ascent);
        }
        // A fixed width cuts off whatever still does not fit after shrinking; width 0 keeps the
        // whole text.
        if (width > 0) {
            const auto [length, fitted] = fittingLength(*m, p.text, width);
            p.text.truncate(length);
            p.textWidth = fitted;
        } else {
            p.textWidth = m->width(p.text);
        }
        p.font = m->font;
        p.ascent = m->ascent;
        // The box takes the line height of the font actually used.
        p.mm.setSize({width > 0 ? width : p.textWidth, m->lineHeight});
        out.append(p);
    }

    void memo(const Item &item, const QPointF &origin, QList<Placed> &out)
    {
        // Memos do not shrink; each line kept becomes a Text placed one line height below the one
        // before.
        const Metrics &m = m_fonts.get(item.font);
        const QRectF box = item.mm.translated(origin);
        const QStringList lines = memoLines(m, item.text, box.width());
        // Keeps a line only when its whole height fits the box: a 10 mm box with 4.5 mm lines
        // keeps two lines.
        for (qsizetype i = 0; i < lines.size() && (i + 1) * m.lineHeight <= box.height() + epsilon; ++i) {
            Placed p;
            p.kind = Kind::Text;
            p.name = item.name;
            p.font = m.font;
            p.text = lines.at(i);
            p.align = item.align;
            p.textWidth = m.width(p.text);
            p.ascent = m.ascent;
            p.mm = QRectF(box.left(), box.top() + static_cast<double>(i) * m.lineHeight, box.width(), m.lineHeight);
            out.append(p);
        }
    }

    FontCache m_fonts;
};
} // namespace

struct Paged::Source {
    QString title;
    QPageLayout page;

    // Laid out already.
    bool isHeld = false;
    QList<Page> held;

    // Laid out page by page.
    Report report;
    // Page i holds rows starts[i] to starts[i+1]-1, and the last page runs to the row count. There
    // is always at least one entry, so an empty report still has one page.
    QList<qsizetype> starts; // the first row of each page
    QRectF body;
    double footerTop = 0;
    mutable Placer placer;
    // Placed for the first page asked for, then copied into every page.
    mutable std::optional<QList<Placed>> frame; // header and footer, the same on every page

    // rows takes over from details as soon as it has a band function.
    bool fromRows() const { return static_cast<bool>(report.rows.band); }
    qsizetype rowCount() const { return fromRows() ? report.rows.count : report.details.size(); }
    Band band(qsizetype row) const { return fromRows() ? report.rows.band(row) : report.details.at(row); }
    bool heightGiven() const { return fromRows() && report.rows.height; }
    // Without a height function, a row's band is built just to read its height.
    double height(qsizetype row) const { return heightGiven() ? report.rows.height(row) : band(row).height; }

    // place() relies on the body, footerTop and starts set here.
    void paginate()
    {
        body = page.paintRect(QPageLayout::Millimeter);
        footerTop = body.bottom() - report.footer.height;
        const double top = body.top() + report.header.height;
        starts = {0};
        double y = top;
        bool pageHasRows = false;
        const qsizetype count = rowCount();
        // With 200 mm between header and footer and 10 mm rows, rows 0 to 19 fill page one and row
        // 20 opens page two.
        for (qsizetype row = 0; row < count; ++row) {
            const double h = height(row);
            // A row taller than a whole page still gets a page of its own.
            if (y + h > footerTop + epsilon && pageHasRows) {
                starts.append(row);
                y = top;
            }
            y += h;
            pageHasRows = true;
        }
    }

    Page place(int index) const
    {
        // Filled lazily under the const page() through the mutable members.
        if (!frame) {
            frame.emplace();
            placer.band(report.header, body.topLeft(), *frame);
            placer.band(report.footer, QPointF(body.left(), footerTop), *frame);
        }
        Page p;
        p.items = *frame;
        const qsizetype end = index + 1 < starts.size() ? starts.at(index + 1) : rowCount();
        double y = body.top() + report.header.height;
        for (qsizetype row = starts.at(index); row < end; ++row) {
            const Band b = band(row);
            placer.band(b, QPointF(body.left(), y), p.items);
            // Advances by the same height paginate() used, so rows land where the page breaks were
            // computed.
            y += heightGiven() ? report.rows.height(row) : b.height;
        }
        return p;
    }
};

Paged::Paged(Report report)
{
    auto source = std::make_shared<Source>();
    source->title = report.title;
    source->page = report.page;
    source->report = std::move(report);
    source->paginate();
    m_source = std::move(source);
}

// Not explicit, so a Document converts to a Paged wherever one is expected; its pages come back
// exactly as held.
Paged::Paged(Document doc)
{
    auto source = std::make_shared<Source>();
    source->title = doc.title;
    source->page = doc.page;
    source->isHeld = true;
    source->held = std::move(doc.pages);
    m_source = std::move(source);
}

const QString &Paged::title() const
{
    return m_source->title;
}

const QPageLayout &Paged::pageLayout() const
{
    return m_source->page;
}

QSizeF Paged::paperMm() const
{
    return m_source->page.fullRect(QPageLayout::Millimeter).size();
}

int Paged::pageCount() const
{
    return static_cast<int>(m_source->isHeld ? m_source->held.size() : m_source->starts.size());
}

Page Paged::page(int index) const
{
    // An index out of range gives an empty page rather than failing.
    if (index < 0 || index >= pageCount())
        return {};
    return m_source->isHeld ? m_source->held.at(index) : m_source->place(index);
}

const Sheet &Paged::sheet() const
{
    // A held Document has a default report, so its sheet has no rows.
    return m_source->report.sheet;
}

Document Paged::document() const
{
    Document doc;
    doc.title = title();
    doc.page = pageLayout();
    // Every page is placed and kept here, so memory grows with the page count.
    for (int i = 0; i < pageCount(); ++i)
        doc.pages.append(page(i));
    return doc;
}

} // namespace report
