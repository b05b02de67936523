/*
 * Turns clicks on two panel headers into folding and unfolding inside one splitter. The event
 * filter passes a left-button release to the click method of that header, which changes one of the
 * two open flags through a setter. Each setter ends in Apply, which derives pictures, visibility,
 * height limits and splitter sizes from the flags alone. The click methods keep at least one flag
 * true, and Apply's last branch relies on that.
 */
#include "workstation/mainwindow/PanelFolding.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStyle>

namespace {

// A small triangle: down for an open panel, right for a folded one.
QLabel *Picture(QLabel &header, bool open) {
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(header.palette().color(QPalette::WindowText));
    const QPolygonF down{{2, 3}, {10, 3}, {6, 9}};
    const QPolygonF right{{3, 2}, {9, 6}, {3, 10}};
    painter.drawPolygon(open ? down : right);
    painter.end();
    auto *label = new QLabel(&header);
    label->setPixmap(picture);
    // Needs the layout the constructor has already put on the header. The picture lands after the
    // stretch, at the right edge.
    header.layout()->addWidget(label);
    return label;
}

} // namespace

TPanelFolding::TPanelFolding(QSplitter &split, TPanel objects, TPanel trips, QObject *parent)
    : QObject(parent), split_(split), objects_(objects), trips_(trips) {
    // Runs before the pictures are made, because they are added to the row created here.
    for (QLabel *header : {objects_.Header, trips_.Header}) {
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 4, 0);
        row->addStretch(1);
        header->setCursor(Qt::PointingHandCursor);
        header->installEventFilter(this);
    }
    // Each header gets both pictures once; from then on Apply only switches which of the two is
    // visible.
    MobilesShowOnImage = Picture(*objects_.Header, true);
    MobilesShowOffImage = Picture(*objects_.Header, false);
    TripsShowOnImage = Picture(*trips_.Header, true);
    TripsShowOffImage = Picture(*trips_.Header, false);
    MobilesShowOnImage->setObjectName(QStringLiteral("MobilesShowOnImage"));
    MobilesShowOffImage->setObjectName(QStringLiteral("MobilesShowOffImage"));
    TripsShowOnImage->setObjectName(QStringLiteral("TripsShowOnImage"));
    TripsShowOffImage->setObjectName(QStringLiteral("TripsShowOffImage"));
    Apply();
}

bool TPanelFolding::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == trips_.Header)
            sPanel2Click();
        else if (watched == objects_.Header)
            sPanel3Click();
    }
    // The click is not consumed: the base class returns false, so the header still receives the
    // event.
    return QObject::eventFilter(watched, event);
}

// If trips is the only open panel, the click opens objects and leaves trips open, so both are
// never folded together. In the other cases it simply toggles trips.
void TPanelFolding::sPanel2Click() {
    // Drops a click that arrives while an earlier one is still being carried out, so the flags are
    // not changed halfway through Apply.
    if (clicking_)
        return;
    clicking_ = true;
    if (tripsOpen_ && !objectsOpen_)
        SetObjectsOpen(true);
    else if (tripsOpen_)
        SetTripsOpen(false);
    else
        SetTripsOpen(true);
    clicking_ = false;
}

// The mirror image of sPanel2Click, with the objects panel as the one clicked.
void TPanelFolding::sPanel3Click() {
    if (clicking_)
        return;
    clicking_ = true;
    if (objectsOpen_ && !tripsOpen_)
        SetTripsOpen(true);
    else if (objectsOpen_)
        SetObjectsOpen(false);
    else
        SetObjectsOpen(true);
    clicking_ = false;
}

void TPanelFolding::SetObjectsOpen(bool open) {
    objectsOpen_ = open;
    Apply();
}

void TPanelFolding::SetTripsOpen(bool open) {
    tripsOpen_ = open;
    Apply();
}

void TPanelFolding::Apply() {
    MobilesShowOnImage->setVisible(objectsOpen_);
    MobilesShowOffImage->setVisible(!objectsOpen_);
    TripsShowOnImage->setVisible(tripsOpen_);
    TripsShowOffImage->setVisible(!tripsOpen_);
    const auto fold = [](const TPanel &panel, bool open) {
        panel.Body->setVisible(open);
        // A folded panel keeps just its header: a header hint of 20 with margins of 2 above and 2
        // below limits the height to 24. Opening lifts the limit again.
        const int margins = panel.Panel->contentsMargins().top() + panel.Panel->contentsMargins().bottom();
        panel.Panel->setMaximumHeight(open ? QWIDGETSIZE_MAX : panel.Header->sizeHint().height() + margins);
    };
    fold(objects_, objectsOpen_);
    fold(trips_, tripsOpen_);
    const bool both = objectsOpen_ && tripsOpen_;
    // Handle 1 lies between the two panels; with one of them folded there is nothing to drag.
    split_.handle(1)->setVisible(both);
    // With both open the upper panel gets the odd pixel: a height of 501 is split into 251 and
    // 250.
    const int height = split_.height();
    if (both)
        split_.setSizes({height - height / 2, height / 2});
    else if (objectsOpen_)
        split_.setSizes({height, 0});
    else
        split_.setSizes({0, height});
}
