#pragma once

#include "kalveo/widgets/toolwindow.h"

#include <QByteArray>
#include <QImage>

#include <memory>
#include <vector>

namespace Ui {
class TfrmClientes;
}
namespace widgets {
class RowModel;
}
namespace common {
class HttpPost;
}
namespace clients {
class Camera;
struct Cliente;
} // namespace clients
class QLabel;

// The client registry: the list of live clients, the editor that adds a new
// one or changes the loaded one, the client's photo and the postal-code
// lookup that fills the address.
class TfrmClientes : public widgets::ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmClientes(QWidget *parent = nullptr);
    ~TfrmClientes() override;

    Ui::TfrmClientes *ui() const { return m_ui.get(); }

    void btNovoClick();
    void gridClientesDblClick();
    void btCadCliClick();
    void btExcluirClick();
    void btSairClick();
    void rbFisicaClick();
    void rbJuridicaClick();
    void TotalClientes();
    void rbWebCamClick();
    void btCapturaClick();
    void btDriverClick();
    void btConsultaCepClick();

    // "INCLUIR" or "ALTERAR".
    QString modoCadastro() const { return m_modo; }
    // The client in the editor; 0 for a new one.
    qint64 loadedCod() const { return m_cod; }
    // The placeholder picture as stored.
    static QByteArray placeholderJpeg();

signals:
    // The list of clients changed, or may have (every New): the client
    // search reads its list again.
    void clientesChanged();

protected:
    void FormShow() override;
    void hideEvent(QHideEvent *event) override;

private:
    // The list read again, its count, and the client search told.
    void lerLista();
    void personType(bool juridica);
    void showPhoto(const QImage &picture, bool placeholder);
    // The photo a save will store; one the server could not take is refused
    // in a box, and the photo stays as it was.
    void setNewPhoto(const QImage &picture);
    void ensureCamera();
    // A preview that no longer runs leaves the button at "Capturar Foto" and the photo frame in front.
    void resetCaptureIfStopped();
    // Ends the running postal-code lookup: its answer, if one still comes, fills nothing.
    void endCepLookup();
    void fillAddress(const QByteArray &reply);

    std::unique_ptr<Ui::TfrmClientes> m_ui;
    // The editor's boxes and their columns: what a load fills, a save writes and checks.
    struct Campo;
    std::vector<Campo> m_campos;
    widgets::RowModel *m_clientes = nullptr;
    QLabel *m_total = nullptr;
    QString m_modo = QStringLiteral("INCLUIR");
    qint64 m_cod = 0;
    // The loaded client as read: a save writes only while it is still so.
    std::unique_ptr<clients::Cliente> m_carregado;
    // What a save writes to FOTOCLIENTE; only written when it changed.
    QByteArray m_foto;
    bool m_fotoMudou = false;
    int m_driver = -1;
    std::unique_ptr<clients::Camera> m_camera;
    common::HttpPost *m_http = nullptr;
    // Counts the lookups begun and ended: a step of a lookup goes on only while it is the running one.
    quint64 m_cepLookup = 0;
};

extern TfrmClientes *frmClientes;
