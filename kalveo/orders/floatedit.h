#pragma once

#include <QLineEdit>

namespace orders {

// An amount box with two decimals, shown "1.234,50"; it keeps the number it shows.
class FloatEdit : public QLineEdit
{
public:
    explicit FloatEdit(QWidget *parent = nullptr);
    // An empty box counts as 0.
    double value() const;
    void setValue(double v);
};

// "1.234,50" or "1234.5" as a number; an empty or unreadable text is 0.
double parseAmount(const QString &text);

} // namespace orders
