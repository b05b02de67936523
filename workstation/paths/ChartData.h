#pragma once

#include "workstation/core/Color.h"
#include "workstation/core/TrackRecords.h"

#include <QCoreApplication>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

struct TSensorInfo;
struct TSMovePoint;

// What the path charts compute, apart from any widget: the points' colours,
// the value axes, the titles, the digital overlay's boxes and the summary.
namespace ChartData {

// Point colours (0x00BBGGRR).
constexpr TColor GapGrey = 0x9D9D9D;
constexpr TColor StandingGreen = 0x008000;
constexpr TColor MovingBlue = 0xFF8000;
constexpr TColor InvalidRed = 0x0000FF;
constexpr TColor ExpectedFuelBlack = 0;
// More than this many minutes after the previous point is a gap.
constexpr double GapMinutes = 7;

// A gap first, then standing, then the navigation flag decides.
TColor PointColour(double gapMinutes, quint16 flags);

// The top of a value axis: the series' largest value clamped (speed to
// 60..600, sending to 5..15000, sensors not at all), then times 1.2.
double SpeedAxisMax(double largest);
double SendingAxisMax(double largest);
double SensorAxisMax(double largest);

// Sensor kinds as a sensor chart marks them.
enum TSensorChartKind { skAnalog = 1, skDigital = 2, skMeasured = 3 };
// The expected fuel is drawn under the chart of this sensor.
constexpr int FirstFuelSensorId = 1001;
constexpr int ComputedSensorId = 1000;

// ", l" for the unit format "0.0 l": from its first space on; empty without one.
QString UnitSuffix(const QString &unitFormat);
// Kind text + " '" + name + "'" + unit suffix.
QString SensorChartTitle(const QString &kindText, const QString &name, const QString &unitFormat);
// The kind text of a sensor chart, translated.
QString KindText(int sType, int sensorId);
// A digital sensor's series title: state-0 text, then ";" and state-1 text
// when that reaction exists; a missing reaction adds nothing.
QString DigitalTitle(const QString *state0, const QString *state1);

// Time labels read "hh:mm" except at midnight, which keeps its date.
QString CutTimeLabel(const QString &label);

// The digital overlay: the box of the state-0 text near the value 1 and the
// box of the state-1 text at the plot's foot. None when the title has no text
// before a ";" or the boxes would not fit.
struct TOverlayBoxes {
    QRect Upper;
    QString UpperText;
    QRect Lower;
    QString LowerText;
};
std::optional<TOverlayBoxes> OverlayBoxes(const QString &title, const QRect &plot, int valueOnePixel,
                                          const std::function<QSize(const QString &)> &textSize);

// The five summary lines under the charts.
QStringList SummaryLines(double maxSpeed, double averageSpeed, double distanceKm, double lastFuel,
                         double normConsumption);

// One chart's points as they are added to its series.
struct TSeriesPoints {
    std::vector<double> Times; // local
    std::vector<double> Values;
    std::vector<TColor> Colours;
    void Add(double time, double value, TColor colour) {
        Times.push_back(time);
        Values.push_back(value);
        Colours.push_back(colour);
    }
    void Reserve(std::size_t n) {
        Times.reserve(n);
        Values.reserve(n);
        Colours.reserve(n);
    }
};

// A sensor chart's source: a digital state or an analog value at a slot.
struct TSensorSource {
    bool Digital = false;
    int Slot = 0;
};

// Every chart's points for a path. A sensor whose slot the path does not
// hold gets no points.
struct TChartPoints {
    TSeriesPoints Speed;
    TSeriesPoints Sending;
    std::vector<TSeriesPoints> Sensors;
    TSeriesPoints ExpectedFuel;
};
TChartPoints BuildPoints(const TTrackContainer &path, const std::vector<TSensorSource> &sensors,
                         bool expectedFuel, const std::function<TDateTime(TDateTime)> &toLocal);

// The fuel norm consumption of a path: the norm of its start's month times its distance.
double NormConsumption(const TSMovePoint &object, TDateTime periodFrom, double distanceKm);

} // namespace ChartData
