#pragma once

#include <QImage>
#include <QSqlDatabase>
#include <QString>

// What the login window owns and every window reads: the connection "banco",
// the logged-in user and the company picture.
class Session
{
public:
    static Session &instance();
    static constexpr const char *connectionName = "banco";

    QSqlDatabase db() const;

    int userCod() const { return m_userCod; }
    QString login() const { return m_login; }
    void setUser(int cod, const QString &login)
    {
        m_userCod = cod;
        m_login = login;
    }

    // The picture of the login window, logo of printed orders and reports.
    QImage companyPicture() const { return m_picture; }
    void setCompanyPicture(const QImage &picture) { m_picture = picture; }

private:
    int m_userCod = 0;
    QString m_login;
    QImage m_picture;
};
