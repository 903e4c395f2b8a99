#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QBoxLayout;
class QDateEdit;
class QDialog;
class QWidget;

// The few field kinds the settlement and member windows share, so that they look alike:
// read-only figures, the large amounts a cashier reads across the counter, plain buttons.
namespace FormFields {

// A line edit named `objectName`; read-only ones are drawn flat on the window's colour.
QLineEdit* edit(QWidget* parent, const char* objectName, bool readOnly = false);
// A large, bold, right-aligned amount in `color` (for 应收金额, 实收金额, 找零).
void makeAmount(QLineEdit* e, const QString& color, int pointSize = 16);
// Shows an amount made with makeAmount in `negativeColor` while it is negative (change the guest
// still owes, money handed back), else in its own colour.
void colourBySign(QLineEdit* e, bool negative, const QString& negativeColor);
// A right-aligned money field of normal size.
void alignMoney(QLineEdit* e);
// A button that does not steal Enter from the fields.
QPushButton* button(QWidget* parent, const QString& caption, const char* objectName);
// "确定" and "取消" at the right of a row added to `root`; 取消 rejects the dialog. Returns 确定.
QPushButton* okCancel(QDialog* dialog, QBoxLayout* root);
// A date box with its calendar, shown yyyy-MM-dd as every query window shows dates.
QDateEdit* dateEdit(QWidget* parent, const char* objectName);
// A caption label.
QLabel* label(QWidget* parent, const QString& text);
// Sets a read-only field and tells accessibility what changed.
void setText(QLineEdit* e, const QString& text);

} // namespace FormFields
