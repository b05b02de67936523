#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

// What the colours of the speed chart mean, shown on a drawn example chart.
class TLegendForm : public QDialog {
    Q_OBJECT

public:
    explicit TLegendForm(QWidget *owner);

    QLabel *Image1;
    QPushButton *sButton1; // closes

    static constexpr QSize PictureSize{392, 164};
    // The example chart with its labelled bars, in the current language.
    static QImage LegendPicture();
};
