// Precompiled for the sources that compile against Qt Core.
#include "cmake/pch/std.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>
