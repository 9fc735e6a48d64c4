// The start-up without image plugins: the icon read as plain PNG.
#include "PlainPng.h"

#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks that PlainPng decodes the bundled icon with no image-format plugin mapped into the
// process, judged by searching the process's own memory map for the plugin folder, and that it
// gives a null pixmap for a misnamed or missing file.
bool ImagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

TEST(LeanStart, ReadsTheIconWithoutImagePlugins)
{
    ASSERT_FALSE(ImagePluginLoaded()) << "loaded before the test";
    const QPixmap icon = PlainPng(QStringLiteral(":/orvane/orvane.png"));
    EXPECT_EQ(icon.size(), QSize(64, 64));
    EXPECT_FALSE(ImagePluginLoaded());
}

TEST(LeanStart, PlainPngIsNullForWhatIsNotAPng)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString gif = dir.filePath(QStringLiteral("icon.png"));
    QFile file(gif);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13); // a GIF, whatever its name says
    // Closing flushes the buffered bytes, which must be on disk when PlainPng reads the file.
    file.close();
    EXPECT_TRUE(PlainPng(gif).isNull());
    EXPECT_TRUE(PlainPng(dir.filePath(QStringLiteral("missing.png"))).isNull());
}
