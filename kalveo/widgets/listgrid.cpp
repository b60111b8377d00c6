#include "listgrid.h"
#include "rowstore.h"

#include "kalveo/db/fields.h"
#include "kalveo/db/formats.h"
#include "kalveo/db/query.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace widgets {

namespace {

// The values of a column measured in the grid's font when it is fitted: the
// widest few by their characters' widths.
constexpr int measuredValues = 8;

// The connection a query ran on, so that its error is charged to it.
QSqlDatabase databaseOf(const QSqlQuery &query)
{
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase database = QSqlDatabase::database(name, false);
        if (database.driver() == query.driver())
            return database;
    }
    return {};
}

RowModel::Column resultColumn(const QString &name, QMetaType type)
{
    RowModel::Column c{.field = name, .header = name};
    switch (type.id()) {
    case QMetaType::QDate:
        c.format = RowModel::Format::Date;
        break;
    case QMetaType::QTime:
        c.format = RowModel::Format::Time;
        break;
    case QMetaType::QDateTime:
        c.format = RowModel::Format::DateTime;
        break;
    default:
        if (type.flags() & QMetaType::IsEnumeration)
            break;
        if (QMetaType::canConvert(type, QMetaType(QMetaType::Double)) && type.id() != QMetaType::QString &&
            type.id() != QMetaType::QByteArray && type.id() != QMetaType::Bool)
            c.align = Qt::AlignRight | Qt::AlignVCenter;
    }
    return c;
}

} // namespace

RowModel::RowModel(QList<Column> columns, QObject *parent) : QAbstractTableModel(parent), m_columns(std::move(columns))
{
    mapColumns();
}

RowModel::RowModel(FromResult, QObject *parent) : QAbstractTableModel(parent), m_fromResult(true) {}

RowModel *RowModel::fromResult(QObject *parent)
{
    return new RowModel(FromResult{}, parent);
}

RowModel::~RowModel() = default;

void RowModel::load(QSqlQuery &query)
{
    const QSqlRecord rec = query.record();
    const int fields = rec.count();
    QStringList names;
    std::vector<QMetaType> types;
    for (int i = 0; i < fields; ++i) {
        names << rec.fieldName(i);
        types.push_back(rec.field(i).metaType());
    }
    std::unique_ptr<rows::Table> next = m_spare ? std::move(m_spare) : std::make_unique<rows::Table>();
    next->reset(names, types);
    qsizetype count = 0;
    while (query.next()) {
        for (int i = 0; i < fields; ++i)
            next->columns[size_t(i)].append(query.value(i));
        ++count;
    }
    next->rows = count;
    // A link lost while the rows came in: no half list shown as the whole.
    if (query.lastError().isValid()) {
        m_spare = std::move(next);
        db::raise(query.lastError(), databaseOf(query));
    }
    beginResetModel();
    // The rows shown until now lend their blocks to the next read.
    m_spare = std::move(m_table);
    m_table = std::move(next);
    if (m_fromResult) {
        m_columns.clear();
        for (int i = 0; i < fields; ++i)
            m_columns << resultColumn(names[i], types[size_t(i)]);
    }
    mapColumns();
    endResetModel();
}

void RowModel::clear()
{
    beginResetModel();
    if (m_table) {
        for (rows::Column &c : m_table->columns)
            c.reset(c.type());
        m_table->rows = 0;
    }
    mapColumns();
    endResetModel();
}

void RowModel::mapColumns()
{
    m_indexes.clear();
    m_indexes.resize(m_table ? m_table->columns.size() : 0);
    m_source.assign(size_t(m_columns.size()), -1);
    for (int i = 0; i < m_columns.size(); ++i)
        if (!m_columns[i].calculate)
            m_source[size_t(i)] = m_fromResult ? i : fieldIndex(m_columns[i].field);
}

int RowModel::fieldIndex(const QString &field) const
{
    return m_table ? int(m_table->fields.indexOf(field.toUpper())) : -1;
}

int RowModel::calculatedIndex(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].calculate && m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::vector<int> RowModel::widestRows(int column, const rows::Advances &advances) const
{
    std::vector<int> rows;
    if (column < 0 || column >= columnCount() || rowCount() == 0)
        return rows;
    if (const int source = m_source[size_t(column)]; source >= 0) {
        for (qsizetype r : m_table->columns[size_t(source)].widest(advances, measuredValues))
            rows.push_back(int(r));
    } else if (m_columns[column].calculate) {
        for (int r = 0; r < rowCount(); ++r)
            rows.push_back(r);
    }
    return rows;
}

