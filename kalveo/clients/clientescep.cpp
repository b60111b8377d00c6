// The client window's postal-code lookup: the online test, the check of the
// code, the request and the boxes that its reply fills.
#include "clientes.h"

#include "ui_clientes.h"

#include "kalveo/clients/cep.h"
#include "kalveo/db/connection.h"
#include "common/dialogs.h"
#include "common/http.h"
#include "common/online.h"

#include <QUrl>
#include <QValidator>

namespace {
const QString title = QStringLiteral("Consulta CEP");
// How long the online test may take to resolve the service's host.
constexpr int onlineTimeoutMs = 5000;
} // namespace

void TfrmClientes::btConsultaCepClick()
{
    if (m_ui->edCep->refuseHalfTyped())
        return;
    endCepLookup();
    const auto settings = db::openKalveoSettings();
    const QString service = settings->value(db::settingkey::cepUrl).toString();
    const int timeoutMs = std::max(1, settings->value(db::settingkey::cepTimeout, 15).toInt()) * 1000;
    // One lookup at a time: the button waits for the answer. The lookup belongs to the client and code in
    // the editor now; New, Load, a change of the code and closing the window end it.
    const quint64 lookup = m_cepLookup;
    m_ui->btConsultaCep->setEnabled(false);
    common::testOnline(QUrl(service).host(), onlineTimeoutMs, this, [this, lookup, service, timeoutMs](bool online) {
        if (lookup != m_cepLookup)
            return;
        if (!online) {
            endCepLookup();
            Dialogs::warning(this, title, QStringLiteral("Este computador não está conectado a Internet"));
            return;
        }
        const clients::CepCheck check = clients::checkCep(m_ui->edCep->storedText());
        m_ui->edCep->setStoredText(check.formatted);
        if (!check.error.isEmpty()) {
            endCepLookup();
            Dialogs::warning(this, title, check.error);
            return;
        }
        const bool sent =
            m_http->post(QUrl(service + clients::cepPath()), clients::cepHeaders(), clients::cepBody(check.digits),
                         timeoutMs, [this](const common::HttpReply &reply) {
                             endCepLookup();
                             fillAddress(reply.ok() ? reply.body : QByteArray());
                         });
        if (!sent)
            endCepLookup();
    });
}

void TfrmClientes::endCepLookup()
{
    ++m_cepLookup;
    m_http->abort();
    m_ui->btConsultaCep->setEnabled(true);
}

void TfrmClientes::fillAddress(const QByteArray &reply)
{
    const clients::CepReply address = clients::readCepReply(reply);
    for (const clients::CepField &f : address.fields) {
        QLineEdit *box = f.box == clients::CepBox::End      ? m_ui->edEnd
                         : f.box == clients::CepBox::Bairro ? m_ui->edBairro
                         : f.box == clients::CepBox::Cidade ? m_ui->edCidade
                                                            : m_ui->edUf;
        // As if typed: the upper-case boxes turn it into upper case.
        QString text = f.text;
        int at = 0;
        if (box->validator())
            box->validator()->validate(text, at);
        box->setText(text);
    }
    if (!address.complete)
        Dialogs::warning(this, title, QStringLiteral("CEP incorreto, ou problema ao consultar na internet"));
}
