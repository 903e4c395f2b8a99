#pragma once

#include <QWidget>

class TDM;
class QLabel;
class QTimer;

// The board's status-bar panel of the backups: the age of the last verified backup and of the
// last off-machine copy, green under 24 hours, red beyond or after a failure, the reason on
// hover; a click asks for 数据管理 (clicked()). It also runs the backup schedule: once a minute
// it checks whether a backup is due on this machine and takes it.
class BackupStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit BackupStatusBar(TDM& dm, QWidget* parent = nullptr);

    QLabel* localLabel() const { return m_local; }
    QLabel* copyLabel() const { return m_copy; }
    QTimer* timer() const { return m_timer; }

    // Runs the schedule once (a backup when due here), then shows the health afresh.
    void tick();
    // Shows the health afresh from the trail.
    void refresh();

signals:
    void clicked();
    // After a scheduled backup that failed (the text for the people), or "" when it worked.
    void backupDone(const QString& problems);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    TDM& m_dm;
    QLabel* m_local;
    QLabel* m_copy;
    QTimer* m_timer;
    bool m_running = false;
};
