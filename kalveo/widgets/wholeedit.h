#pragma once

#include <QLineEdit>

#include <optional>

namespace widgets {

// The box for a whole number (a quantity). It keeps what is typed and reads
// it by the one whole-number rule (fmt::readWhole), so that a decimal or a
// thousands point typed by mistake ("1,5", "1.2") is told and never taken as
// another number. Up and Down step by one, as in a spin box.
class WholeEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit WholeEdit(QWidget *parent = nullptr);

    // Nothing for an empty box or a text that is no whole number.
    std::optional<int> number() const;
    void setNumber(int n);
    // The refusal of the box's text, naming it.
    QString refusal() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace widgets