bool RowModel::hasField(const QString &field) const
{
    return fieldIndex(field) >= 0 || calculatedIndex(field) >= 0;
}

QVariant RowModel::cell(int row, int column) const
{
    const int source = m_source[size_t(column)];
    if (source >= 0)
        return m_table->columns[size_t(source)].value(row);
    if (m_columns[column].calculate)
        return m_columns[column].calculate(*this, row);
    return {};
}

QVariant RowModel::value(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (const int i = fieldIndex(field); i >= 0)
        return m_table->columns[size_t(i)].value(row);
    if (const int c = calculatedIndex(field); c >= 0)
        return m_columns[c].calculate(*this, row);
    return {};
}

int RowModel::locate(const QString &field, const QString &text, LocateBy by) const
{
    if (rowCount() == 0)
        return -1;
    const bool phone = by == LocateBy::PhoneDigits;
    const QString wanted = phone ? fmt::digitsOf(text) : text;
    // Typed signs alone find nothing; an empty box, as in every locate, the first row.
    if (phone && wanted.isEmpty() && !text.isEmpty())
        return -1;
    const int i = fieldIndex(field);
    if (i < 0)
        return firstCalculated(field, [&](const QVariant &v) {
            if (!phone)
                return v.toString().startsWith(text, Qt::CaseInsensitive);
            const QString digits = fmt::digitsOf(v.toString());
            return digits.startsWith(wanted) || fmt::phoneLocalDigits(digits).startsWith(wanted);
        });
    const auto keys = phone ? rows::PrefixIndex::Keys::PhoneDigits : rows::PrefixIndex::Keys::Folded;
    std::unique_ptr<rows::PrefixIndex> &index = m_indexes[size_t(i)][size_t(keys)];
    if (!index)
        index = std::make_unique<rows::PrefixIndex>(m_table->columns[size_t(i)], keys);
    return index->first(wanted);
}

int RowModel::find(const QString &field, const QVariant &value) const
{
    if (const int i = fieldIndex(field); i >= 0)
        return int(m_table->columns[size_t(i)].find(value));
    return firstCalculated(field, [&](const QVariant &v) { return v == value; });
}

int RowModel::firstCalculated(const QString &field, const std::function<bool(const QVariant &)> &match) const
{
    const int c = calculatedIndex(field);
    if (c < 0)
        return -1;
    for (int r = 0; r < rowCount(); ++r)
        if (match(m_columns[c].calculate(*this, r)))
            return r;
    return -1;
}

int RowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_table ? 0 : int(m_table->rows);
}

int RowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Column &c = m_columns[index.column()];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c.align);
    if (role != Qt::DisplayRole)
        return {};
    const QVariant v = cell(index.row(), index.column());
    switch (c.format) {
    case Format::Value:
        return v;
    case Format::OrderNumber:
        return fmt::orderNumber(v.toInt());
    case Format::Money:
        return fmt::money(v.toDouble());
    case Format::Amount:
        return v.isNull() ? QString() : fmt::amount(v.toDouble());
    case Format::Date: {
        const QDate d = v.toDate();
        return v.isNull() || !d.isValid() ? QString() : fmt::date(d);
    }
    case Format::Time: {
        const QTime t = v.toTime();
        return v.isNull() || !t.isValid() ? QString() : t.toString(QStringLiteral("HH:mm:ss"));
    }
    case Format::DateTime: {
        const QDateTime t = v.toDateTime();
        return v.isNull() || !t.isValid() ? QString() : t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case Format::Text:
        break;
    }
    // NULL is an empty cell, not "0".
    if (v.isNull())
        return QString();
    // Long texts are byte columns: read by the text rule.
    if (v.metaType().id() == QMetaType::QByteArray)
        return db::memoText(v);
    return v.toString();
}

QVariant RowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString();
    return m_columns.value(section).header;
}

