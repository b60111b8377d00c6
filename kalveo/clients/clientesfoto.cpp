// The client window's photo: from a picture file or from the webcam, and the
// choice of the capture device.
#include "clientes.h"

#include "ui_clientes.h"

#include "kalveo/clients/camera.h"
#include "kalveo/widgets/picture.h"
#include "common/appdir.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/setupini.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
const QString capturar = QStringLiteral("Capturar Foto");
const QString tirar = QStringLiteral("Tirar Foto");
const QString fotoTitle = QStringLiteral("Foto do Cliente");

// The capture device's choice: a list and OK / Cancel; the index chosen, or -1.
int chooseDevice(QWidget *parent, const QStringList &devices, int current)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("DlgEinstell"));
    dialog.setWindowTitle(QStringLiteral("Captrue Driver"));
    auto *list = new QComboBox(&dialog);
    list->setAccessibleName(QStringLiteral("Driver"));
    list->addItems(devices);
    list->setCurrentIndex(current >= 0 && current < devices.size() ? current : 0);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    dialog.setMinimumWidth(300);
    return dialog.exec() == QDialog::Accepted ? list->currentIndex() : -1;
}
} // namespace

void TfrmClientes::showPhoto(const QImage &picture, bool placeholder)
{
    m_ui->FotoCliente->setPixmap(placeholder ? m_ui->FotoClienteFixo->pixmap() : QPixmap::fromImage(picture));
    // A running preview stays in front of the frames until "Tirar Foto".
    if (m_camera && m_camera->running())
        return;
    m_ui->stackFoto->setCurrentWidget(placeholder ? m_ui->pageFotoFixo : m_ui->pageFoto);
}

void TfrmClientes::setNewPhoto(const QImage &picture)
{
    // Stored at a size that serves the frame and the printouts, so that no
    // client's row weighs megabytes.
    const QImage photo = widgets::reducedPicture(picture);
    const QByteArray bytes = widgets::encodePicture(photo, "jpeg");
    if (const QString why = widgets::tooLargeToStore(bytes); !why.isEmpty()) {
        Dialogs::warning(this, fotoTitle, why);
        return;
    }
    m_foto = bytes;
    m_fotoMudou = true;
    showPhoto(photo, false);
}

void TfrmClientes::ensureCamera()
{
    if (!m_camera)
        m_camera = clients::makeCamera();
}

void TfrmClientes::resetCaptureIfStopped()
{
    if ((m_camera && m_camera->running()) || m_ui->btCaptura->text() != tirar)
        return;
    m_ui->btCaptura->setText(capturar);
    m_ui->stackFoto->setCurrentWidget(m_ui->pageFoto);
}

void TfrmClientes::rbWebCamClick()
{
    m_ui->stackFoto->setCurrentWidget(m_ui->VideoCap);
}

void TfrmClientes::btCapturaClick()
{
    if (m_ui->btCaptura->text() == tirar) {
        ensureCamera();
        const QImage frame = m_camera->frame();
        // The preview goes on, and the caption stays, until a frame comes.
        if (frame.isNull())
            throw std::runtime_error("A câmera ainda não mostrou nenhuma imagem: a foto não foi tirada.");
        m_camera->stop();
        setNewPhoto(frame);
        m_ui->btCaptura->setText(capturar);
        return;
    }
    if (m_ui->rbArquivoFoto->isChecked()) {
        m_ui->stackFoto->setCurrentWidget(m_ui->pageFoto);
        const QString path =
            Dialogs::openFile(this, QStringLiteral("Abrir"), QDir::homePath(), QStringLiteral("JPG (*.jpg)"));
        if (path.isEmpty())
            return;
        const widgets::PictureFile picture = widgets::readPictureFile(path);
        if (!picture.refused.isEmpty()) {
            Dialogs::warning(this, fotoTitle, picture.refused);
            return;
        }
        setNewPhoto(picture.image);
        return;
    }
    if (m_ui->rbWebCam->isChecked()) {
        ensureCamera();
        QString error;
        if (!m_camera->start(m_driver, m_ui->VideoCap, error)) {
            Dialogs::warning(this, fotoTitle, error);
            return;
        }
        m_ui->stackFoto->setCurrentWidget(m_ui->VideoCap);
        m_ui->btCaptura->setText(tirar);
    }
}

void TfrmClientes::btDriverClick()
{
    ensureCamera();
    // Ten at most, as the driver list has always held.
    const QStringList devices = m_camera->devices().mid(0, 10);
    if (devices.isEmpty()) {
        Dialogs::warning(this, fotoTitle, QStringLiteral("Nenhuma câmera foi encontrada neste computador."));
        return;
    }
    // The preview ends here: afterwards "WebCam" starts the device chosen, and "Arquivo" opens a file.
    m_camera->stop();
    resetCaptureIfStopped();
    const int chosen = chooseDevice(this, devices, m_driver);
    if (chosen < 0)
        return;
    common::writeSetupIniValue(common::inProgramFolder(QStringLiteral("Setup.ini")), QStringLiteral("Setup"),
                               QStringLiteral("VCAP"), QString::number(chosen));
    m_driver = chosen;
}
