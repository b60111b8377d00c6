#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>

// A connection that the server dropped (a restart, a killed session, a
// statement that outlived the read time-out), told apart from a server that
// cannot be reached at all: the first is opened again, the second ends the
// program.
namespace db::link {

// What the step that met the dropped link was, for telling what became of it.
enum class Step {
    Read,          // nothing was written
    Change,        // may have reached the server before the link dropped
    InTransaction, // the server rolled the whole transaction back
    Commit,        // the commit may or may not have been applied
};

// 2006 or 2013 on a statement of a connection that was open; a connect that
// fails is the server being unreachable instead.
bool lost(const QSqlError &e);
// A statement that only reads and locks nothing: running it again changes nothing.
bool readsOnly(const QString &sql);
// True when the step failed only after waiting out the connection's read
// time-out: the server is stalled or the statement too slow, and running it
// again would make the person wait as long once more.
bool waitedOut(const QSqlDatabase &database, qint64 elapsedMs);
// Closes the connection and opens it with its own server, account and
// options. A server that does not answer is tried again until the
// connection's connect time-out has passed, so that one restarting meanwhile
// costs nothing. False, with the reason, when it still cannot be reached.
bool reopen(const QSqlDatabase &database, QSqlError &failure);
// Called after each failed try of reopen() that another try follows, with the
// try's number from 1 (tests bring their server back from it).
void setRetryHook(std::function<void(int)> hook);
// What the person is told about a step that failed on a link opened again since.
QString explain(Step step);

} // namespace db::link
