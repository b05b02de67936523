#pragma once

// Whether a form shows its texts whole: each visible label, button and group
// box is as large as its text needs, and none lies over a visible sibling.
// Real widgets under the offscreen platform, laid out as they show.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace WidgetFit {

inline QString Describe(const QWidget &widget) {
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        text = button->text();
    else if (const auto *box = qobject_cast<const QGroupBox *>(&widget))
        text = box->title();
    return QStringLiteral("%1 \"%2\" %3x%4").arg(QString::fromLatin1(widget.metaObject()->className()), text)
        .arg(widget.width())
        .arg(widget.height());
}

// A text-bearing widget smaller than its text asks for; empty otherwise.
inline QString Cut(const QWidget &widget) {
    QSize needed;
    if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        needed = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->sizeHint();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(&widget)) {
        const bool indicator = button->inherits("QCheckBox") || button->inherits("QRadioButton");
        needed = indicator ? button->sizeHint() : QSize(button->fontMetrics().horizontalAdvance(button->text()), 0);
    } else if (qobject_cast<const QGroupBox *>(&widget)) {
        needed = widget.minimumSizeHint();
    }
    if (needed.width() > widget.width() || needed.height() > widget.height())
        return Describe(widget) + QStringLiteral(" needs %1x%2").arg(needed.width()).arg(needed.height());
    return QString();
}

// Every cut text-bearing widget under `top`, and every one lying over a
// visible sibling; empty when all show whole.
inline QStringList Faults(const QWidget &top) {
    QStringList faults;
    const QList<QWidget *> widgets = top.findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        const bool textBearing = qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget) ||
                                 qobject_cast<const QGroupBox *>(widget);
        if (!textBearing)
            continue;
        if (const QString cut = Cut(*widget); !cut.isEmpty())
            faults << cut;
        for (const QObject *other : widget->parentWidget()->children()) {
            const auto *sibling = qobject_cast<const QWidget *>(other);
            if (sibling && sibling != widget && sibling->isVisible() && !sibling->isWindow() &&
                sibling->geometry().intersects(widget->geometry()))
                faults << Describe(*widget) + QStringLiteral(" lies over ") + Describe(*sibling);
        }
    }
    return faults;
}

} // namespace WidgetFit