namespace {

// What a column of `format` shows when all its values are as wide, as a
// sample; empty when they vary.
QString fixedWidthSample(RowModel::Format format)
{
    switch (format) {
    case RowModel::Format::OrderNumber:
        return QStringLiteral("00000000");
    case RowModel::Format::Date:
        return QStringLiteral("00/00/0000");
    case RowModel::Format::Time:
        return QStringLiteral("00:00:00");
    case RowModel::Format::DateTime:
        return QStringLiteral("00/00/0000 00:00:00");
    default:
        return {};
    }
}

// A font's widths as the grids measure them, kept from fit to fit: the
// Latin-1 characters' widths cost more to measure than a small grid's read,
// and a list read again mostly shows the same widest values.
class FontWidths
{
public:
    explicit FontWidths(const QFont &font) : m_font(font), m_metrics(font), m_height(m_metrics.height())
    {
        for (int c = 0; c < 256; ++c) {
            const QChar ch(c);
            m_advances.latin1[size_t(c)] = ch.isPrint() ? float(m_metrics.horizontalAdvance(ch)) : 0.0f;
            m_advances.other = std::max(m_advances.other, m_advances.latin1[size_t(c)]);
        }
    }

    // The height tells the same font on a screen of another resolution apart.
    bool isFor(const QFont &font, const QFontMetricsF &metrics) const
    {
        return m_font == font && m_height == metrics.height();
    }
    const rows::Advances &advances() const { return m_advances; }

    qreal width(const QString &text)
    {
        if (const auto known = m_widths.constFind(text); known != m_widths.cend())
            return *known;
        // Bounded: a grid's widest values, not every text ever shown.
        if (m_widths.size() >= 4096)
            m_widths.clear();
        const qreal w = m_metrics.horizontalAdvance(text);
        m_widths.insert(text, w);
        return w;
    }

private:
    QFont m_font;
    QFontMetricsF m_metrics;
    qreal m_height;
    rows::Advances m_advances;
    QHash<QString, qreal> m_widths;
};

// The widths of the grid's font; the last few fonts are kept (a skin tried
// font after font keeps only the latest).
FontWidths &fontWidths(const QFont &font)
{
    // Never destroyed: fonts outliving the application at exit are not safe to free.
    static auto &known = *new std::vector<std::unique_ptr<FontWidths>>;
    const QFontMetricsF metrics(font);
    for (const auto &w : known)
        if (w->isFor(font, metrics))
            return *w;
    if (known.size() >= 8)
        known.erase(known.begin());
    known.push_back(std::make_unique<FontWidths>(font));
    return *known.back();
}

// The width of the widest value the column shows, as the view writes it.
qreal widestValue(const QTableView *view, const RowModel &model, int column, FontWidths &widths)
{
    const rows::Advances &advances = widths.advances();
    std::vector<std::pair<float, QString>> texts;
    for (int row : model.widestRows(column, advances)) {
        const QModelIndex index = model.index(row, column);
        const auto *delegate = qobject_cast<const QStyledItemDelegate *>(view->itemDelegateForIndex(index));
        const QVariant value = index.data();
        QString text = delegate ? delegate->displayText(value, view->locale()) : value.toString();
        texts.emplace_back(advances.of(text), std::move(text));
    }
    // A calculated column names every row: only the widest few by their
    // characters are shaped, as a stored column picks them.
    if (texts.size() > size_t(measuredValues)) {
        std::partial_sort(texts.begin(), texts.begin() + measuredValues, texts.end(),
                          [](const auto &a, const auto &b) { return a.first > b.first; });
        texts.resize(size_t(measuredValues));
    }
    qreal widest = 0;
    for (const auto &[estimate, text] : texts)
        widest = std::max(widest, widths.width(text));
    return widest;
}

// No shown column narrower than its header's text, nor than its values: the
// widest read, and the sample of those all as wide (order numbers, dates,
// times) or the widest a column must show whole, which the widths given for
// narrower fonts would cut; wider ones stay.
void fitColumns(QTableView *view)
{
    QHeaderView *header = view->horizontalHeader();
    const auto *model = dynamic_cast<const RowModel *>(view->model());
    // The cell's text margins and the grid's line, as the view draws them,
    // and a pixel for the rounding of the text's width.
    const int textMargin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) +
                           (view->showGrid() ? 1 : 0) + 1;
    FontWidths &widths = fontWidths(view->font());
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        int needed = header->sectionSizeHint(i);
        if (model && i < model->columns().size()) {
            const RowModel::Column &c = model->columns()[i];
            const QString sample = c.sample.isEmpty() ? fixedWidthSample(c.format) : c.sample;
            const qreal widest =
                std::max(sample.isEmpty() ? 0.0 : widths.width(sample), widestValue(view, *model, i, widths));
            if (widest > 0)
                needed = std::max(needed, int(std::ceil(widest)) + textMargin);
        }
        if (header->sectionSize(i) < needed)
            header->resizeSection(i, needed);
    }
}

