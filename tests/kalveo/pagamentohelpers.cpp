#include "pagamentohelpers.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <stdexcept>

namespace pagamento {

int cliente(KalveoFixture &f, double saldo, const QString &nome, const QString &fone)
{
    f.exec(QStringLiteral("insert into CLIENTES (NOME, FONE, MONETARIO) values (?, ?, ?)"), {nome, fone, saldo});
    return f.scalar(QStringLiteral("select max(COD) from CLIENTES")).toInt();
}

int ordem(KalveoFixture &f, int codCli, double pecas, double servicos, double desconto)
{
    f.exec(QStringLiteral("insert into OS (CODCLI, CODSTATUS, DATA, DESCONTO) values (?, 1, curdate(), ?)"),
           {codCli, desconto});
    const int cod = f.scalar(QStringLiteral("select max(COD) from OS")).toInt();
    if (pecas != 0) {
        f.exec(QStringLiteral("insert into PECAS (PECA, PRECO, QUANT) values ('TELA', ?, 5)"), {pecas});
        f.exec(QStringLiteral("insert into DETPECAS (CODOS, CODPECA, QUANT, PRECOPECA) "
                              "values (?, (select max(COD) from PECAS), 1, ?)"),
               {cod, pecas});
    }
    if (servicos != 0) {
        f.exec(QStringLiteral("insert into SERVICOS (SERVICO, MAOOBRA) values ('REPARO', ?)"), {servicos});
        f.exec(QStringLiteral("insert into DETSERVICOS (CODOS, CODSERV) values (?, (select max(COD) from SERVICOS))"),
               {cod});
    }
    return cod;
}

QLineEdit *caixa(QWidget *window, const QString &grupo, const QString &rotulo)
{
    for (QGroupBox *g : window->findChildren<QGroupBox *>()) {
        if (g->title() != grupo)
            continue;
        for (QLabel *l : g->findChildren<QLabel *>()) {
            if (l->text() == rotulo) {
                if (auto *box = qobject_cast<QLineEdit *>(l->buddy()))
                    return box;
            }
        }
    }
    throw std::runtime_error(QStringLiteral("no box \"%1\" in \"%2\"").arg(rotulo, grupo).toStdString());
}

QAbstractButton *botao(QWidget *window, const QString &texto)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (b->text() == texto)
            return b;
    }
    throw std::runtime_error(QStringLiteral("no button \"%1\"").arg(texto).toStdString());
}

void clicar(QAbstractButton *button)
{
    const QSize caption = button->sizeHint().boundedTo(button->size());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(caption.width() / 2, caption.height() / 2));
}

void digitar(QLineEdit *box, const QString &texto)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (texto.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        typeText(box, texto);
}

} // namespace pagamento
