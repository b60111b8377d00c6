#pragma once

#include <QLineEdit>

namespace widgets {

// The one box for amounts. It reads by the one amount rule (fmt::readAmount:
// decimal comma, thousands points ignored, empty or a lone "-" is 0), takes
// at most `maxDigits` whole digits and two decimals, and when the focus
// leaves it shows what it read, so that "12.50" is seen as "1.250,00" before
// anything is done with it. The keypad's decimal key types the comma.
class AmountEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit AmountEdit(QWidget *parent = nullptr);

    double value() const;
    // Changes the text only when the shown text differs, so that a change
    // handler runs only for a real change.
    void setValue(double v);

    // "1.234,50" (the default) or "1234,50".
    void setThousands(bool shown);
    bool thousands() const { return m_thousands; }
    // A text drawn at the left, inside the frame ("R$").
    void setPrefix(const QString &prefix);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int maxDigits = 12;
    // An amount as this box shows it.
    QString shown(double v) const;

    bool m_thousands = true;
    qsizetype m_shownDigits = 0;
    QString m_prefix;
};

} // namespace widgets
