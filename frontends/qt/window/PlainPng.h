#pragma once

#include <QPixmap>

class QString;

// A PNG read by Qt's built-in reader alone. Qt's usual loading (QIcon, QPixmap from a file)
// asks every image-format plugin whether it recognises the file, and so loads the gif, ico
// and jpeg plugins at start; this reads only PNG. A null pixmap when the file is not one.
QPixmap PlainPng(const QString &path);
