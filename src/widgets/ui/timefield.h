#pragma once

#include <QTimeEdit>

// A time picker that also takes the time typed straight through: "1830", "930", "18:30" or
// "18:30:15" (Up/Down still step the section under the cursor). Each digit shows at once; a digit
// that makes no time in any reading (minute 60) is dropped.
class TimeField : public QTimeEdit {
    Q_OBJECT
public:
    explicit TimeField(QWidget* parent = nullptr);

    // The time of typed text, or an invalid time when it is none (or not yet one).
    static QTime parseTyped(const QString& typed);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    QString m_typed;
};
