// The floor for start and memory: the least a Qt Widgets program can show, one label in a
// window, built as orvane is.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Orvane motor control software"));
    label.show();
    return QApplication::exec();
}
