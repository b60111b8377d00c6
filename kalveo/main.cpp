#include "kalveo/shell/application.h"
#include "kalveo/startup.h"

int main(int argc, char **argv)
{
    KalveoApplication app(argc, argv);
    // The main window's close ends the program, not the last window closed.
    app.setQuitOnLastWindowClosed(false);
    if (!startKalveo())
        return 1;
    return app.exec();
}
