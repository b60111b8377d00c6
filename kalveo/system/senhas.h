#pragma once

#include <QString>

#include <optional>

// The statements of the users window on SENHAS.
namespace senhas {

// A user as the list showed it.
struct Listed {
    qint64 cod = 0;
    QString nome;
    QString login;
};

// The stored password (hash, or plain text of an older release) of a live
// user; nothing when the user was deleted meanwhile.
std::optional<QString> storedPassword(qint64 cod);

// A new user, the password as its hash; the new COD.
qint64 add(const QString &nome, const QString &login, const QString &hash);

enum class Outcome {
    Done,
    Changed, // another station changed or deleted the row since the list showed it
    Last,    // the only live user
};

// Changes `listed` to the new name, login and password hash, if its row is
// still as the list showed it and its password still `passwordRead`.
Outcome change(const Listed &listed, const QString &passwordRead, const QString &nome, const QString &login,
               const QString &hash);

// Marks `listed` deleted, unless it changed meanwhile or is the last live user.
Outcome remove(const Listed &listed);

} // namespace senhas
