#pragma once

// The names this updater is built with (CMake cache options, see
// zandrix/CMakeLists.txt).

#include <QString>

#if !defined(ZANDRIX_PRODUCT_WORD) || !defined(ZANDRIX_CAPTION) || !defined(ZANDRIX_PROGRAM) ||                        \
    !defined(ZANDRIX_OLD_PROGRAM) || !defined(ZANDRIX_DATABASE) || !defined(ZANDRIX_LOCAL_USER) ||                     \
    !defined(ZANDRIX_VERSION_TABLE) || !defined(ZANDRIX_STAMP_COLUMN)
#error "the build settings come from zandrix/CMakeLists.txt"
#endif

namespace zandrix::buildinfo {

// "Brinsel": spliced into labels, message texts and captions.
inline QString productWord()
{
    return QStringLiteral(ZANDRIX_PRODUCT_WORD);
}
// "Quorvane Live Update": the window caption.
inline QString caption()
{
    return QStringLiteral(ZANDRIX_CAPTION);
}
// "Brinsel.exe": the product's program in the updater's folder.
inline QString program()
{
    return QStringLiteral(ZANDRIX_PROGRAM);
}
// "Brinsel.old": the program moved aside during an update.
inline QString oldProgram()
{
    return QStringLiteral(ZANDRIX_OLD_PROGRAM);
}
// "brinsel": the local database.
inline QString database()
{
    return QStringLiteral(ZANDRIX_DATABASE);
}
// "brinsel": the local database user (default of [local] user in zandrix.conf).
inline QString localUser()
{
    return QStringLiteral(ZANDRIX_LOCAL_USER);
}
// "versoes_brinsel": the remote version table.
inline QString versionTable()
{
    return QStringLiteral(ZANDRIX_VERSION_TABLE);
}
// "STATUSBRINSEL": the stamp column of the local table config.
inline QString stampColumn()
{
    return QStringLiteral(ZANDRIX_STAMP_COLUMN);
}

} // namespace zandrix::buildinfo
