#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The message boxes of both programs. Every window calls these, so that the
// captions and buttons stay uniform and tests can answer boxes without a modal
// loop: in scripted mode no box is shown, each one is recorded, and questions
// take their answer from a queue.
namespace Dialogs {

enum class Kind { Plain, Warning, Information, Question, Confirm, Error, OpenFile, SaveFile };
enum class Answer { Ok, Cancel, Yes, No };

struct Shown {
    Kind kind;
    QString caption;
    QString text;
    // File dialogs: the folder they opened in and their filter.
    QString folder = {};
    QString filter = {};
};

// Every box stays on top and is wide enough for its caption in a title bar.

// Text, OK, no icon; the application's name as caption.
void plain(QWidget *parent, const QString &text);
// Exclamation icon, OK.
void warning(QWidget *parent, const QString &caption, const QString &text);
// Information icon, OK.
void information(QWidget *parent, const QString &caption, const QString &text);
// Question icon, Yes and No; true on Yes.
bool question(QWidget *parent, const QString &caption, const QString &text);
// Question icon, caption "Confirmação", OK and Cancelar; true on OK.
bool confirm(QWidget *parent, const QString &text);
// The standard error box for errors that no window handles itself.
void error(QWidget *parent, const QString &text);

// The file dialogs: the chosen file's full path, empty when cancelled. The
// dialog opens in `folder`; `filter` as Qt writes it, several separated by
// ";;" ("Imagens (*.jpg *.bmp);;Todos os arquivos (*)"). Saving asks before
// it overwrites a file.
QString openFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
QString saveFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);

// Test support. In scripted mode a question takes the next queued answer; a
// question with none queued, or with an answer its box does not offer (Yes for
// OK/Cancel), is answered No/Cancel and recorded as a fault of the script.
void setScripted(bool on);
bool scripted();
void queueAnswer(Answer a);
int pendingAnswers();
// The next file dialog chooses `path`, or is cancelled; a file dialog with
// nothing queued is cancelled and recorded as a fault of the script.
void queueFile(const QString &path);
void queueFileCancel();
// Boxes shown since the last take, oldest first; takes them out of the record.
QList<Shown> takeShown();
// The faults of the script so far (unanswered questions and file dialogs,
// answers the box did not offer, answers and files left unused), and a fresh
// script.
QStringList takeScriptFaults();

} // namespace Dialogs
