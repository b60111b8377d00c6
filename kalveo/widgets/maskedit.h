#pragma once

#include <QLineEdit>
#include <QList>

class QValidator;

namespace widgets {

// An input pattern as the windows write it ("!000\.000\.000-00;1;_"): "0" a
// required digit, "9" an optional one, "#" an optional digit or sign, "L"/"l"
// a letter, "A"/"a" a letter or digit, "C"/"c" any character (upper case
// required, lower case optional), ">" and "<" upper and lower case from there
// on, "<>" neither, "\" the next character as a literal. After the first ";"
// a "0" leaves the literals out of the stored text; after the second comes
// the character shown in open places. A leading "!" puts the blanks of a
// short stored text in front (" 9:30"), not behind.
struct EditMask {
    QString qtMask;           // for QLineEdit::setInputMask, its blank included
    QList<QChar> literals;    // per position of the box: the literal, or a null QChar for a place
    bool keepLiterals = true; // the literals are part of the stored text
    bool leadingBlanks = false;
    QChar blank = u'_';
};
EditMask translateMask(const QString &pattern);

// An edit box with an input pattern. Its stored text keeps the literals and a
// blank for every open place ("   .   .   -  " for an untouched CPF). Leaving
// it after a change with a required place open is an input error for the
// error window, and the focus comes back; Esc gives back the text it had
// when the focus came in.
class MaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // An empty pattern makes it a plain box.
    void setEditMask(const QString &pattern);
    QString editMask() const { return m_pattern; }
    virtual QString storedText() const;
    virtual void setStoredText(const QString &text);

    // Changed by the person with a required place still open.
    bool isHalfTyped() const;
    // When half typed: its input error told and the focus back in it; true then.
    bool refuseHalfTyped();

    static QString inputError();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_pattern;
    EditMask m_mask;
    QString m_atEntry;
};

// A phone box: an area code and 8 or 9 digits, laid out as they are typed and
// stored as shown, "(11) 3333-4444" or "(11) 98765-4321"; only digits are
// typed. A number stored in another layout ("9876-5432") is shown and stored
// as it is until the person edits it. The empty box, untouched or emptied,
// stores "    -    ", as the 8-digit pattern box before it did.
class PhoneEdit : public MaskEdit
{
    Q_OBJECT
public:
    explicit PhoneEdit(QWidget *parent = nullptr);

    QString storedText() const override;
    void setStoredText(const QString &text) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QValidator *m_layout;
};

// The actions that take a form's boxes as they stand (a confirm, a key that
// saves, the Enter that moves on) ask this first: the first box of `form`, in
// tab order, shown and half typed, gets its input error and the focus, and the
// answer is true. A click reaches its button before the input error that the
// focus leaving the box schedules, so the leaving alone cannot hold it back.
bool refuseHalfTyped(QWidget *form);

} // namespace widgets