void applyColumns(QTableView *view, const RowModel *model)
{
    const int standard = view->horizontalHeader()->defaultSectionSize();
    for (int i = 0; i < model->columns().size(); ++i) {
        const RowModel::Column &c = model->columns()[i];
        view->setColumnHidden(i, c.hidden);
        if (c.width > 0 || model->columnsFromResult())
            view->setColumnWidth(i, c.width > 0 ? c.width : standard);
    }
    fitColumns(view);
}

// Fits the columns again when the header's or the cells' font changes (a
// skin, the style's polish).
class HeaderFit : public QObject
{
public:
    explicit HeaderFit(QTableView *view) : QObject(view), m_view(view)
    {
        setObjectName(QStringLiteral("listgridHeaderFit"));
        view->horizontalHeader()->installEventFilter(this);
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
            event->type() == QEvent::Polish)
            fitColumns(m_view);
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView *m_view;
};

// The row indicator, as wide as it is set. The view asks for its size hint at
// every layout, and a plain header measures up to 200 rows' sections for it,
// only to be held to its fixed width afterwards.
class IndicatorHeader : public QHeaderView
{
public:
    explicit IndicatorHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
    {
        // As the view's own vertical header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }
    QSize sizeHint() const override { return {minimumWidth(), defaultSectionSize()}; }
};

} // namespace

void setUpGrid(QTableView *view, RowModel *model, const GridLook &look)
{
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (!dynamic_cast<IndicatorHeader *>(view->verticalHeader()))
        view->setVerticalHeader(new IndicatorHeader(view));
    QHeaderView *rows = view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(view->fontMetrics().height() + 6);
    rows->setFixedWidth(look.indicator);
    QHeaderView *columns = view->horizontalHeader();
    columns->setSectionsMovable(look.movableColumns);
    columns->setStretchLastSection(look.stretchLastColumn);
    columns->setHighlightSections(look.highlightHeader);
    applyColumns(view, model);
    if (view->findChild<HeaderFit *>(QStringLiteral("listgridHeaderFit"), Qt::FindDirectChildrenOnly))
        return;
    new HeaderFit(view);
    // Each read brings its own values; each result, its own columns.
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [view, model] {
        if (view->model() != model)
            return;
        if (model->columnsFromResult())
            applyColumns(view, model);
        else
            fitColumns(view);
    });
}

int currentRow(const QTableView *view)
{
    const int rows = view->model() ? view->model()->rowCount() : 0;
    if (rows == 0)
        return -1;
    const int row = view->currentIndex().row();
    return row >= 0 && row < rows ? row : 0;
}

void selectRow(QTableView *view, int row)
{
    // A hidden key column never holds the current cell.
    int column = 0;
    while (column < view->model()->columnCount() - 1 && view->isColumnHidden(column))
        ++column;
    const QModelIndex i = view->model()->index(row, column);
    view->setCurrentIndex(i);
    view->scrollTo(i);
}

void locate(QTableView *view, const QString &field, const QString &text, LocateBy by)
{
    const auto *model = dynamic_cast<const RowModel *>(view->model());
    const int row = model ? model->locate(field, text, by) : -1;
    if (row >= 0)
        selectRow(view, row);
}

qint64 currentCod(const QTableView *view, const QString &keyField)
{
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return 0;
    const auto *model = dynamic_cast<const RowModel *>(view->model());
    if (model && model->hasField(keyField))
        return model->value(current.row(), keyField).toLongLong();
    return view->model()->index(current.row(), 0).data().toLongLong();
}

void selectCod(QTableView *view, qint64 cod, const QString &keyField)
{
    const QAbstractItemModel *model = view->model();
    int row = -1;
    if (const auto *rows = dynamic_cast<const RowModel *>(model); rows && rows->hasField(keyField)) {
        row = rows->find(keyField, cod);
    } else {
        for (int r = 0; r < model->rowCount() && row < 0; ++r)
            if (model->index(r, 0).data().toLongLong() == cod)
                row = r;
    }
    if (row >= 0)
        selectRow(view, row);
    else if (model->rowCount() > 0)
        selectRow(view, 0);
}

} // namespace widgets
