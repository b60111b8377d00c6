/*
 * Routes every message box and file dialog through one process-wide Script. When scripting is off,
 * a real modal QMessageBox or QFileDialog is built, kept on top and widened for its caption. When
 * it is on, nothing is shown: each call is appended to the shown record, and questions and file
 * dialogs take the front of their queues. Misuse, such as an empty queue or an answer a box does
 * not offer, is logged as a fault rather than thrown; takeScriptFaults reports the faults plus any
 * leftovers and resets the script while keeping the mode.
 */
#include "dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include <deque>
#include <optional>

namespace Dialogs {

namespace {
// The whole scripted state; answers and files are first-in first-out queues, and a nullopt file
// stands for a cancelled dialog.
struct Script {
    bool on = false;
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> files;
    QList<Shown> shown;
    QStringList faults;
};

Script &script()
{
    static Script s;
    return s;
}

QString appCaption()
{
    return QApplication::applicationName();
}

// Records the box, then pops the next answer. An answer that is neither `yes` nor `no` is still
// consumed, so one wrong entry does not shift later answers. Example: Yes queued for a confirm
// (Ok/Cancel) gives a fault and false.
bool scriptedAnswer(Kind kind, const QString &caption, const QString &text, Answer yes, Answer no)
{
    Script &s = script();
    s.shown.append({kind, caption, text});
    if (s.answers.empty()) {
        s.faults << QStringLiteral("no answer queued for \"%1\"").arg(text);
        return false;
    }
    const Answer a = s.answers.front();
    s.answers.pop_front();
    if (a != yes && a != no) {
        s.faults << QStringLiteral("the box \"%1\" does not offer the queued answer").arg(text);
        return false;
    }
    return a == yes;
}

// A box opened while the always-on-top login window is up must not hide under it.
// Its caption shows whole: a title bar draws it in bold beside the window's
// icon and buttons, more than the room Qt leaves for it, and the window
// manager elides what does not fit ("Finaliza… Serviço").
void setUpBox(QMessageBox &box)
{
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics title(bold);
    // The width is the bold caption's advance plus eight line heights of room for the icon and
    // buttons. A spacer spanning every column in a new last row forces the box to that width; if
    // the layout is not a QGridLayout, the box keeps its natural width.
    const int width = title.horizontalAdvance(box.windowTitle()) + 8 * title.height();
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

void showBox(QWidget *parent, Kind kind, QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    // Scripted plain boxes need no answer, so they are only recorded.
    if (script().on) {
        script().shown.append({kind, caption, text});
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    setUpBox(box);
    box.exec();
}
QString fileDialog(QWidget *parent, Kind kind, const QString &caption, const QString &folder, const QString &filter)
{
    Script &s = script();
    if (s.on) {
        s.shown.append({kind, caption, {}, folder, filter});
        if (s.files.empty()) {
            s.faults << QStringLiteral("no file queued for \"%1\"").arg(caption);
            return {};
        }
        const std::optional<QString> chosen = s.files.front();
        s.files.pop_front();
        // A queued cancel (nullopt) yields the empty string, as a cancelled real dialog does.
        return chosen.value_or(QString());
    }
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (kind == Kind::SaveFile) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // A rejected dialog or an empty selection returns the empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

QString openFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return fileDialog(parent, Kind::OpenFile, caption, folder, filter);
}

QString saveFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return fileDialog(parent, Kind::SaveFile, caption, folder, filter);
}

void plain(QWidget *parent, const QString &text)
{
    showBox(parent, Kind::Plain, QMessageBox::NoIcon, appCaption(), text);
}

void warning(QWidget *parent, const QString &caption, const QString &text)
{
    showBox(parent, Kind::Warning, QMessageBox::Warning, caption, text);
}

void information(QWidget *parent, const QString &caption, const QString &text)
{
    showBox(parent, Kind::Information, QMessageBox::Information, caption, text);
}

void error(QWidget *parent, const QString &text)
{
    showBox(parent, Kind::Error, QMessageBox::Critical, appCaption(), text);
}

bool question(QWidget *parent, const QString &caption, const QString &text)
{
    if (script().on)
        return scriptedAnswer(Kind::Question, caption, text, Answer::Yes, Answer::No);
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    setUpBox(box);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

bool confirm(QWidget *parent, const QString &text)
{
    const QString caption = QStringLiteral("Confirmação");
    if (script().on)
        return scriptedAnswer(Kind::Confirm, caption, text, Answer::Ok, Answer::Cancel);
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    setUpBox(box);
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.exec();
    // The clicked button is compared with `ok` instead of using exec's result, since exec's return
    // value is opaque for buttons added with a role; Cancelar or any other way out gives false.
    return box.clickedButton() == ok;
}

void setScripted(bool on)
{
    // Clears the queues, the record and the faults as well as setting the mode, so switching
    // scripting on or off always starts clean.
    script() = Script{};
    script().on = on;
}

bool scripted()
{
    return script().on;
}

void queueAnswer(Answer a)
{
    script().answers.push_back(a);
}

int pendingAnswers()
{
    return static_cast<int>(script().answers.size());
}

void queueFile(const QString &path)
{
    script().files.emplace_back(path);
}

void queueFileCancel()
{
    script().files.emplace_back(std::nullopt);
}

QList<Shown> takeShown()
{
    QList<Shown> out;
    // Swapping empties the record in place and hands its contents to the caller.
    out.swap(script().shown);
    return out;
}

QStringList takeScriptFaults()
{
    Script &s = script();
    QStringList faults = s.faults;
    if (!s.answers.empty())
        faults << QStringLiteral("%1 queued answer(s) left unused").arg(s.answers.size());
    if (!s.files.empty())
        faults << QStringLiteral("%1 queued file(s) left unused").arg(s.files.size());
    // Keeps the mode across the reset, so a test can take faults between cases and stay scripted.
    const bool on = s.on;
    s = Script{};
    s.on = on;
    return faults;
}

} // namespace Dialogs
