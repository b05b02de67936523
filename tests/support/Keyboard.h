#pragma once

// Keys and clicks as the hardware delivers them: every key goes to the
// widget with the focus, a shifted character comes between the press and
// the release of Shift, and a click lands on the widget under the mouse,
// e.g. the line edit inside a spin box.

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <utility>

namespace Keyboard {

inline QWidget *Focused() { return QApplication::focusWidget(); }

// A key held with a modifier, the modifier's own key pressed first.
inline void Chord(Qt::Key modifierKey, Qt::KeyboardModifier modifier, Qt::Key key, const QString &text = {}) {
    QTest::keyPress(Focused(), modifierKey);
    QTest::simulateEvent(Focused(), true, key, modifier, text, false);
    QTest::simulateEvent(Focused(), false, key, modifier, text, false);
    QTest::keyRelease(Focused(), modifierKey);
}

// A key held with two modifiers (Ctrl+Shift+F), the modifiers' own keys
// pressed first, one after the other, and let go in turn.
inline void Chord(Qt::Key firstKey, Qt::KeyboardModifier first, Qt::Key secondKey, Qt::KeyboardModifier second,
                  Qt::Key key) {
    QTest::keyPress(Focused(), firstKey);
    QTest::keyPress(Focused(), secondKey, first);
    QTest::simulateEvent(Focused(), true, key, first | second, {}, false);
    QTest::simulateEvent(Focused(), false, key, first | second, {}, false);
    QTest::keyRelease(Focused(), secondKey, first | second);
    QTest::keyRelease(Focused(), firstKey, first);
}

// Digits, dots and colons: a colon is shifted on the Russian and the US
// layout alike, a dot on neither.
inline void Type(const QString &text) {
    for (const QChar key : text) {
        if (key == u':')
            Chord(Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_Colon, QStringLiteral(":"));
        else
            QTest::keyClick(Focused(), key.toLatin1());
    }
}

inline void Press(Qt::Key key) { QTest::keyClick(Focused(), key); }

// Presses the editing key a letter of a test's script names: "<" Backspace,
// ">" Delete, "H" Home, "E" End, "l" and "r" the arrows left and right, "L"
// Shift+Left, "T" Tab; false for any other letter.
inline bool PressNamed(char name) {
    if (name == 'L') {
        Chord(Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_Left);
        return true;
    }
    static const std::pair<char, Qt::Key> named[] = {{'<', Qt::Key_Backspace}, {'>', Qt::Key_Delete},
                                                     {'H', Qt::Key_Home},      {'E', Qt::Key_End},
                                                     {'l', Qt::Key_Left},      {'r', Qt::Key_Right},
                                                     {'T', Qt::Key_Tab}};
    for (const auto &[letter, key] : named)
        if (letter == name) {
            Press(key);
            return true;
        }
    return false;
}

inline void Paste() { Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_V); }

inline void ShiftInsert() { Chord(Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_Insert); }

// The point just right of the caret place before character `position`, where
// a click puts the caret.
inline QPoint CaretPoint(const QLineEdit &line, int position) {
    const int left = line.contentsRect().left() + line.textMargins().left() + 2; // the line edit's own margin
    return {left + line.fontMetrics().horizontalAdvance(line.text().left(position)) + 1, line.height() / 2};
}

inline void Click(QLineEdit &line, int position) {
    QTest::mouseClick(&line, Qt::LeftButton, {}, CaretPoint(line, position));
}

// A left click at a point of a widget, delivered through its window to the
// child under the mouse there, as the window system does.
inline void ClickAt(QWidget &widget, QPoint point) {
    QWidget &window = *widget.window();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, widget.mapTo(&window, point));
}

inline void Click(QWidget &widget) { ClickAt(widget, widget.rect().center()); }

// An item of an open menu, clicked where the menu shows it.
inline void Click(QMenu &menu, QAction &item) { ClickAt(menu, menu.actionGeometry(&item).center()); }

// A right click goes through the window, which opens the context menu of
// the widget under the mouse.
inline void RightClick(QLineEdit &line, int position) {
    QWidget &window = *line.window();
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, line.mapTo(&window, CaretPoint(line, position)));
}

// A selection made with the mouse from one caret place to another.
inline void Drag(QLineEdit &line, int from, int to) {
    const QPoint start = CaretPoint(line, from);
    const QPoint end = CaretPoint(line, to);
    QTest::mousePress(&line, Qt::LeftButton, {}, start);
    QTest::mouseMove(&line, end);
    QTest::mouseRelease(&line, Qt::LeftButton, {}, end);
}

} // namespace Keyboard
