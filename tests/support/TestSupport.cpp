#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

TempConfigHome::TempConfigHome()
    : m_previous(qgetenv("XDG_CONFIG_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
}

TempConfigHome::~TempConfigHome()
{
    if (m_hadPrevious)
        qputenv("XDG_CONFIG_HOME", m_previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

void TempConfigHome::writeSettingsFile(const QByteArray &contents) const
{
    QDir().mkpath(m_dir.path() + QStringLiteral("/Tarvelle"));
    QFile file(settingsFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        qFatal("cannot write the settings file");
}

void OnNextModal(std::function<void(QWidget *)> action)
{
    auto *poll = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, action = std::move(action)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && ++*tries < 500)
            return; // not shown yet; give up after five seconds
        poll->stop();
        poll->deleteLater();
        if (modal)
            action(modal);
    });
    poll->start(10);
}

QString MessageBoxTextDuring(const std::function<void()> &trigger)
{
    struct Seen {
        bool waiting = true;
        QString text = QStringLiteral("<no message box>");
    };
    auto seen = std::make_shared<Seen>();
    OnNextModal([seen](QWidget *modal) {
        if (!seen->waiting)
            return; // trigger() showed nothing; this modal belongs to someone else
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            seen->text = box->text();
        modal->close();
    });
    trigger();
    seen->waiting = false;
    return seen->text;
}
