/*
 * Holds the object type names as untranslated source texts and translates them on request, for the
 * whole list or for one index. Both functions read the same table, so a position in the list from
 * Names is the index that ObjectTypeName takes.
 */
#include "workstation/core/ObjectTypes.h"

#include <QCoreApplication>

namespace ObjectTypes {

namespace {

// The position is the type's index, so inserting or reordering entries changes what existing
// indexes mean. The table must have exactly Count entries: a missing one would leave a null
// pointer at the end, and one too many does not compile.
const char *const TypeNames[Count] = {
    QT_TRANSLATE_NOOP("TMainFrm", "Passenger car"),
    QT_TRANSLATE_NOOP("TMainFrm", "Cargo car"),
    QT_TRANSLATE_NOOP("TMainFrm", "Fire car"),
    QT_TRANSLATE_NOOP("TMainFrm", "Medical car"),
    QT_TRANSLATE_NOOP("TMainFrm", "Special"),
    QT_TRANSLATE_NOOP("TMainFrm", "Motorbike"),
    QT_TRANSLATE_NOOP("TMainFrm", "Boat"),
    QT_TRANSLATE_NOOP("TMainFrm", "Flying machine"),
    QT_TRANSLATE_NOOP("TMainFrm", "Man"),
    QT_TRANSLATE_NOOP("TMainFrm", "Animal"),
    QT_TRANSLATE_NOOP("TMainFrm", "Mixer"),
    QT_TRANSLATE_NOOP("TMainFrm", "Bus"),
    QT_TRANSLATE_NOOP("TMainFrm", "Automobile Transporter"),
    QT_TRANSLATE_NOOP("TMainFrm", "Container carrier"),
    QT_TRANSLATE_NOOP("TMainFrm", "Truck crane"),
    QT_TRANSLATE_NOOP("TMainFrm", "Forklift"),
    QT_TRANSLATE_NOOP("TMainFrm", "Road train"),
    QT_TRANSLATE_NOOP("TMainFrm", "Refrigerated truck"),
    QT_TRANSLATE_NOOP("TMainFrm", "Van"),
    QT_TRANSLATE_NOOP("TMainFrm", "Tank truck"),
    QT_TRANSLATE_NOOP("TMainFrm", "Armored car"),
    QT_TRANSLATE_NOOP("TMainFrm", "Bulldozer"),
    QT_TRANSLATE_NOOP("TMainFrm", "Grader"),
    QT_TRANSLATE_NOOP("TMainFrm", "Cargo-and-passenger car"),
    QT_TRANSLATE_NOOP("TMainFrm", "Railway transport"),
    QT_TRANSLATE_NOOP("TMainFrm", "The mobile workshop/laboratory"),
    QT_TRANSLATE_NOOP("TMainFrm", "Skidoo"),
    QT_TRANSLATE_NOOP("TMainFrm", "Tractor"),
    QT_TRANSLATE_NOOP("TMainFrm", "Trolleybus"),
    QT_TRANSLATE_NOOP("TMainFrm", "Truck tractor"),
    QT_TRANSLATE_NOOP("TMainFrm", "Cleaning car"),
    QT_TRANSLATE_NOOP("TMainFrm", "Chassis"),
    QT_TRANSLATE_NOOP("TMainFrm", "Excavator"),
};

} // namespace

// Translated anew at each call, so the names follow the translator installed at that moment. The
// context must match the one marked in the table, or the lookup falls back to the English text.
QStringList Names() {
    QStringList names;
    for (const char *name : TypeNames)
        names << QCoreApplication::translate("TMainFrm", name);
    return names;
}

QString ObjectTypeName(int index) {
    // Keeps an index outside the table, such as -1 or Count, from reading beyond it.
    if (index < 0 || index >= Count)
        return QStringLiteral("-");
    return QCoreApplication::translate("TMainFrm", TypeNames[index]);
}

} // namespace ObjectTypes
