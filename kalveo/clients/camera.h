#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

// The webcam behind the client window's photo: lists the devices, previews
// one in an area of the window and hands over its current frame.
namespace clients {

class Camera
{
public:
    virtual ~Camera() = default;
    // "description version" of the devices, in index order.
    virtual QStringList devices() = 0;
    // Starts the preview of device `index` in `area`; false with `error` set
    // when there is no such device or it cannot be opened.
    virtual bool start(int index, QWidget *area, QString &error) = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;
    // The frame shown last; a null image when none came yet.
    virtual QImage frame() = 0;
};

// Qt Multimedia's camera, made when first needed.
std::unique_ptr<Camera> makeSystemCamera();

// A camera for the tests: the devices given, each yielding the same frame.
class FixedFrameCamera : public Camera
{
public:
    FixedFrameCamera(QStringList devices, QImage frame) : m_devices(std::move(devices)), m_frame(std::move(frame)) {}
    QStringList devices() override { return m_devices; }
    bool start(int index, QWidget *area, QString &error) override;
    void stop() override { m_running = false; }
    bool running() const override { return m_running; }
    QImage frame() override { return m_running ? m_frame : QImage(); }
    int startedIndex() const { return m_index; }

private:
    QStringList m_devices;
    QImage m_frame;
    bool m_running = false;
    int m_index = -1;
};

// Where the client window gets its camera from (the tests put a double here).
using CameraFactory = std::function<std::unique_ptr<Camera>()>;
void setCameraFactory(CameraFactory factory);
std::unique_ptr<Camera> makeCamera();

} // namespace clients
