#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QFileDialog;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TLocalEditForm;
class TMessenger;

// The list of the dispatcher's local map layers and their styles. Every
// change is told through OnLayersChanged; the owner writes the file and
// reloads the map. A window of its own that stays on top.
class TLocalMapEdit : public QWidget {
    Q_OBJECT

public:
    explicit TLocalMapEdit(QWidget *owner = nullptr);
    ~TLocalMapEdit() override;

    QString FileName;                      // the local layers file
    std::function<void()> OnLayersChanged; // after every change of the list
    QPointer<QObject> MapWindow;           // for "Show on map": an ILocalLayerMap
    TMessenger *Messenger;

    void LoadFromFile(const QString &path);
    // False, told through the messenger, when the file could not be written.
    bool SaveToFile(const QString &path);
    void AddLayer(const QString &name, const QString &file);
    void AddLayerWithValues(const QString &name, const QString &file, const QStringList &styleValues);
    void NotifyChange();

    // The rows of 21 texts in list order.
    QList<QStringList> Rows() const;
    // The row of the item, 0-based; -1 for none.
    int SelectedRow() const;
    void SelectRow(int row);

    QTreeWidget *ListView;
    QToolBar *ToolBar;
    QAction *ActionAddLayer;
    QAction *ActionEditLayer;
    QAction *ActionDeleteLayer;
    QAction *ActionDeleteAllLayers;
    QAction *ActionShowOnMap;

protected:
    // The file and properties dialogs; false when cancelled.
    virtual bool RunDialog(QFileDialog &dialog);
    virtual bool RunLayerDialog(TLocalEditForm &dialog);

private:
    void BuildActions();
    void BuildLayout();
    void AppendRow(const QStringList &row);
    void Renumber();
    void UpdateActions();
    void AddLayerExecute();
    void EditLayerExecute();
    void DeleteLayerExecute();
    void DeleteAllLayersExecute();
    void ShowOnMapExecute();

    std::unique_ptr<TMessenger> ownMessenger_;
};
