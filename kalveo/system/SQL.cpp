/*
 * A password-gated console that runs SQL text on the open database and shows a query's rows in a
 * grid backed by a ResultModel. Consulta runs the whole text as one statement, while the other
 * button runs each line as its own statement. Every run checks the password first, and each
 * statement run is appended to the history box. Showing the window or pressing Novo clears the
 * password, the rows and the statement box.
 */
#include "SQL.h"

#include "ui_SQL.h"

#include "kalveo/db/connection.h"
#include "kalveo/db/query.h"
#include "kalveo/system/consolegrid.h"
#include "common/dialogs.h"
#include "common/guard.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QSqlQuery>
#include <QStyle>

TfrmSQL *frmSQL = nullptr;

namespace {
const QString caption = QStringLiteral("SQL");
}

TfrmSQL::TfrmSQL(QWidget *parent) : widgets::ToolWindow(parent), m_ui(std::make_unique<Ui::TfrmSQL>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmSQL"));
    m_result = new console::ResultModel(this);
    m_ui->DBGrid1->setModel(m_result);
    // Each row is the font's height plus 6 pixels.
    m_ui->DBGrid1->verticalHeader()->setDefaultSectionSize(m_ui->DBGrid1->fontMetrics().height() + 6);

    common::connectGuarded(m_ui->spdNovo, &QPushButton::clicked, this, &TfrmSQL::spdNovoClick);
    common::connectGuarded(m_ui->spdSair, &QPushButton::clicked, this, &TfrmSQL::spdSairClick);
    common::connectGuarded(m_ui->spdConsulta, &QToolButton::clicked, this, &TfrmSQL::spdConsultaClick);
    common::connectGuarded(m_ui->spdSQLalt, &QToolButton::clicked, this, &TfrmSQL::spdSQLaltClick);

    // An ordinary window of fixed size, not on top of the others.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setMinimumSize(633, 575);
    // The size is fixed at the layout's hint, but never smaller than 633 x 575.
    setFixedSize(sizeHint().expandedTo(QSize(633, 575)));
}

TfrmSQL::~TfrmSQL()
{
    // The global is cleared only when it still points to this window.
    if (frmSQL == this)
        frmSQL = nullptr;
}

void TfrmSQL::FormShow()
{
    m_ui->spdNovo->click();
}

void TfrmSQL::closeEvent(QCloseEvent *event)
{
    // Clearing the rows is guarded, so the base close still runs if it fails.
    common::guarded([&] { m_result->clear(); });
    widgets::ToolWindow::closeEvent(event);
}

void TfrmSQL::spdNovoClick()
{
    m_ui->txtSenha->clear();
    m_result->clear();
    m_ui->memoSQLConsulta->clear();
    m_ui->PageControlSQL->setCurrentWidget(m_ui->TsSQL);
    m_ui->memoSQLConsulta->setFocus();
}

void TfrmSQL::forgetPassword()
{
    m_ui->txtSenha->clear();
    m_result->clear();
}

void TfrmSQL::spdSairClick()
{
    close();
}

bool TfrmSQL::senhaValida()
{
    const QString senha = db::openKalveoSettings()->value(db::settingkey::consolePassword).toString();
    // An empty or missing configured password rejects every entry, even an empty box.
    if (!senha.isEmpty() && m_ui->txtSenha->text() == senha)
        return true;
    Dialogs::information(this, caption, QStringLiteral("Senha Inválida!"));
    return false;
}

void TfrmSQL::record(const QString &sql)
{
    m_ui->memoSQLRealizadas->appendPlainText(sql);
}

// The rows of a statement that returns some go to the grid.
void TfrmSQL::run(const QString &sql)
{
    QSqlQuery q = db::execText(sql);
    // Statements that return no rows leave the grid as the caller cleared it.
    if (!q.isSelect())
        return;
    m_result->load(q, sql);
    // No column narrower than its name.
    QHeaderView *header = m_ui->DBGrid1->horizontalHeader();
    // With a header margin of 4, the margin is 2·4+6 = 14, so a 50-pixel name keeps its column at
    // least 64 wide.
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 6;
    for (int c = 0; c < m_result->columnCount(); ++c) {
        const QString name = m_result->headerData(c, Qt::Horizontal).toString();
        header->resizeSection(c,
                              std::max(header->sectionSize(c), header->fontMetrics().horizontalAdvance(name) + margin));
    }
}

void TfrmSQL::spdConsultaClick()
{
    if (!senhaValida())
        return;
    m_result->clear();
    const QString sql = m_ui->memoSQLConsulta->toPlainText();
    run(sql);
    record(sql);
}

void TfrmSQL::spdSQLaltClick()
{
    if (!senhaValida())
        return;
    const QString text = m_ui->memoSQLConsulta->toPlainText();
    // For example, "a\r\nb\r\n" splits into "a\r", "b\r" and "", and the final empty entry is
    // dropped.
    QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    // A last line break ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString line : std::as_const(lines)) {
        // The grid is cleared before each line, so only the last row-returning line's rows remain.
        m_result->clear();
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The server would refuse an empty statement.
        if (line.trimmed().isEmpty())
            continue;
        record(line);
        run(line);
    }
    // This message is also shown when no line was run.
    Dialogs::information(this, caption, QStringLiteral("SQL realizada com sucesso!"));
}
