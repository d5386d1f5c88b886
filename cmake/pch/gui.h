// Precompiled for the sources that compile against Qt Gui.
#include "cmake/pch/core.h"

#include <QColor>
#include <QImage>
#include <QPainter>
