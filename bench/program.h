#pragma once

#include "generate.h"

#include "fixture.h"

#include "kalveo/startup.h"

#include <QDebug>
#include <QSqlDatabase>

#include <memory>

// What the benchmarks of the started program do around their figures.
namespace bench {

// The shop generated on the fixture's database, what was made logged.
inline benchdata::Shop generateShop(KalveoFixture &f, const benchdata::ShopSize &size)
{
    const benchdata::Shop shop = benchdata::generate(f.check(), size);
    qInfo().noquote() << shop.summary(size);
    return shop;
}

// At the end: the windows gone, the bare connection closed and removed, the
// fixture and its database dropped.
inline void closeProgram(std::unique_ptr<KalveoFixture> &f, QSqlDatabase &bare)
{
    destroyKalveoWindows();
    const QString name = bare.connectionName();
    bare.close();
    bare = {};
    QSqlDatabase::removeDatabase(name);
    f.reset();
}

} // namespace bench
