#pragma once

#include <QObject>

class QLabel;
class QSplitter;
class QWidget;

// Folds and unfolds the two panels of the main window's left side by their
// headers. At most one panel is folded: a click on the header of the only
// open panel unfolds the other one instead.
class TPanelFolding : public QObject {
    Q_OBJECT

public:
    struct TPanel {
        QWidget *Panel = nullptr;
        QLabel *Header = nullptr;
        QWidget *Body = nullptr; // hidden while folded
    };

    // `objects` is the upper panel, `trips` the lower one, both in `split`.
    TPanelFolding(QSplitter &split, TPanel objects, TPanel trips, QObject *parent = nullptr);

    // The pictures in the headers that tell whether a panel is open.
    QLabel *MobilesShowOnImage;
    QLabel *MobilesShowOffImage;
    QLabel *TripsShowOnImage;
    QLabel *TripsShowOffImage;

    bool ObjectsOpen() const { return objectsOpen_; }
    bool TripsOpen() const { return tripsOpen_; }

    void sPanel2Click(); // "Trips"
    void sPanel3Click(); // "Mobile objects"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetObjectsOpen(bool open);
    void SetTripsOpen(bool open);
    void Apply();

    QSplitter &split_;
    TPanel objects_;
    TPanel trips_;
    bool objectsOpen_ = true;
    bool tripsOpen_ = true;
    bool clicking_ = false;
};
