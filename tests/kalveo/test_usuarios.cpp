/*
 * Qt Test suite for the user register window: its list, modes and upper-case typing, adding,
 * changing and deleting users, and logging in after a password change. init adds three rows to
 * SENHAS: one with a hashed password, one with a plain-text one and one marked deleted. It then
 * starts and logs in, so every test sees the administrator, JOSE and ANTIGO as live users. Tests
 * drive the window through labelled fields and buttons, queue an answer before any click that asks
 * for confirmation, and compare the boxes shown as "kind|caption|text" strings built by boxes()
 * and box(). Results are checked both in the grid and by querying SENHAS directly.
 */
#include "fixture.h"
#include "screen.h"

#include "kalveo/db/passwords.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/shell/validar.h"
#include "kalveo/startup.h"
#include "kalveo/system/usuarios.h"
#include "common/dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

namespace {
// "Kind|caption|text" for every box shown since the last call (plain boxes without caption).
QStringList boxes()
{
    QStringList out;
    for (const Dialogs::Shown &s : Dialogs::takeShown()) {
        // Any kind other than the three named is written "other", so an unexpected kind fails the
        // comparison visibly.
        const char *kind = s.kind == Kind::Plain     ? "plain"
                           : s.kind == Kind::Warning ? "warning"
                           : s.kind == Kind::Confirm ? "confirm"
                                                     : "other";
        // Confirm boxes lose their caption too, so a confirmation reads like "confirm||Deseja
        // Confirmar a Inclusão?"; each call empties the record through takeShown.
        out << QString::fromLatin1(kind) + QLatin1Char('|') +
                   (s.kind == Kind::Plain || s.kind == Kind::Confirm ? QString() : s.caption) + QLatin1Char('|') +
                   s.text;
    }
    return out;
}

// Builds the expected string in the form boxes() produces; callers pass an empty caption for plain
// and confirm boxes to match it.
QString box(const char *kind, const char *caption, const char *text)
{
    return QString::fromLatin1(kind) + QLatin1Char('|') + QString::fromUtf8(caption) + QLatin1Char('|') +
           QString::fromUtf8(text);
}
} // namespace

class TestUsuarios : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsListModesAndCount();
    void include_data();
    void include();
    void change_data();
    void change();
    void remove_data();
    void remove();
    void changedPasswordLogsIn();

private:
    // Finds a line edit by the text of its label on the window.
    QLineEdit *edit(const QString &label) { return screen::field<QLineEdit>(frmUsuarios, label); }
    // The grid is found by its label; its column 0 is the hidden key, 1 the name and 2 the login.
    QTableView *grid() { return screen::field<QTableView>(frmUsuarios, QStringLiteral("Usuários do Sistema")); }
    void selectUser(const QString &nome);
    void open();
    // Live users: "NOME/LOGIN" in COD order.
    QStringList liveUsers();
    std::unique_ptr<KalveoFixture> f;
};

void TestUsuarios::init()
{
    f = std::make_unique<KalveoFixture>();
    // A user with a hashed password, one with a plain-text password of an
    // older release, and a deleted one.
    f->exec(QStringLiteral("insert into SENHAS (NOME, LOGIN, SENHA) values ('JOSE', 'JOSE', ?)"),
            {db::hashPassword(QStringLiteral("VELHA"))});
    // Stored as written, in the older plain-text form; the change test uses PLANA as ANTIGO's
    // current password.
    f->exec(QStringLiteral("insert into SENHAS (NOME, LOGIN, SENHA) values ('ANTIGO', 'ANTIGO', 'PLANA')"));
    // DEL = 'S' keeps PEDRO out of the live list, yet its name and login still count as taken.
    f->exec(QStringLiteral("insert into SENHAS (NOME, LOGIN, SENHA, DEL) values ('PEDRO', 'PEDRO', 'X', 'S')"));
    QVERIFY(f->startAndLogin());
}

