#include "maskedit.h"

#include "kalveo/db/formats.h"
#include "common/guard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <QValidator>

#include <algorithm>

namespace widgets {

namespace {
// What the places of a pattern become in Qt's terms, where "9" is the
// required digit and "0" the optional one.
struct Place {
    char pattern, qt;
};
constexpr Place places[] = {{'0', '9'}, {'9', '0'}, {'#', '#'}, {'L', 'A'}, {'l', 'a'},
                            {'A', 'N'}, {'a', 'n'}, {'C', 'X'}, {'c', 'x'}};

// The three parts of a pattern, split at the semicolons no "\" escapes.
QStringList fields(const QString &pattern)
{
    QStringList out{QString()};
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u';' && out.size() < 3) {
            out << QString();
            continue;
        }
        out.last() += c;
        if (c == u'\\' && i + 1 < pattern.size())
            out.last() += pattern[++i];
    }
    return out;
}

void addLiteral(EditMask &m, QChar c)
{
    // Qt gives these characters meanings of their own.
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
    if (special.contains(c))
        m.qtMask += u'\\';
    m.qtMask += c;
    m.literals << c;
}
} // namespace

EditMask translateMask(const QString &pattern)
{
    EditMask m;
    const QStringList parts = fields(pattern);
    m.keepLiterals = parts.size() < 2 || parts[1] != QLatin1String("0");
    if (parts.size() >= 3 && !parts[2].isEmpty())
        m.blank = parts[2][0];
    const QString body = parts[0];
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'\\') {
            if (i + 1 < body.size())
                addLiteral(m, body[++i]);
        } else if (c == u'!') {
            m.leadingBlanks = true;
        } else if (c == u'<' && i + 1 < body.size() && body[i + 1] == u'>') {
            m.qtMask += u'!';
            ++i;
        } else if (c == u'>' || c == u'<') {
            m.qtMask += c;
        } else if (c == u'_') {
            addLiteral(m, u' ');
        } else {
            const auto *p = std::find_if(std::begin(places), std::end(places),
                                         [c](const Place &p) { return c == QLatin1Char(p.pattern); });
            if (p == std::end(places)) {
                addLiteral(m, c);
                continue;
            }
            m.qtMask += QLatin1Char(p->qt);
            m.literals << QChar();
        }
    }
    if (!m.literals.isEmpty())
        m.qtMask += u';' + QString(m.blank);
    return m;
}

QString MaskEdit::inputError()
{
    return QStringLiteral("Invalid input value.  Use escape key to abandon changes");
}

void MaskEdit::setEditMask(const QString &pattern)
{
    m_pattern = pattern;
    m_mask = translateMask(pattern);
    setInputMask(m_mask.qtMask);
}

QString MaskEdit::storedText() const
{
    if (inputMask().isEmpty())
        return text();
    const QString shown = displayText();
    QString out;
    for (qsizetype i = 0; i < m_mask.literals.size() && i < shown.size(); ++i) {
        if (!m_mask.literals[i].isNull()) {
            if (m_mask.keepLiterals)
                out += m_mask.literals[i];
        } else {
            out += shown[i] == m_mask.blank ? QChar(u' ') : shown[i];
        }
    }
    return out;
}

void MaskEdit::setStoredText(const QString &text)
{
    if (inputMask().isEmpty()) {
        setText(text);
        return;
    }
    // One character per place, the short text padded as the pattern says.
    const qsizetype size = m_mask.keepLiterals ? m_mask.literals.size() : m_mask.literals.count(QChar());
    QString fitted = text.left(size);
    fitted = m_mask.leadingBlanks ? fitted.rightJustified(size) : fitted.leftJustified(size);
    QString shown;
    for (qsizetype i = 0, k = 0; i < m_mask.literals.size(); ++i) {
        const bool literal = !m_mask.literals[i].isNull();
        const QChar c = m_mask.keepLiterals || !literal ? fitted[k++] : QChar();
        shown += literal ? m_mask.literals[i] : c == u' ' ? m_mask.blank : c;
    }
    setText(shown);
    if (displayText() == shown)
        return;
    // Qt moves what follows an open required place forward: place each one where it belongs.
    {
        const QSignalBlocker quiet(this);
        clear();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (m_mask.literals[i].isNull() && shown[i] != m_mask.blank) {
                setCursorPosition(int(i));
                insert(QString(shown[i]));
            }
        }
        setModified(false);
        setCursorPosition(0);
    }
    emit textChanged(QLineEdit::text());
}

