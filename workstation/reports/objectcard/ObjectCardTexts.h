#pragma once

#include <QCoreApplication>
#include <QString>
#include <optional>

// The fixed texts of the object card: the captions its views print and the
// status texts of its build and export.
class TObjectCardTexts {
    Q_DECLARE_TR_FUNCTIONS(TObjectCardTexts)

public:
    // The caption a label or column head view prints; none for other views.
    static std::optional<QString> Caption(const QString &viewName, int objectType);
    // An animal has a year of birth, everything else a year of manufacturing.
    static QString YearLabel(int objectType);
    // The label view printed beside a value view; empty for other views.
    static QString LabelViewOf(const QString &valueView);

    static QString CardOf();      // "Object card:"
    static QString Preparing();   // a build's steps
    static QString Displaying();  // its last step
};
