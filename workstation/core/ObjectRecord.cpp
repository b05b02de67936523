/*
 * Fills a mobile object's label and model texts and picks its fuel norm by season.
 */
#include "workstation/core/ObjectRecord.h"

#include <QCoreApplication>

TSMovePoint::TSMovePoint() {
    Outputs[0].Name = QCoreApplication::translate("TSMovePoint", "Вкл.");
    // The name says nothing of the state: that is not known before a frame.
    Outputs[0].Known = false;
}

static void ReplaceFirst(QString &text, const QString &placeholder, const QString &value) {
    const qsizetype at = text.indexOf(placeholder);
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
}

void TSMovePoint::UpdateMapText() {
    MapText = MapTextTemplate;
    ReplaceFirst(MapText, QStringLiteral("%Name%"), Name);
    ReplaceFirst(MapText, QStringLiteral("%Marka%"), Marka);
    ReplaceFirst(MapText, QStringLiteral("%Model%"), Model);
    ReplaceFirst(MapText, QStringLiteral("%RegNum%"), RegNum);
}

// Without a double blank the whole text is the model and the make is emptied. Of three blanks in a
// row, the third stays at the head of the model.
void TSMovePoint::SplitModel(const QString &model) {
    const qsizetype at = model.indexOf(QStringLiteral("  "));
    if (at < 0) {
        Marka.clear();
        Model = model;
        return;
    }
    Marka = model.left(at);
    Model = model.mid(at + 2);
}

// The season bounds count months from 0, start included and end excluded: 4 and 9 make May to
// September summer. A start after the end wraps over the new year, so 9 and 4 make October to
// April summer; equal bounds make the whole year summer. Month 0 is read as January.
float NormForMonth(const TSMovePoint &object, int month, bool secondSystem) {
    const int a = month != 0 ? month - 1 : 0;
    const int s = object.SummerStart;
    const int e = object.SummerEnd;
    const bool summer = s < e ? (s <= a && a < e) : !(e <= a && a < s);
    if (secondSystem)
        return summer ? object.Rash2_2 : object.Rash_2;
    return summer ? object.Rash2 : object.Rash;
}
