#pragma once

#include <QString>

// The settings every map control of the program shares: service keys, the
// layer reprojection switch and the texts of the control's own labels. Any
// number of these objects may exist; they all read and write one store, from
// any thread. Keys are secrets: nothing here logs or shows them.
class TMapGlobalSettings {
public:
    // Indices of LocalizedString used by the measuring tool and the scale bar.
    enum TextIndex {
        Hectares = 0,
        Metres = 1,
        Kilometres = 2,
        SquareKilometres = 3,
        SquareMetres = 4,
        Miles = 7,
        Feet = 8,
        LatitudeText = 9,
        LongitudeText = 10,
    };

    QString BingApiKey() const;
    void SetBingApiKey(const QString &key);

    QString HereMapsAppId() const;
    QString HereMapsAppCode() const;
    void SetHereMapsApiKey(const QString &appId, const QString &appCode);

    bool ReprojectLayersOnAdding() const;
    void SetReprojectLayersOnAdding(bool reproject);

    // The text set for the index, else the control's own (translated) default.
    QString LocalizedString(int index) const;
    void SetLocalizedString(int index, const QString &text);

    // Back to a fresh program's state (for tests).
    static void Reset();
};
