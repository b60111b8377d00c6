#pragma once

#include <QString>

// The program's list statements as its windows run them, for the bare side of
// the benchmarks' figures.
namespace bench {

// The order window's open-order list.
inline const QString listaOS = QStringLiteral("SELECT OS.COD, CLIENTES.NOME, CLIENTES.FONE, STATUS.STATUS FROM OS "
                                              "INNER JOIN CLIENTES ON (OS.CODCLI = CLIENTES.COD) "
                                              "INNER JOIN STATUS FORCE INDEX (PRIMARY) ON (OS.CODSTATUS = STATUS.COD) "
                                              "WHERE OS.ABERTO = 'S' ORDER BY OS.COD");

// The client search's list.
inline const QString buscaClientes =
    QStringLiteral("SELECT COD, NOME, CPF, FONE FROM CLIENTES WHERE DEL = 'N' ORDER BY COD");

} // namespace bench
