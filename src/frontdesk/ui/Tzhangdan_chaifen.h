#pragma once

#include <QDialog>
#include <QHash>

class TDM;
class QListWidget;
class QPushButton;
class QTreeWidget;

// 帐单拆分: takes further rooms out of their groups, each becoming a bill of its own. A single
// instance shown non-modally; every show lists the groups as they are.
class Tzhangdan_chaifen : public QDialog {
    Q_OBJECT
public:
    explicit Tzhangdan_chaifen(TDM& dm, QWidget* parent = nullptr);

    QTreeWidget* billTree() const { return m_tree; }
    // Items read "room　guest"; Qt::UserRole + 1 holds the room, Qt::UserRole the bill it left.
    QListWidget* splitList() const { return m_split; }

    void toSplitClick(); // ">>"
    // "确定": the split; on success the board redraws the rooms and the window closes.
    void Button1Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fill();

    TDM& m_dm;
    QTreeWidget* m_tree;
    QListWidget* m_split;
    QPushButton *m_ok, *m_cancel;
    QHash<QString, QString> m_names; // guest by room
};
