#pragma once

// The names this updater is built with (CMake cache options, see
// zandrix/CMakeLists.txt).

#include <QString>

#ifndef ZANDRIX_PRODUCT_WORD
#define ZANDRIX_PRODUCT_WORD "Brinsel"
#endif
#ifndef ZANDRIX_CAPTION
#define ZANDRIX_CAPTION "Quorvane Live Update"
#endif
#ifndef ZANDRIX_PROGRAM
#define ZANDRIX_PROGRAM "Brinsel.exe"
#endif
#ifndef ZANDRIX_OLD_PROGRAM
#define ZANDRIX_OLD_PROGRAM "Brinsel.old"
#endif
#ifndef ZANDRIX_DATABASE
#define ZANDRIX_DATABASE "brinsel"
#endif
#ifndef ZANDRIX_LOCAL_USER
#define ZANDRIX_LOCAL_USER "brinsel"
#endif
#ifndef ZANDRIX_VERSION_TABLE
#define ZANDRIX_VERSION_TABLE "versoes_brinsel"
#endif
#ifndef ZANDRIX_STAMP_COLUMN
#define ZANDRIX_STAMP_COLUMN "STATUSBRINSEL"
#endif

namespace zandrix::buildinfo {

// UTF-8 forms, usable in constant expressions.
inline constexpr const char *productWordUtf8 = ZANDRIX_PRODUCT_WORD;
inline constexpr const char *captionUtf8 = ZANDRIX_CAPTION;
inline constexpr const char *programUtf8 = ZANDRIX_PROGRAM;
inline constexpr const char *oldProgramUtf8 = ZANDRIX_OLD_PROGRAM;
inline constexpr const char *databaseUtf8 = ZANDRIX_DATABASE;
inline constexpr const char *localUserUtf8 = ZANDRIX_LOCAL_USER;
inline constexpr const char *versionTableUtf8 = ZANDRIX_VERSION_TABLE;
inline constexpr const char *stampColumnUtf8 = ZANDRIX_STAMP_COLUMN;

// "Brinsel": spliced into labels, message texts and captions.
inline QString productWord()
{
    return QString::fromUtf8(productWordUtf8);
}
// "Quorvane Live Update": the window caption.
inline QString caption()
{
    return QString::fromUtf8(captionUtf8);
}
// "Brinsel.exe": the product's program in the updater's folder.
inline QString program()
{
    return QString::fromUtf8(programUtf8);
}
// "Brinsel.old": the program moved aside during an update.
inline QString oldProgram()
{
    return QString::fromUtf8(oldProgramUtf8);
}
// "brinsel": the local database.
inline QString database()
{
    return QString::fromUtf8(databaseUtf8);
}
// "brinsel": the local database user (default of [local] user in zandrix.conf).
inline QString localUser()
{
    return QString::fromUtf8(localUserUtf8);
}
// "versoes_brinsel": the remote version table.
inline QString versionTable()
{
    return QString::fromUtf8(versionTableUtf8);
}
// "STATUSBRINSEL": the stamp column of the local table config.
inline QString stampColumn()
{
    return QString::fromUtf8(stampColumnUtf8);
}

} // namespace zandrix::buildinfo
