#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <memory>

class TCustomIniFile;
class TMapWinMap;
class TMessenger;

// A local layer that the map window added from the local layers file: the
// file it shows and its handle in the map control.
struct TLocalLayer {
    QString fileName;
    int handle = -1;
};
using TLocalLayerList = QList<TLocalLayer>;

// The dispatcher's local vector layers on the window's map control: read
// from the local layers file, styled from its sections, replaced as a whole
// on every reload. Its boxes go through the window's messenger.
class TMapLocalLayers {
    Q_DECLARE_TR_FUNCTIONS(TMapLocalLayers)

public:
    TMapLocalLayers(TMapWinMap *const &control, TMessenger *const &messenger);

    // The layers of the last load; none before it.
    std::unique_ptr<TLocalLayerList> List;

    static QString LayersPath(); // beside the map catalogue
    // Replaces the layers by those of the file; files that do not open are
    // told about and left out. Always 0.
    int Load(const QString &path);
    // Opens the file, styles it from its section; -1 when it does not open.
    int Add(const TCustomIniFile &file, const QString &section, const QString &fileName);
    // Adds a visible layer: a shape file by its extension, anything else
    // through OGR; -1 when the file does not open.
    int Open(const QString &fileName, bool &isOgr);
    void ProjectionMismatch(int handle, bool &cancel, bool &reproject);
    void Remove();
    // The optional provider layer beside the program: unstyled, and not one
    // of the local layers, so their reloads leave it.
    void OpenProviderLayer();
    // Shows the layer of a row of a list of `rows` layers, when the last load
    // has as many.
    void ZoomTo(int row, int rows);

private:
    TMapWinMap *const &control_;
    TMessenger *const &messenger_;
};
