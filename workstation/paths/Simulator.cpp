#include "workstation/paths/Simulator.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TSimForm::TSimForm(QWidget *owner) : QDialog(owner), Timer1(new QTimer(this)), placeholder_(new QLabel(this)) {
    setObjectName(QStringLiteral("SimForm"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(placeholder_);
    Retranslate();
}

TSimForm::~TSimForm() {
    if (SimForm == this)
        SimForm = nullptr;
}

void TSimForm::SetTrack(const QString &title, std::shared_ptr<TTrackContainer> path) {
    Calls << QStringLiteral("SetTrack %1 %2").arg(title, path ? QStringLiteral("path") : QStringLiteral("none"));
}

void TSimForm::Retranslate() {
    setWindowTitle(tr("Playback"));
    placeholder_->setText(tr("The playback of a path on the map will be here."));
}

void TSimForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void TSimForm::closeEvent(QCloseEvent *event) {
    if (OnClose)
        OnClose();
    QDialog::closeEvent(event);
}
