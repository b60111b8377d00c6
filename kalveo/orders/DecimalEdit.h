#pragma once

#include <QLineEdit>

// An amount box with two decimals and a decimal comma. Setting a number shows
// it without thousands separators ("1234,50"); reading ignores thousands
// points, and an empty box or a lone "-" reads as 0. Typing takes digits, one
// comma (the point key gives a comma too) and a leading minus. "R$" stands
// at its left, inside the frame.
class DecimalEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DecimalEdit(QWidget *parent = nullptr);

    double value() const;
    // Changes the text only when the shown text differs, so a change handler
    // runs only for a real change.
    void setValue(double v);
    // A text set by the program is read as a number and shown the usual way.
    void setValueText(const QString &text);

    static double parse(const QString &text);
    static QString format(double v);

    // Room for "R$" and an amount of four whole digits.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