void TestUsuarios::cleanup()
{
    destroyKalveoWindows();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestUsuarios::open()
{
    // Opens frmUsuarios through the "Cadastro" entry of the main window's menu.
    screen::openFromMenu(frmInicial, QStringLiteral("Cadastro"), frmUsuarios);
}

void TestUsuarios::selectUser(const QString &nome)
{
    // The row index is that of the first matching name; a missing name fails with the name as the
    // message.
    const int row = screen::column(grid(), 1).indexOf(nome);
    QVERIFY2(row >= 0, qPrintable(nome));
    // Clicking the centre of the name cell selects the row through the view, as a user would, and
    // the current name is checked afterwards.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                      grid()->visualRect(grid()->model()->index(row, 1)).center());
    QCOMPARE(screen::current(grid(), 1), nome);
}

QStringList TestUsuarios::liveUsers()
{
    QStringList out;
    QSqlQuery q(f->check());
    // Only live rows count, and COD order puts a newly added user last.
    q.exec(QStringLiteral("select NOME, LOGIN from SENHAS where DEL = 'N' order by COD"));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    return out;
}

void TestUsuarios::showsListModesAndCount()
{
    open();
    QCOMPARE(frmUsuarios->windowTitle(), QStringLiteral("Cadastro de Usuários do Sistema"));
    QVERIFY(frmUsuarios->windowFlags() & Qt::WindowStaysOnTopHint);
    // The window may grow but not shrink below 369 × 488.
    QVERIFY(frmUsuarios->width() >= 369 && frmUsuarios->height() >= 488);
    QCOMPARE(screen::column(grid(), 1), (QStringList{u"ADMINISTRADOR"_s, u"JOSE"_s, u"ANTIGO"_s}));
    QCOMPARE(screen::column(grid(), 2), (QStringList{u"ADMIN"_s, u"JOSE"_s, u"ANTIGO"_s}));
    QCOMPARE(grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    QCOMPARE(grid()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Login"));
    // Set up once: the list read again keeps the key hidden and the widths.
    QVERIFY(grid()->isColumnHidden(0));
    // The name column keeps its width of 190 after the list is read again.
    QCOMPARE(grid()->columnWidth(1), 190);
    auto *status = frmUsuarios->findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
    auto *panel = status->findChild<QLabel *>();
    // Three live users; the deleted PEDRO is not counted.
    QCOMPARE(panel->text(), QStringLiteral("Total Cadastrado(a)s: 3"));
    // The status panel must be wide enough to show its whole text.
    QVERIFY(panel->sizeHint().width() <= panel->width());

    // New mode: no current password.
    QVERIFY(!edit(QStringLiteral("Senha Atual:"))->isVisible());
    // In new mode the confirm button is captioned for inclusion.
    QVERIFY(screen::button(frmUsuarios, QStringLiteral("Confirmar Inclusão")));
    QCOMPARE(edit(QStringLiteral("Senha:"))->echoMode(), QLineEdit::Password);

    // Change mode from a double click: name and login of the row, the current password asked.
    selectUser(QStringLiteral("JOSE"));
    const QModelIndex jose = grid()->currentIndex();
    // A double click on a row switches the window to change mode for that user.
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(jose).center());
    QVERIFY(edit(QStringLiteral("Senha Atual:"))->isVisible());
    QVERIFY(screen::button(frmUsuarios, QStringLiteral("Confirmar Alteração")));
    QCOMPARE(edit(QStringLiteral("Nome:"))->text(), QStringLiteral("JOSE"));
    QCOMPARE(edit(QStringLiteral("Login:"))->text(), QStringLiteral("JOSE"));
    QCOMPARE(edit(QStringLiteral("Nova Senha:"))->echoMode(), QLineEdit::Password);

    // Every box types upper case.
    for (const char *label : {"Nome:", "Login:", "Nova Senha:", "Senha Atual:"}) {
        // The accented letter is upper-cased too: "abç" must come out as "ABÇ".
        screen::retype(edit(QString::fromLatin1(label)), QStringLiteral("abç"));
        QCOMPARE(edit(QString::fromLatin1(label))->text(), QStringLiteral("ABÇ"));
    }

    // Cancelar: back to a new user, the boxes empty.
    screen::click(frmUsuarios, QStringLiteral("Cancelar"));
    QVERIFY(!edit(QStringLiteral("Senha Atual:"))->isVisible());
    QVERIFY(screen::button(frmUsuarios, QStringLiteral("Confirmar Inclusão")));
    // In new mode the password box is labelled "Senha:", not "Nova Senha:".
    for (const char *label : {"Nome:", "Login:", "Senha:"})
        QVERIFY(edit(QString::fromLatin1(label))->text().isEmpty());

    // Adding a user leaves the count as the window was opened with.
    typeText(edit(QStringLiteral("Nome:")), QStringLiteral("NOVO"));
    typeText(edit(QStringLiteral("Login:")), QStringLiteral("NOVO"));
    typeText(edit(QStringLiteral("Senha:")), QStringLiteral("N1"));
    Dialogs::queueAnswer(Answer::Ok);
    screen::click(frmUsuarios, QStringLiteral("Confirmar Inclusão"));
    // The grid is read again and lists the fourth user.
    QCOMPARE(screen::column(grid(), 1).size(), 4);
    QCOMPARE(panel->text(), QStringLiteral("Total Cadastrado(a)s: 3"));
    // The confirmation and success boxes of this addition are dropped unchecked.
    Dialogs::takeShown();

    // Sair hides the window.
    screen::click(frmUsuarios, QStringLiteral("Sair"));
    QVERIFY(!frmUsuarios->isVisible());
}

void TestUsuarios::include_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("shown");
    const QString confirm = box("confirm", "", "Deseja Confirmar a Inclusão?");
    const QString done = box("plain", "", "Cadastro Incluso com Sucesso");
    // Lower-case input ends up stored in upper case, as include checks.
    QTest::newRow("new") << u"maria"_s << u"maria"_s << u"s1"_s << true << QStringList{confirm, done};
    QTest::newRow("quote in name and login")
        << u"D'AVILA"_s << u"D'A"_s << u"S1"_s << true << QStringList{confirm, done};
    // Cancelling the confirmation writes nothing and shows no further box.
    QTest::newRow("cancelled") << u"MARIA"_s << u"MARIA"_s << u"S1"_s << false << QStringList{confirm};
    // Typing turns "jose" into JOSE, which is already a live user's name.
    QTest::newRow("name taken") << u"jose"_s << u"OUTRO"_s << u"S1"_s << false
                                << QStringList{box("warning", "Cadastro", "NOME existente no banco de dados!")};
    // The typed login "José" must be reported as taken by the existing JOSE login.
    QTest::newRow("login taken") << u"OUTRO"_s << u"José"_s << u"S1"_s << false
                                 << QStringList{box("warning", "Cadastro", "LOGIN existente no banco de dados!")};
    // A deleted row still reserves its name and its login.
    QTest::newRow("deleted user's name") << u"PEDRO"_s << u"OUTRO"_s << u"S1"_s << false
                                         << QStringList{
                                                box("warning", "Cadastro", "NOME existente no banco de dados!")};
    QTest::newRow("deleted user's login")
        << u"OUTRO"_s << u"PEDRO"_s << u"S1"_s << false
        << QStringList{box("warning", "Cadastro", "LOGIN existente no banco de dados!")};
    // Eleven characters, one over the limit of 10, refused before any confirmation.
    QTest::newRow("11-character login") << u"OUTRO"_s << u"ADMINISTRAD"_s << u"S1"_s << false
                                        << QStringList{
                                               box("warning", "Cadastro", "O LOGIN pode ter no máximo 10 caracteres!")};
    // An empty password gives the plain "fill in all fields" box before any confirmation.
    QTest::newRow("no password") << u"OUTRO"_s << u"OUTRO"_s << u""_s << false
                                 << QStringList{box("plain", "", "Preencha Todos os Campos!")};
    // "✓" is outside the characters the name column accepts, and the warning quotes it.
    QTest::newRow("name outside the column's characters")
        << u"OUTRO ✓"_s << u"OUTRO"_s << u"S1"_s << false
        << QStringList{box("warning", "Cadastro", "O campo \"Nome\" não aceita o caractere \"✓\".")};
}

void TestUsuarios::include()
{
    QFETCH(QString, nome);
    QFETCH(QString, login);
    QFETCH(QString, senha);
    QFETCH(bool, ok);
    QFETCH(QStringList, shown);
    open();
    const QStringList before = liveUsers();
    typeText(edit(QStringLiteral("Nome:")), nome);
    typeText(edit(QStringLiteral("Login:")), login);
    typeText(edit(QStringLiteral("Senha:")), senha);
    // An answer is queued only when the row expects a confirmation first; rows refused before
    // asking queue nothing.
    if (shown.first().startsWith(QLatin1String("confirm")))
        Dialogs::queueAnswer(ok ? Answer::Ok : Answer::Cancel);
    screen::click(frmUsuarios, QStringLiteral("Confirmar Inclusão"));
    QCOMPARE(boxes(), shown);
    if (!ok) {
        QCOMPARE(liveUsers(), before);
        // Four rows: the administrator and the three added in init, PEDRO included, so nothing was
        // inserted, not even as deleted.
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from SENHAS")).toInt(), 4);
        return;
    }
    // Expected values are upper-cased because the boxes type in upper case.
    const QString upperLogin = login.toUpper();
    QCOMPARE(liveUsers(), before + QStringList{nome.toUpper() + QLatin1Char('/') + upperLogin});
    const QString stored =
        f->scalar(QStringLiteral("select SENHA from SENHAS where LOGIN = ?"), {upperLogin}).toString();
    // The password is stored hashed and matches the upper-cased typed text; for example "s1"
    // matches as "S1".
    QVERIFY2(db::isPasswordHash(stored), qPrintable(stored));
    QVERIFY(db::passwordMatches(stored, senha.toUpper()));
    // Back to a new user, the new one in the list.
    QVERIFY(edit(QStringLiteral("Nome:"))->text().isEmpty());
    QVERIFY(screen::column(grid(), 1).contains(nome.toUpper()));
}

void TestUsuarios::change_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("nova");
    QTest::addColumn<QString>("atual");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("selectedAtConfirm"); // empty: the user of Editar
    const QString confirm = box("confirm", "", "Deseja Confirmar a Alteração?");
    const QString done = box("plain", "", "Dados Alterados com Sucesso");
    const QString invalid = box("plain", "", "Senha Atual Inválida!");
    // The lower-case current password "velha" is typed as VELHA and so matches JOSE's hash.
    QTest::newRow("right current password") << u"JOSE"_s << u"JOSE SILVA"_s << u"JSILVA"_s << u"nova"_s << u"velha"_s
                                            << QStringList{confirm, done} << QString();
    QTest::newRow("only the password") << u"JOSE"_s << u"JOSE"_s << u"JOSE"_s << u"NOVA"_s << u"VELHA"_s
                                       << QStringList{confirm, done} << QString();
    // A wrong current password shows only the plain invalid box, with no confirmation.
    QTest::newRow("wrong current password")
        << u"JOSE"_s << u"JOSE"_s << u"JOSE"_s << u"NOVA"_s << u"OUTRA"_s << QStringList{invalid} << QString();
    // A plain-text password from an older release is accepted as the current one and replaced by a
    // hash.
    QTest::newRow("plain-text password of an older release") << u"ANTIGO"_s << u"ANTIGO"_s << u"ANTIGO"_s << u"NOVA"_s
                                                             << u"PLANA"_s << QStringList{confirm, done} << QString();
    // The name of another live user is refused.
    QTest::newRow("name of another user")
        << u"JOSE"_s << u"ADMINISTRADOR"_s << u"JOSE"_s << u"NOVA"_s << u"VELHA"_s
        << QStringList{box("warning", "Alteração de Cadastro", "NOME existente no banco de dados!")} << QString();
    // The login of a deleted user is refused too.
    QTest::newRow("login of a deleted user")
        << u"JOSE"_s << u"JOSE"_s << u"PEDRO"_s << u"NOVA"_s << u"VELHA"_s
        << QStringList{box("warning", "Alteração de Cadastro", "LOGIN existente no banco de dados!")} << QString();
    QTest::newRow("11-character login") << u"JOSE"_s << u"JOSE"_s << u"JOSESILVA12"_s << u"NOVA"_s << u"VELHA"_s
                                        << QStringList{box("warning", "Alteração de Cadastro",
                                                           "O LOGIN pode ter no máximo 10 caracteres!")}
                                        << QString();
    QTest::newRow("no new password") << u"JOSE"_s << u"JOSE"_s << u"JOSE"_s << u""_s << u"VELHA"_s
                                     << QStringList{box("plain", "", "Preencha Todos os Campos!")} << QString();
    // The row selected at Confirmar is the one tested and changed, with the boxes' texts.
    QTest::newRow("another row selected before Confirmar") << u"JOSE"_s << u"JOSE SILVA"_s << u"JSILVA"_s << u"NOVA"_s
                                                           << u"PLANA"_s << QStringList{confirm, done} << u"ANTIGO"_s;
    // JOSE's password VELHA does not match ANTIGO, the row selected at Confirmar, so the change is
    // refused.
    QTest::newRow("another row selected, the first one's current password")
        << u"JOSE"_s << u"JOSE SILVA"_s << u"JSILVA"_s << u"NOVA"_s << u"VELHA"_s << QStringList{invalid}
        << u"ANTIGO"_s;
}

