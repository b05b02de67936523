#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;
class QWidget;

// Lets the dispatcher pick one address of a geocoder's answer. The map
// window also uses it unshown, taking the first address of a reverse lookup.
class TSelectAdrForm : public QDialog {
    Q_OBJECT

public:
    explicit TSelectAdrForm(QWidget *parent = nullptr);

    // Replaces the list with the answer's addresses and selects the first.
    // A malformed answer leaves the list as it was and returns false with
    // the reason in errorText.
    bool LoadAnswer(const QByteArray &answer, bool resultsMode, QString *errorText = nullptr);

    // The selected address; empty when nothing is selected.
    QString SelectedAddress() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();

    QTableWidget *ListView;
    QWidget *sPanel1;
    QPushButton *Button1;
    QPushButton *Button2;
};
