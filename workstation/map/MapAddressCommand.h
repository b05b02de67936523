#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TMapPointerModes;
class TMapWindowAddress;
class TReverseGeocoder;
class TSwinHttp;
struct TSMovePoint;

// "Find the address": the address of the point where the pop-up menu was
// opened, from the address sources at hand or else from the public reverse
// geocoder, shown for a while in the window's marker.
class TMapAddressCommand : public QObject {
    Q_OBJECT

public:
    // The text of a point from the sources at hand; none while the reverse
    // geocoder is asked.
    using TTextNow = std::function<std::optional<QString>(double lat, double lon)>;

    // showMarker starts the marker's time and redraws; the client asks the
    // public geocoder, off the window's thread.
    TMapAddressCommand(QWidget &window, const TMapPointerModes &pointer, TSMovePoint &marker,
                       TMapWindowAddress &address, TReverseGeocoder *const &geocoder, TSwinHttp *const &client,
                       TTextNow textNow, std::function<void()> showMarker);

    // At the last press on the map.
    void Run();

private:
    void ShowAddressAt(double lat, double lon);
    void AddressAnswer(TSwinHttp *sender);
    void ShowMarkerAddress(const QString &text);

    QWidget &window_;
    const TMapPointerModes &pointer_;
    TSMovePoint &marker_;
    TMapWindowAddress &address_;
    TReverseGeocoder *const &geocoder_;
    TSwinHttp *const &client_;
    TTextNow textNow_;
    std::function<void()> showMarker_;
    QMetaObject::Connection addressWait_; // waiting for a reverse lookup
};
