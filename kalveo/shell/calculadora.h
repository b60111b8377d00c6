#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The calculator of the main window: a small dialog with a black display, the
// digits, + - * / =, C and a decimal comma.
class Calculadora : public QDialog
{
    Q_OBJECT
public:
    explicit Calculadora(QWidget *parent = nullptr);

    // The text of the display ("1234,5").
    QString display() const;
    // One key as its button reads: "0".."9", ",", "+", "-", "*", "/", "=", "C".
    void press(const QString &key);
    QPushButton *button(const QString &key) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void keyPress(QKeyEvent *event);
    void digit(const QString &d);
    void operation(QChar op);
    void equals();
    void clear();
    void backspace();
    double entry() const;
    void showValue(double value);

    QLabel *m_display;
    QString m_entry = QStringLiteral("0");
    double m_acc = 0;
    QChar m_pending;
    bool m_fresh = true; // the next digit starts a new entry
    bool m_error = false;
};
