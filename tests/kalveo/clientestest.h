#pragma once

#include "fixture.h"
#include "screen.h"

#include "kalveo/clients/clientes.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/widgets/maskedit.h"
#include "ui_clientes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QtTest>

// What the client registry's tests share: the window opened from the main
// window, its boxes by their labels, and clients put in by hand.
namespace clientestest {

inline TfrmClientes *open()
{
    return screen::openFromMenu(frmInicial, QStringLiteral("Clientes"), frmClientes);
}

inline QWidget *box(const char *label)
{
    return screen::field(frmClientes, QStringLiteral("Dados do Cliente"), QString::fromUtf8(label));
}

inline QLineEdit *edit(const char *label)
{
    return screen::field<QLineEdit>(frmClientes, QStringLiteral("Dados do Cliente"), QString::fromUtf8(label));
}

inline QTableView *grid()
{
    return screen::field<QTableView>(frmClientes, QStringLiteral("Lista de Clientes Cadastrados"));
}

inline QString status()
{
    return frmClientes->findChild<QLabel *>(QStringLiteral("lbTotalClientes"))->text();
}

inline void click(const char *caption)
{
    screen::click(frmClientes, QString::fromUtf8(caption));
}

inline qint64 cliente(KalveoFixture &f, const QString &nome, const QString &pessoa = QStringLiteral("FISICA"),
                      const QString &del = QStringLiteral("N"))
{
    f.exec(QStringLiteral("insert into CLIENTES (NOME, PESSOA, CPF, RG, DEL) values (?, ?, '111.222.333-44', "
                          "'RG 1', ?)"),
           {nome, pessoa, del});
    return f.scalar(QStringLiteral("select max(COD) from CLIENTES")).toLongLong();
}

// Makes the client with code `cod` current through the code locate.
inline void pick(qint64 cod)
{
    screen::retype(screen::field(frmClientes, QStringLiteral("Buscar Cliente"), QStringLiteral("Código:")),
                   QString::number(cod));
    QCOMPARE(screen::current(grid(), 0), QString::number(cod));
}

// Loads the client named `nome` into the editor through the name locate and "Editar".
inline void load(const QString &nome)
{
    QLineEdit *busca = screen::field<QLineEdit>(frmClientes, QStringLiteral("Buscar Cliente"), QStringLiteral("Nome:"));
    screen::retype(busca, nome);
    QCOMPARE(screen::current(grid(), 1), nome);
    click("Editar");
    QCOMPARE(frmClientes->modoCadastro(), QStringLiteral("ALTERAR"));
}

// Saves the editor answering the question or confirmation with `answer`.
inline QList<Dialogs::Shown> save(Dialogs::Answer answer)
{
    Dialogs::queueAnswer(answer);
    screen::click(frmClientes->ui()->btCadCli);
    return Dialogs::takeShown();
}

// A save that is refused before anything is asked.
inline QList<Dialogs::Shown> saveRefused()
{
    screen::click(frmClientes->ui()->btCadCli);
    return Dialogs::takeShown();
}

// Closes the error window with its OK, and the registry is the active window again.
inline void closeErrorWindow()
{
    screen::click(frmErros, QStringLiteral("OK"));
    QVERIFY(!frmErros->isVisible());
    frmClientes->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmClientes));
}

} // namespace clientestest
