#include "PlainPng.h"

#include <QImageReader>

QPixmap PlainPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false); // no probing: the plugins stay unloaded
    return QPixmap::fromImage(reader.read());
}
