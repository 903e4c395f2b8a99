/*
 * Gives windows keyboard mnemonics and accessible names. Menu actions get "(&X)" mnemonics from
 * the pinyin letters of their captions, avoiding letters already used in the same list. For
 * windows, pairs() walks the layouts to find a caption widget followed by inputs. labelInputs
 * names those inputs after their caption, makes a label their buddy with a free mnemonic, and then
 * names the remaining inputs from their hints. FirstShow, installed on the application, runs
 * labelInputs on each window the first time it is shown.
 */
#include "keyaccess.h"

#include "core/pinyin.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// The letter a caption already answers to, lower case; 0 for none.
QChar mnemonicOf(const QString& text) {
    // The bound i + 1 < size ignores a trailing lone '&'; "&&" is a literal ampersand and is
    // skipped as a pair. Example: "Save &As" gives 'a', and "A&&B" gives none.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return {};
}

QString plain(QString text) {
    // Drops an existing "(&X)" entirely, then hides "&&" behind a placeholder so the lone '&'
    // marks can be removed without touching literal ones. Example: "房号(&F)：" becomes "房号".
    text.remove(QRegularExpression(u"\\(&.\\)"_s));
    text.replace(u"&&"_s, u"\u0001"_s).remove(u'&').replace(u"\u0001"_s, u"&"_s);
    while (text.endsWith(u'：') || text.endsWith(u':') || text.endsWith(u' '))
        text.chop(1);
    return text.trimmed();
}

// The caption with "(&X)" for the first letter of its reading not in `taken`; unchanged when
// every letter is taken or it reads as no letter at all.
QString withMnemonic(const QString& text, QSet<QChar>* taken) {
    // The letters come from Pinyin::abbreviation of the plain caption, and any character that is
    // not a letter is skipped.
    const QString letters = Pinyin::abbreviation(plain(text));
    for (const QChar c : letters) {
        if (!c.isLetter() || taken->contains(c))
            continue;
        taken->insert(c);
        QString out = text;
        // The colon of a label stays last: "房号(&F)：".
        qsizetype at = out.size();
        // Steps back over trailing colons and spaces so the mnemonic goes in front of them.
        while (at > 0 && (out.at(at - 1) == u'：' || out.at(at - 1) == u':' || out.at(at - 1) == u' '))
            --at;
        return out.insert(at, u"(&"_s + c.toUpper() + u')');
    }
    return text;
}

bool isInput(const QWidget* w) {
    // Date and time boxes count as inputs because they are QAbstractSpinBox subclasses.
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// The line edit inside a combo or spin box is spoken as the box itself.
bool isInnerEdit(const QWidget* w) {
    const QWidget* p = w->parentWidget();
    return qobject_cast<const QLineEdit*>(w) && p &&
           (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p));
}

// The inputs a layout cell holds: the input itself, or those of a row of fields (a date and a
// time) or of a container widget.
QList<QWidget*> inputsIn(QLayoutItem* item) {
    QList<QWidget*> out;
    if (!item)
        return out;
    if (QWidget* w = item->widget()) {
        // Labels and buttons are never searched inside; any other container gives its descendant
        // inputs, except the inner edits of combo and spin boxes.
        if (isInput(w))
            out << w;
        else if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w))
            for (QWidget* c : w->findChildren<QWidget*>())
                if (isInput(c) && !isInnerEdit(c))
                    out << c;
    } else if (QLayout* l = item->layout()) {
        for (int i = 0; i < l->count(); ++i)
            out << inputsIn(l->itemAt(i));
    }
    return out;
}

// What names the next cell: a label, or a check box that switches the condition on.
QWidget* captionOf(QLayoutItem* item) {
    QWidget* w = item ? item->widget() : nullptr;
    if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        return w;
    return nullptr;
}

struct Pair {
    QWidget* caption;
    QList<QWidget*> inputs;
};

