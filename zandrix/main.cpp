#include "Principal.h"

#include "common/dialogs.h"
#include "common/guard.h"
#include "common/translation.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include <exception>

namespace {

void showError(const std::exception &e)
{
    Dialogs::error(nullptr, QString::fromLocal8Bit(e.what()));
}

// An error that a handler lets escape is shown in the standard error box and
// the wizard stays where it was. The handlers catch it at their own edge;
// notify() is only the last net.
class ZandrixApplication : public QApplication
{
public:
    ZandrixApplication(int &argc, char **argv) : QApplication(argc, argv) { common::setErrorSink(showError); }
    ~ZandrixApplication() override { common::setErrorSink({}); }

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            showError(e);
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    ZandrixApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zandrix"));
    common::installQtTranslation(app);
    QApplication::setQuitOnLastWindowClosed(true);

    frmPrinc = new TfrmPrinc;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        frmPrinc->setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frmPrinc->size(), screen->availableGeometry()));
    frmPrinc->show();
    const int code = QApplication::exec();
    delete frmPrinc;
    return code;
}
