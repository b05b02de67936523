#pragma once

#include "workstation/map/geometry/Zones.h"

#include <QDialog>
#include <QUrl>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidgetItem;
class TMessenger;
class TSelectAdrForm;
class TSwinHttp;

// "Properties of a zone": one geofence's name, type, flags and, for a
// circle, its centre, radius, icon and address. It never touches the zone
// map: callers hand it the zone to load from and to store into.
class TZonePropForm : public QDialog {
    Q_OBJECT

public:
    TZonePropForm(QWidget *owner, TMessenger &messenger);
    ~TZonePropForm() override;

    QComboBox *TypeCombo; // disabled unless the caller lets the type be chosen
    QLineEdit *NameEdit;
    QLineEdit *LattEdit;
    QLineEdit *LongEdit;
    QWidget *CirclePanel;
    QComboBox *PictComb;     // the zone icons, no captions
    QSpinBox *RadiusUpDown;  // metres, 30..3000
    QPushButton *sSpeedButton1; // looks up the centre's address
    QPlainTextEdit *AddrEdit;
    QCheckBox *ActiveCheckBox;
    QCheckBox *VisibleCheckBox;
    QPushButton *sButton1; // OK
    QPushButton *sButton2; // Cancel

    // The reverse-geocoding service of the address lookup ("scheme://host[:port]").
    QUrl PublicNominatimUrl;
    TSwinHttp *Http; // blocking; owned

    // Takes the proxy settings of the map window's client.
    void SetupLookup(const TSwinHttp &client);
    void LoadFromZone(const TZone &zone);
    // Rewrites the row's cells too when one is given.
    void SaveToZone(QTreeWidgetItem *row, TZone &zone) const;
    // Throws EZoneCentreError when a centre text is not a number.
    void GetCentre(double &lon, double &lat) const;

    void TypeComboClick();
    void sButton1Click();
    void sSpeedButton1Click();

protected:
    void LookupAnswered(TSwinHttp &client);
    void changeEvent(QEvent *event) override;
    // Shows the address choice modally; true for OK.
    virtual bool RunChoice(TSelectAdrForm &choice);

private:
    void Retranslate();

    TMessenger &messenger_;
};

class EZoneCentreError : public std::runtime_error {
public:
    explicit EZoneCentreError(const QString &text) : std::runtime_error(text.toStdString()), Text(text) {}
    QString Text;
};
