#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <string>

class QWidget;

// The settings path the window hands to the port layer.
inline const QString TestSettingsPath = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarvelle\\Orvane");

// What opening the device at this path says: "" when it opens (and it is closed again at
// once), else the port layer's message. Tells whether someone else holds a port.
std::string OpenError(const QString &path);

// CPU time this process has used so far, user and system, in milliseconds.
double CpuMilliseconds();

// Shows the window and waits until it is the active one, as keys and focus need.
bool ShowActive(QWidget &window);

// Presses Return with the focus in this control, the way a keyboard does: through the
// window, which is where the tool takes Enter.
void PressReturnIn(QWidget *control, Qt::Key key = Qt::Key_Return);

// A private settings folder for one test: XDG_CONFIG_HOME points into it while it lives.
class TempConfigHome
{
public:
    TempConfigHome();
    ~TempConfigHome();

    QString path() const { return m_dir.path(); }
    // Where the tool keeps its port settings under this folder.
    QString settingsFile() const { return m_dir.path() + QStringLiteral("/Tarvelle/Orvane.ini"); }
    void writeSettingsFile(const QByteArray &contents) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// Runs action on the next modal window (dialog or message box) as soon as it shows.
// Actions asked for one after another get the modal windows in the order they show.
int OnNextModal(std::function<void(QWidget *)> action);
// Withdraws an action that has not run yet.
void CancelOnNextModal(int id);

// The text of the message box that the next call of trigger() shows, closed with OK.
QString MessageBoxTextDuring(const std::function<void()> &trigger);
