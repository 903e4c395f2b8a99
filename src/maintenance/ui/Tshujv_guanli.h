#pragma once

#include <QDialog>

class TDM;
class QPushButton;

// 数据管理: the manual backup and the restore of the hotel's database.
class Tshujv_guanli : public QDialog {
    Q_OBJECT
public:
    explicit Tshujv_guanli(TDM& dm, QWidget* parent = nullptr);

    // Which of "备份" and "恢复" the menu item offers.
    void setModes(bool backup, bool restore);
    QPushButton* backupButton() const { return m_backup; }
    QPushButton* restoreButton() const { return m_restore; }

    void backupClick();  // asks for the file, then backupTo
    void restoreClick(); // asks for the file, then restoreFrom
    // The work behind the buttons once a file is chosen; true when it was done.
    bool backupTo(const QString& path);
    bool restoreFrom(const QString& path);

private:
    QString filter() const;

    TDM& m_dm;
    QPushButton *m_backup, *m_restore;
};
