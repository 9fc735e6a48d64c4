// The start-up without image plugins or drawing threads: the icon read as plain PNG, and the
// command group's frame drawn with the painter, pixel for pixel as Fusion draws it.
#include "GroupFrameStyle.h"
#include "PlainPng.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

bool ImagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

int PooledThreads()
{
    int n = 0;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("Thread (pooled)"))
            ++n;
    }
    return n;
}

struct BoxCase {
    const char *name;
    const char *title;
    bool checkable;
    QSize size;
};

const BoxCase BoxCases[] = {
    {"titled, as the command group", "Command", false, {273, 193}},
    {"without a title", "", false, {200, 120}},
    {"checkable", "Options", true, {160, 90}},
};

// The box as `style` paints it over the window's background.
QImage Paint(const BoxCase &c, QStyle *style)
{
    QWidget window;
    window.setStyle(style);
    auto *box = new QGroupBox(QString::fromUtf8(c.title), &window);
    box->setStyle(style);
    box->setCheckable(c.checkable);
    auto *layout = new QVBoxLayout(box);
    for (const char *item : {"Go", "Stop"}) {
        auto *button = new QRadioButton(QString::fromLatin1(item), box);
        button->setStyle(style);
        layout->addWidget(button);
    }
    box->setGeometry(QRect(QPoint(0, 0), c.size));
    window.resize(c.size);
    QImage image(c.size, QImage::Format_RGB32);
    image.fill(window.palette().color(QPalette::Window));
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int LargestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

// One test, in this order: once Fusion's own frame has been painted the plugins and the
// threads are there for good, so what ours avoids is checked first.
TEST(LeanStart, PaintsFusionsGroupFrameWithoutPluginsOrThreads)
{
    ASSERT_FALSE(ImagePluginLoaded()) << "loaded before the test";
    const QPixmap icon = PlainPng(QStringLiteral(":/orvane/orvane.png"));
    EXPECT_EQ(icon.size(), QSize(64, 64));

    GroupFrameStyle ours;
    std::vector<QImage> painted;
    for (const BoxCase &c : BoxCases)
        painted.push_back(Paint(c, &ours));
    EXPECT_FALSE(ImagePluginLoaded());
    EXPECT_EQ(PooledThreads(), 0);

    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    for (size_t i = 0; i < std::size(BoxCases); ++i) {
        SCOPED_TRACE(BoxCases[i].name);
        // One level for the rounding of the translucent image over the background.
        EXPECT_LE(LargestDifference(painted[i], Paint(BoxCases[i], fusion.get())), 1);
    }
}

TEST(LeanStart, PlainPngIsNullForWhatIsNotAPng)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString gif = dir.filePath(QStringLiteral("icon.png"));
    QFile file(gif);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13); // a GIF, whatever its name says
    file.close();
    EXPECT_TRUE(PlainPng(gif).isNull());
    EXPECT_TRUE(PlainPng(dir.filePath(QStringLiteral("missing.png"))).isNull());
}