void TestUsuarios::change()
{
    QFETCH(QString, user);
    QFETCH(QString, nome);
    QFETCH(QString, login);
    QFETCH(QString, nova);
    QFETCH(QString, atual);
    QFETCH(QStringList, shown);
    QFETCH(QString, selectedAtConfirm);
    // The row that must change is the one selected at Confirmar, or the edited user when no other
    // row is chosen.
    const QString target = selectedAtConfirm.isEmpty() ? user : selectedAtConfirm;
    open();
    // The COD is looked up by LOGIN, which equals the name for each seeded user the rows name, and
    // the old SENHA is kept for the refused case.
    const qint64 cod = f->scalar(QStringLiteral("select COD from SENHAS where LOGIN = ?"), {target}).toLongLong();
    const QString before = f->scalar(QStringLiteral("select SENHA from SENHAS where COD = ?"), {cod}).toString();
    selectUser(user);
    screen::click(frmUsuarios, QStringLiteral("Editar"));
    // retype replaces the name and login loaded by Editar.
    screen::retype(edit(QStringLiteral("Nome:")), nome);
    screen::retype(edit(QStringLiteral("Login:")), login);
    typeText(edit(QStringLiteral("Nova Senha:")), nova);
    typeText(edit(QStringLiteral("Senha Atual:")), atual);
    // A different row is chosen after typing, and the typed texts stay in the boxes.
    if (!selectedAtConfirm.isEmpty())
        selectUser(selectedAtConfirm);
    const bool asks = shown.first().startsWith(QLatin1String("confirm"));
    if (asks)
        Dialogs::queueAnswer(Answer::Ok);
    screen::click(frmUsuarios, QStringLiteral("Confirmar Alteração"));
    QCOMPARE(boxes(), shown);

    QSqlQuery q(f->check());
    q.prepare(QStringLiteral("select NOME, LOGIN, SENHA from SENHAS where COD = ?"));
    q.addBindValue(cod);
    QVERIFY(q.exec() && q.next());
    // When refused, the name and password are unchanged and the window stays in change mode.
    if (!asks) {
        QCOMPARE(q.value(0).toString(), target);
        QCOMPARE(q.value(2).toString(), before);
        QVERIFY(screen::button(frmUsuarios, QStringLiteral("Confirmar Alteração")));
        return;
    }
    QCOMPARE(q.value(0).toString(), nome.toUpper());
    QCOMPARE(q.value(1).toString(), login.toUpper());
    QVERIFY2(db::isPasswordHash(q.value(2).toString()), qPrintable(q.value(2).toString()));
    // The new password is stored hashed and matches its upper-cased text.
    QVERIFY(db::passwordMatches(q.value(2).toString(), nova.toUpper()));
    // The old current password no longer matches.
    QVERIFY(!db::passwordMatches(q.value(2).toString(), atual.toUpper()));
    // After a change the window returns to new mode, with the current password box hidden.
    QVERIFY(screen::button(frmUsuarios, QStringLiteral("Confirmar Inclusão")));
    QVERIFY(!edit(QStringLiteral("Senha Atual:"))->isVisible());
}

