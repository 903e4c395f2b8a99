/*
 * Declares the batch follow-up dialog. Accessors expose every input widget and both tables.
 * searchClick, moveRight, moveLeft and Button1Click are plain methods that the constructor
 * connects to buttons, and fillCandidates is the loader shared by showEvent and searchClick.
 */
#pragma once

#include <QDialog>
#include <optional>

class TDM;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;
class QTimeEdit;

// 客户回访: picks customers into a chosen list and records one follow-up result for all of them.
class TFkehu_huifang : public QDialog {
    Q_OBJECT
public:
    explicit TFkehu_huifang(TDM& dm, QWidget* parent = nullptr);

    QCheckBox* typeCheck() const { return m_byType; }
    QCheckBox* nameCheck() const { return m_byName; }
    QCheckBox* cardCheck() const { return m_byCard; }
    QComboBox* typeBox() const { return m_type; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* cardEdit() const { return m_card; }
    QTableWidget* candidates() const { return m_candidates; }
    QTableWidget* chosen() const { return m_chosen; }
    QDateEdit* dateEdit() const { return m_date; }
    QTimeEdit* timeEdit() const { return m_time; }
    QComboBox* staffBox() const { return m_staff; }
    QRadioButton* successRadio() const { return m_success; }
    QRadioButton* failureRadio() const { return m_failure; }
    QLineEdit* reasonEdit() const { return m_reason; }
    QComboBox* satisfactionBox() const { return m_satisfaction; }
    QPlainTextEdit* remarkEdit() const { return m_remark; }

    void searchClick();  // "查询"
    void moveRight();    // ">>": ticked candidates to the chosen list
    void moveLeft();     // "<<": ticked chosen customers back
    void Button1Click(); // "确定"

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Each argument is set only when its filter box is ticked; showEvent passes all three unset.
    void fillCandidates(const std::optional<QString>& type, const std::optional<QString>& name,
                        const std::optional<QString>& number);

    TDM& m_dm;
    QCheckBox *m_byType, *m_byName, *m_byCard;
    QComboBox *m_type, *m_staff, *m_satisfaction;
    QLineEdit *m_name, *m_card, *m_reason;
    // The candidate table has four columns and the chosen table three, and both hold the id and
    // tick box in column 0.
    QTableWidget *m_candidates, *m_chosen;
    QDateEdit* m_date;
    // The constructor creates a TimeField here; holding it as a QTimeEdit requires that TimeField
    // derive from QTimeEdit.
    QTimeEdit* m_time;
    QRadioButton *m_success, *m_failure;
    QPlainTextEdit* m_remark;
};
