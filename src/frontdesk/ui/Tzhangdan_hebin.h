#pragma once

#include <QDialog>
#include <QHash>

class TDM;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// 帐单合并: joins the bills of several groups (or single rooms) under the first one of the merge
// area. Created for each use, shown non-modally, destroyed when closed.
class Tzhangdan_hebin : public QDialog {
    Q_OBJECT
public:
    explicit Tzhangdan_hebin(TDM& dm, QWidget* parent = nullptr);

    QListWidget* guestList() const { return m_guests; }
    QListWidget* mergeList() const { return m_merge; }
    QLineEdit* mainRoomEdit() const { return m_main; }

    void toMergeClick();   // ">>"
    void fromMergeClick(); // "<<"
    // "确定": the merge; on success the board redraws the rooms and the window closes.
    void Button1Click();

    // The bill (main room) an item of either list stands for; its text also names the guest.
    static QString billOf(const QListWidgetItem* it);

private:
    void addBill(QListWidget* list, const QString& bill);
    void moveSelected(QListWidget* from, QListWidget* to);
    void showMainRoom();
    void reload();

    TDM& m_dm;
    QListWidget *m_guests, *m_merge;
    QLineEdit* m_main;
    QPushButton *m_ok, *m_cancel;
    QHash<QString, QString> m_names; // guest by room
};
