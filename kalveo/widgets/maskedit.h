#pragma once

#include <QLineEdit>

namespace widgets {

// An edit box with an input pattern that keeps the focus while the user's
// change leaves required places empty; Esc gives back the text it had when
// the focus came in.
class MaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_atEntry;
};

} // namespace widgets