// Caption → inputs pairs of one layout and the layouts inside it.
void pairs(QLayout* layout, QList<Pair>* out) {
    if (!layout)
        return;
    auto add = [out](QLayoutItem* caption, QLayoutItem* field) {
        QWidget* c = captionOf(caption);
        // A widget that spans two grid cells is the item at both positions, so comparing the
        // widgets keeps it from being paired with itself.
        if (c && field && field->widget() != c)
            if (const QList<QWidget*> inputs = inputsIn(field); !inputs.isEmpty())
                out->append({c, inputs});
    };
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int r = 0; r < form->rowCount(); ++r)
            add(form->itemAt(r, QFormLayout::LabelRole), form->itemAt(r, QFormLayout::FieldRole));
    } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        // In a grid, each cell is paired with the cell to its right.
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c + 1 < grid->columnCount(); ++c)
                add(grid->itemAtPosition(r, c), grid->itemAtPosition(r, c + 1));
    } else {
        // In a box layout, each item is paired with the one after it.
        for (int i = 0; i + 1 < layout->count(); ++i)
            add(layout->itemAt(i), layout->itemAt(i + 1));
    }
    // Nested layouts are walked as well; the layouts of child widgets are reached by labelInputs
    // separately.
    for (int i = 0; i < layout->count(); ++i)
        pairs(layout->itemAt(i)->layout(), out);
}

class FirstShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            // The property marks a window as done, so later shows skip it, and widgets added after
            // the first show are not labelled.
            if (w->isWindow() && !w->property("keyAccessDone").toBool()) {
                w->setProperty("keyAccessDone", true);
                KeyAccess::labelInputs(w);
            }
        }
        // Always returns false so the show event still reaches the window.
        return false;
    }
};

} // namespace

namespace KeyAccess {

void addMnemonics(const QList<QAction*>& actions) {
    // All existing mnemonics are collected first, so new letters also avoid those of actions later
    // in the list.
    QSet<QChar> taken;
    for (const QAction* a : actions)
        if (const QChar c = mnemonicOf(a->text()); !c.isNull())
            taken.insert(c);
    for (QAction* a : actions) {
        if (a->isSeparator() || a->text().isEmpty() || !mnemonicOf(a->text()).isNull())
            continue;
        a->setText(withMnemonic(a->text(), &taken));
    }
}

void labelInputs(QWidget* window) {
    QList<Pair> found;
    pairs(window->layout(), &found);
    for (QWidget* w : window->findChildren<QWidget*>())
        pairs(w->layout(), &found);

    // Letters already used by any label or button of the window are reserved before new mnemonics
    // are handed out.
    QSet<QChar> taken;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        const auto* l = qobject_cast<const QLabel*>(w);
        const auto* b = qobject_cast<const QAbstractButton*>(w);
        const QChar c = mnemonicOf(l ? l->text() : b ? b->text() : QString());
        if (!c.isNull())
            taken.insert(c);
    }
    for (const Pair& p : found) {
        auto* label = qobject_cast<QLabel*>(p.caption);
        const auto* box = qobject_cast<QAbstractButton*>(p.caption);
        // captionOf yields only labels, check boxes and radio buttons, so either label or box is
        // set.
        const QString name = plain(label ? label->text() : box->text());
        if (name.isEmpty())
            continue;
        for (qsizetype i = 0; i < p.inputs.size(); ++i)
            if (p.inputs[i]->accessibleName().isEmpty())
                p.inputs[i]->setAccessibleName(i == 0 ? name : u"%1（%2）"_s.arg(name).arg(i + 1));
        // Check-box and radio-button captions only lend their names, and a label that already has
        // a buddy is left as it is.
        if (!label || label->buddy())
            continue;
        label->setBuddy(p.inputs.constFirst());
        // Rich-text labels, and labels that already have a mnemonic, keep their text.
        if (label->textFormat() != Qt::RichText && mnemonicOf(label->text()).isNull())
            label->setText(withMnemonic(label->text(), &taken));
    }
    // Inputs with no caption beside them: their hint, else their tip; a read-only note its first line.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // This second pass names only the inputs that are still unnamed after the caption pairs.
        if (!isInput(w) || isInnerEdit(w) || !w->accessibleName().isEmpty())
            continue;
        QString name;
        if (const auto* e = qobject_cast<QLineEdit*>(w))
            name = e->placeholderText();
        else if (const auto* p = qobject_cast<QPlainTextEdit*>(w))
            name = p->placeholderText().isEmpty() && p->isReadOnly() ? p->toPlainText().section(u'\n', 0, 0)
                                                                     : p->placeholderText();
        else if (const auto* t = qobject_cast<QTextEdit*>(w))
            name = t->placeholderText().isEmpty() && t->isReadOnly() ? t->toPlainText().section(u'\n', 0, 0)
                                                                     : t->placeholderText();
        if (name.isEmpty())
            name = w->toolTip();
        if (!name.isEmpty())
            w->setAccessibleName(plain(name));
    }
}

void install(QApplication* app) {
    app->installEventFilter(new FirstShow(app));
}

} // namespace KeyAccess
