#pragma once

#include <QWidget>

// Where the windows sit on the screen, and the base of the small windows that
// stay on top of the main window.
namespace widgets {

// The window that "centred on the main window" means; the main window names itself.
void setMainWindow(QWidget *window);
QWidget *mainWindow();

enum class Placement {
    MainWindow, // centred on the main window (the desktop while it is not shown)
    Desktop,    // centred on the screen's free area
};
// Moves `window` so that its centre meets the centre of the place chosen.
void place(QWidget *window, Placement where = Placement::MainWindow);

// A window on top of the others with a fixed size: at least the size given,
// larger only where the fonts need it.
void setupToolWindow(QWidget *window, int width, int height);

// A tool window whose every showing places it and runs FormShow.
class ToolWindow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void showEvent(QShowEvent *event) override;
    virtual void FormShow() = 0;
    virtual Placement placement() const { return Placement::MainWindow; }
};

} // namespace widgets
