#pragma once

#include <QWidget>

// How the windows of the cash folder sit on the screen.
namespace cash {

// A tool window on top of the others, at least the given size (larger only
// where the fonts need it), centred on the window that is active when shown.
void setupToolWindow(QWidget *window, int width, int height);
void centreOnActiveWindow(QWidget *window);

// A window of this folder: each showing centres it and runs FormShow.
class ToolWindow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void showEvent(QShowEvent *event) override;
    virtual void FormShow() = 0;
};

} // namespace cash
