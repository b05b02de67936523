#pragma once

#include <QDialog>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimer;
class QToolButton;
class TOptionsModel;
class TThemeManager;

// The modal options dialog over the options' values. The values live in the
// model, which the rest of the program reads; the dialog shows them on every
// showing and puts the edits back into the model on OK.
class TOptions : public QDialog {
    Q_OBJECT

public:
    TOptions(TOptionsModel &model, TThemeManager &theme, QWidget *parent = nullptr);

    TOptionsModel &Model() { return model_; }

    // Records the program folder; once, after the main window has set things up.
    void FormCreate();
    // Re-reads the values and shows them; edits not applied are dropped.
    void LoadSettings();
    // Writes the values held by the model.
    void Apply();
    // "<Classic>" followed by the skin names.
    void FillSkinList();
    // Shows the skin of a skin-list entry; 0 or an entry outside the list shows none.
    void ApplySkin(int index);
    void UpdateFormatPreview();

    // Run after a skin was shown, and by "Check now" after the values are written.
    std::function<void()> OnApplySkin;
    std::function<void()> OnStartUpdate;
    // Asks for a folder; the default is the desktop's folder dialog.
    std::function<QString(const QString &title, const QString &start)> ChooseFolder;

    // The read-only connection fields the "Options" action fills.
    QLineEdit *BaseEdit;
    QLineEdit *MyIPAddr;
    QLineEdit *IPPort;

    QLineEdit *LinkPort;
    QComboBox *ObjListUpdateCombo;
    QSlider *LoadRouteTrackBar;
    QLineEdit *LoadEdit;
    QCheckBox *UseProxyCheckBox;
    QLabel *ProxyLabel;
    QLineEdit *HTTPProxyEdit;
    QLabel *ProxyPortLabel;
    QLineEdit *HTTPPortEdit;
    QCheckBox *UseAutoring;
    QLabel *UserLabel;
    QLineEdit *HTTPUserEdit;
    QLabel *PassLabel;
    QLineEdit *HTTPPassEdit;
    QLabel *KeyringNote;

    QLineEdit *AddrBaseEdit;
    QToolButton *sSpeedButton1;
    QLineEdit *GoogleKey;
    QLineEdit *YandexKey;
    QLineEdit *GeonamesUser;
    QLineEdit *GeonamesServer;
    QLineEdit *GeoServer;
    QLineEdit *NominatimEmail;
    QLineEdit *BingMapsAPIkey;
    QLineEdit *HereMapsApiID;
    QLineEdit *HereMapsApiCode;
    QLineEdit *AddrFormat;
    QToolButton *sSpeedButton2;
    QMenu *FormatMenu;
    QAction *MF1;
    QAction *N1;
    QAction *MY1;
    QAction *N2;
    QAction *MR1;
    QPlainTextEdit *FormatMemo;

    QCheckBox *NavigateCheckBox;
    QComboBox *GPSCOMPort;
    QComboBox *PortVelCombo;

    QComboBox *SkinSelector;
    QTimer *Timer1;
    QComboBox *SoundsComboBox;
    QComboBox *ViewZoomCombo;
    QComboBox *ViewTextZoomCombo;
    QSlider *Tolerance;
    QCheckBox *ToFillZonesCP;
    QCheckBox *UseHeightCBox;
    QCheckBox *ShowNotMoveState;

    QCheckBox *UseSkype;
    QCheckBox *StartSkypeOnStart;
    QCheckBox *CloseSkypeOnExit;
    QCheckBox *HideSkype;
    QCheckBox *ShowStatus;

    QCheckBox *UpdatingCheckBox;
    QComboBox *UpdateComboBox;
    QPushButton *Button1;
    QPushButton *OKButton;
    QPushButton *CancelButton;

public slots:
    void OKButtonClick();
    void Cancel();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // In OptionsLayout.cpp: the controls and their texts.
    void BuildControls();
    QWidget *BuildConnectionPage();
    QWidget *BuildGeocodingPage();
    QWidget *BuildNavigatorPage();
    QWidget *BuildInterfacePage();
    QWidget *BuildSkypePage();
    QWidget *BuildUpdatingPage();
    void Retranslate();
    void RetranslateLists();

    void ConnectHandlers();
    void ListComPorts();
    void ShowValues();
    void TakeValues();
    void FormShow();
    void Button1Click();
    void UseProxyCheckBoxClick();
    void UseSkypeClick();
    void LoadRouteTrackBarChange();
    void SkinSelectorClick();
    void Timer1Timer();
    void sSpeedButton1Click();
    void sSpeedButton2Click();
    void InsertPlaceholder(const QString &placeholder);

    TOptionsModel &model_;
    TThemeManager &theme_;
    QTabWidget *Pages;
    QTabWidget *GeocoderPages;
    QGroupBox *ProxyGroup;
    QGroupBox *ToleranceGroup;
    // Widgets whose text is a message, retranslated on a language change.
    std::vector<std::pair<QObject *, const char *>> texts_;
    template <typename Widget> Widget *Texted(Widget *widget, const char *text);
    QLabel *Caption(const char *text);
};
