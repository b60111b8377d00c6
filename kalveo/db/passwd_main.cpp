// Reads one password line from standard input and prints its stored form.
#include "kalveo/db/passwords.h"

#include <QTextStream>

#include <cstdio>

int main()
{
    QTextStream in(stdin);
    const QString password = in.readLine();
    if (password.isEmpty())
        return 1;
    std::printf("%s\n", qPrintable(db::hashPassword(password)));
    return 0;
}