void TestUsuarios::remove_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("before"); // a statement of another station first
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("live");
    const QString confirm = box("confirm", "", "Deseja Realmente Excluir?");
    // The three live users as init leaves them, in COD order.
    const QStringList all{u"ADMINISTRADOR/ADMIN"_s, u"JOSE/JOSE"_s, u"ANTIGO/ANTIGO"_s};
    QTest::newRow("delete") << u"JOSE"_s << u""_s << true
                            << QStringList{confirm, box("plain", "", "Dados Excluidos com Sucesso")}
                            << QStringList{u"ADMINISTRADOR/ADMIN"_s, u"ANTIGO/ANTIGO"_s};
    QTest::newRow("cancelled") << u"JOSE"_s << u""_s << false << QStringList{confirm} << all;
    // The logged-in user may be deleted while other live users remain.
    QTest::newRow("the logged-in user") << u"ADMINISTRADOR"_s << u""_s << true
                                        << QStringList{confirm, box("plain", "", "Dados Excluidos com Sucesso")}
                                        << QStringList{u"JOSE/JOSE"_s, u"ANTIGO/ANTIGO"_s};
    // Before the click, every user but ADMIN is marked deleted, so ADMINISTRADOR is the last live
    // user and is refused after the confirmation.
    QTest::newRow("last live user") << u"ADMINISTRADOR"_s << u"update SENHAS set DEL = 'S' where LOGIN <> 'ADMIN'"_s
                                    << true
                                    << QStringList{confirm, box("warning", "Exclusão de Usuário",
                                                                "O último usuário do sistema não pode ser excluído:\r"
                                                                "sem ele ninguém poderia entrar no programa.")}
                                    << QStringList{u"ADMINISTRADOR/ADMIN"_s};
    // JOSE is renamed after being selected, so the deletion is refused and the list, read again,
    // shows "JOSE 2".
    QTest::newRow("renamed at another station")
        << u"JOSE"_s << u"update SENHAS set NOME = 'JOSE 2' where LOGIN = 'JOSE'"_s << true
        << QStringList{confirm, box("warning", "Exclusão de Usuário",
                                    "Este usuário foi alterado ou excluído em outra estação.\r"
                                    "A lista foi lida novamente; confira os dados e tente outra vez.")}
        << QStringList{u"ADMINISTRADOR/ADMIN"_s, u"JOSE 2/JOSE"_s, u"ANTIGO/ANTIGO"_s};
}

