/*
 * Gives access to the computer's cameras. SystemCamera shows a live preview in a given widget and
 * keeps the latest frame for capture. makeCamera builds cameras through a replaceable factory,
 * whose default is makeSystemCamera.
 */
#include "camera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QLayout>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace clients {

namespace {
class SystemCamera : public Camera
{
public:
    ~SystemCamera() override { stop(); }

    QStringList devices() override
    {
        QStringList out;
        // The list comes back in the order of QMediaDevices::videoInputs, the same order start
        // uses for its index.
        for (const QCameraDevice &d : QMediaDevices::videoInputs())
            out << d.description();
        return out;
    }

    bool start(int index, QWidget *area, QString &error) override
    {
        // A camera already running is stopped first, so each start replaces the previous preview.
        stop();
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        if (index < 0 || index >= inputs.size()) {
            error = inputs.isEmpty() ? QStringLiteral("Nenhuma câmera foi encontrada neste computador.")
                                     : QStringLiteral("A câmera escolhida (%1) não está ligada a este computador.")
                                           .arg(index);
            return false;
        }
        m_camera = std::make_unique<QCamera>(inputs[index]);
        // On failure, only the camera has been made, and it is released before returning.
        if (m_camera->error() != QCamera::NoError) {
            error = QStringLiteral("A câmera não pôde ser aberta: %1").arg(m_camera->errorString());
            m_camera.reset();
            return false;
        }
        m_view = new QVideoWidget(area);
        m_view->setAspectRatioMode(Qt::KeepAspectRatio);
        if (!area->layout())
            new QVBoxLayout(area);
        area->layout()->setContentsMargins(0, 0, 0, 0);
        area->layout()->addWidget(m_view);
        m_session = std::make_unique<QMediaCaptureSession>();
        m_session->setCamera(m_camera.get());
        m_session->setVideoOutput(m_view);
        // The latest frame is stored on each change. With the view as the connection's context,
        // the connection ends when stop deletes the view.
        QObject::connect(m_view->videoSink(), &QVideoSink::videoFrameChanged, m_view,
                         [this](const QVideoFrame &f) { m_last = f; });
        m_camera->start();
        return true;
    }

    void stop() override
    {
        if (m_camera)
            m_camera->stop();
        // The session goes before the camera it refers to.
        m_session.reset();
        m_camera.reset();
        delete m_view;
        m_view = nullptr;
        // Clearing the frame makes frame() return a null image until a new frame arrives.
        m_last = {};
    }

    bool running() const override { return m_camera != nullptr; }

    // A null QImage means no frame has arrived since the start.
    QImage frame() override { return m_last.isValid() ? m_last.toImage() : QImage(); }

private:
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QMediaCaptureSession> m_session;
    QVideoWidget *m_view = nullptr;
    QVideoFrame m_last;
};

CameraFactory &factory()
{
    // Built once on first use; setCameraFactory replaces what it holds.
    static CameraFactory f = makeSystemCamera;
    return f;
}
} // namespace

std::unique_ptr<Camera> makeSystemCamera()
{
    return std::make_unique<SystemCamera>();
}

bool FixedFrameCamera::start(int index, QWidget *, QString &error)
{
    // The area is not used; only the index is checked against the fixed device list.
    if (index < 0 || index >= m_devices.size()) {
        error = QStringLiteral("Nenhuma câmera foi encontrada neste computador.");
        return false;
    }
    m_index = index;
    m_running = true;
    return true;
}

void setCameraFactory(CameraFactory f)
{
    // An empty factory restores makeSystemCamera, so makeCamera always has a factory to call.
    factory() = f ? std::move(f) : CameraFactory(makeSystemCamera);
}

std::unique_ptr<Camera> makeCamera()
{
    return factory()();
}

} // namespace clients