bool MaskEdit::isHalfTyped() const
{
    return isModified() && !hasAcceptableInput();
}

namespace {
// The box whose input error is told once the focus has moved, or that is
// taking the focus back for its error: one at a time, so that two open boxes
// never take the focus from each other for ever.
QPointer<MaskEdit> pendingError;
} // namespace

bool MaskEdit::refuseHalfTyped()
{
    if (!isHalfTyped())
        return false;
    // Told here: an error scheduled by a box's leaving is not told again.
    pendingError = this;
    setFocus(Qt::OtherFocusReason);
    pendingError = nullptr;
    common::reportError(inputError());
    return true;
}

bool refuseHalfTyped(QWidget *form)
{
    for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        auto *box = qobject_cast<MaskEdit *>(w);
        if (box && form->isAncestorOf(box) && box->isVisibleTo(form) && box->isEnabled() && box->refuseHalfTyped())
            return true;
    }
    return false;
}

void MaskEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Held back with a change pending, the box keeps the text it came in with.
    common::guarded([&] {
        if (!isModified())
            m_atEntry = storedText();
    });
}

void MaskEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    common::guarded([&] {
        // Only the user moving on is held back, not the window going away.
        const Qt::FocusReason r = event->reason();
        const bool movedOn = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
                             r == Qt::ShortcutFocusReason || r == Qt::OtherFocusReason;
        if (!movedOn || !isHalfTyped() || pendingError)
            return;
        pendingError = this;
        // Once the focus has moved: back into the box, then the error window over it; unless an action
        // told it meanwhile, or the box was filled again (New, a load) or went away with its window.
        QTimer::singleShot(0, this, [this] {
            if (pendingError != this)
                return;
            pendingError = nullptr;
            if (isVisible())
                refuseHalfTyped();
        });
    });
}

void MaskEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && isModified()) {
        common::guarded([&] {
            setStoredText(m_atEntry);
            selectAll();
        });
        return;
    }
    QLineEdit::keyPressEvent(event);
}

namespace {
// Lays the digits out as a phone while they are typed; whole with 10 or 11, or none.
class PhoneLayout : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        const QString digits = fmt::digitsOf(input);
        if (digits.size() > fmt::phoneDigitsMax)
            return Invalid;
        // The cursor stays after the digit it was after.
        const qsizetype before = fmt::digitsOf(QStringView(input).left(pos)).size();
        input = fmt::phone(digits);
        pos = 0;
        for (qsizetype seen = 0; seen < before && pos < input.size(); ++pos)
            if (input[pos].isDigit())
                ++seen;
        // An emptied box is no number begun: it is stored as the untouched one.
        return digits.isEmpty() || digits.size() >= fmt::phoneDigitsMin ? Acceptable : Intermediate;
    }
};

const QString emptyPhone = QStringLiteral("    -    ");
} // namespace

PhoneEdit::PhoneEdit(QWidget *parent) : MaskEdit(parent), m_layout(new PhoneLayout(this))
{
    setValidator(m_layout);
    setPlaceholderText(QStringLiteral("(__) _____-____"));
    // Laying the digits out sets the text anew, which clears the box's changed mark: the person's edit sets it again.
    common::connectGuarded(this, &QLineEdit::textEdited, this, [this] { setModified(true); });
}

QString PhoneEdit::storedText() const
{
    return text().isEmpty() ? emptyPhone : text();
}

void PhoneEdit::setStoredText(const QString &text)
{
    // Shown as stored, whatever its layout; the person's first edit lays it out anew.
    const bool empty = QString(text).remove(u'-').trimmed().isEmpty();
    setValidator(nullptr);
    setText(empty ? QString() : text);
    setValidator(m_layout);
}

void PhoneEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    if (event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier) || typed.size() != 1 ||
        !typed[0].isPrint() || typed[0].isDigit()) {
        MaskEdit::keyPressEvent(event);
        return;
    }
    // Letters and signs do not go in.
    event->accept();
}

} // namespace widgets