void TestUsuarios::remove()
{
    QFETCH(QString, user);
    QFETCH(QString, before);
    QFETCH(bool, answer);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, live);
    open();
    // The selection comes before the other station's statement, so the window works from data that
    // is out of date.
    selectUser(user);
    if (!before.isEmpty())
        f->exec(before);
    // The answer is queued for the confirmation that each row expects first.
    Dialogs::queueAnswer(answer ? Answer::Ok : Answer::Cancel);
    screen::click(frmUsuarios, QStringLiteral("Excluir"));
    QCOMPARE(boxes(), shown);
    QCOMPARE(liveUsers(), live);
    QStringList listed;
    // The part before '/' is the name, so the grid must list exactly the live users.
    for (const QString &u : live)
        listed << u.section(QLatin1Char('/'), 0, 0);
    QCOMPARE(screen::column(grid(), 1), listed);
    // Excluir keeps the mode.
    QVERIFY(screen::button(frmUsuarios, QStringLiteral("Confirmar Inclusão")));
}

void TestUsuarios::changedPasswordLogsIn()
{
    open();
    selectUser(QStringLiteral("ADMINISTRADOR"));
    screen::click(frmUsuarios, QStringLiteral("Editar"));
    typeText(edit(QStringLiteral("Nova Senha:")), QStringLiteral("nova1"));
    // The current password is the one the fixture logs in with.
    typeText(edit(QStringLiteral("Senha Atual:")), QString::fromLatin1(KalveoFixture::password));
    Dialogs::queueAnswer(Answer::Ok);
    screen::click(frmUsuarios, QStringLiteral("Confirmar Alteração"));
    QCOMPARE(boxes().last(), box("plain", "", "Dados Alterados com Sucesso"));

    // Logoff is found by its text among all the main window's actions, not by its menu path.
    for (QAction *a : frmInicial->findChildren<QAction *>())
        if (a->text() == QLatin1String("Logoff"))
            a->trigger();
    QVERIFY(frmSplash->isVisible());
    QVERIFY(!frmUsuarios->isVisible());
    auto *login = frmSplash->findChild<QLineEdit *>(QStringLiteral("edValidarLogin"));
    auto *senha = frmSplash->findChild<QLineEdit *>(QStringLiteral("edValidarSenha"));
    // The old password no longer opens the program; the new one, typed in any case, does.
    QTest::keyClicks(login, QString::fromLatin1(KalveoFixture::login));
    QTest::keyClicks(senha, QString::fromLatin1(KalveoFixture::password));
    QTest::keyClick(senha, Qt::Key_Return);
    // The old password is refused with a plain box, and the splash stays up.
    QCOMPARE(boxes(), QStringList{box("plain", "", "Usuario ou Senha Incorretos, por favor tente novamente")});
    QVERIFY(frmSplash->isVisible());
    senha->clear();
    QTest::keyClicks(senha, QStringLiteral("nova1"));
    QTest::keyClick(senha, Qt::Key_Return);
    // The new password closes the splash and enables the main window again.
    QVERIFY(!frmSplash->isVisible());
    QVERIFY(frmInicial->isEnabled());
}

KALVEO_TEST_MAIN(TestUsuarios)
#include "test_usuarios.moc"
