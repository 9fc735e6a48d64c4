// The floor for start and memory: a bare Qt window holding the standard widgets orvane's
// window holds, with no logic of its own: two push buttons, a label over a line edit, a
// group box of six radio buttons, an editable combo box beside a button, and a status bar
// with a label. What Qt Widgets costs for them, built as orvane is.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *central = new QWidget(&window);
    auto *column = new QVBoxLayout(central);
    auto *top = new QHBoxLayout;
    top->addWidget(new QPushButton(QStringLiteral("Port Settings")));
    top->addWidget(new QPushButton(QStringLiteral("Open")));
    column->addLayout(top);
    column->addWidget(new QLabel(QStringLiteral("Node Address")));
    column->addWidget(new QLineEdit(QStringLiteral("10")));
    auto *group = new QGroupBox(QStringLiteral("Command"));
    auto *items = new QVBoxLayout(group);
    for (int i = 0; i < 6; ++i)
        items->addWidget(new QRadioButton(QStringLiteral("Command %1").arg(i + 1)));
    column->addWidget(group);
    auto *sendRow = new QHBoxLayout;
    auto *values = new QComboBox;
    values->setEditable(true);
    values->addItem(QStringLiteral("0"));
    sendRow->addWidget(values);
    sendRow->addWidget(new QPushButton(QStringLiteral("Send")));
    column->addLayout(sendRow);
    window.setCentralWidget(central);
    window.statusBar()->addWidget(new QLabel(QStringLiteral("Orvane motor control software")));
    window.setWindowTitle(QStringLiteral("Orvane motor control software"));
    window.show();
    return QApplication::exec();
}
