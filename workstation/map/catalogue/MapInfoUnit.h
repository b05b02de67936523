#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCustomIniFile;
class TMessenger;

// One map of the catalogue: its provider, identifier, name, address scheme
// and version, edited in the catalogue editor's in-memory file. The
// identifier box offers the ten numbers after the largest one in use
// (at least 1024), for a provider of the dispatcher's own.
class TMapPropForm : public QDialog {
    Q_OBJECT

public:
    TMapPropForm(TCustomIniFile &catalogue, TMessenger &messenger, QWidget *parent = nullptr);

    // The providers of the catalogue; in add mode also "a new map".
    void LoadProviders(bool addMode);
    // Edit mode: preset to this provider, its identifier fixed.
    void SelectProvider(int id);
    // The identifier text as a whole number, 0 when it is not one.
    int ProviderId() const;
    QString MapName() const;
    // The checks; when they pass, the map is written and the dialog accepted.
    void OkClick();

    QComboBox *ProvidersComboBox;
    QComboBox *ProvID;
    QLineEdit *NameEdit;
    QLineEdit *Shema;
    QLineEdit *Version;
    QPushButton *NewProviderButton;

private:
    void ProviderChosen(int index);
    void NewProvider();
    void FillFrom(const QString &section);
    void Refuse(QWidget *field, const QString &message);

    TCustomIniFile &catalogue_;
    TMessenger &messenger_;
    QLabel *shemaLabel_;
    bool addMode_ = false;
};
